// Window geometry: positions and sizes with their messages (SetWindowPos,
// MoveWindow, ShowWindow and the minimised and maximised states), window
// and client rectangles, coordinate mapping, finding the window under a
// point, AdjustWindowRectEx and the plain rectangle helpers.
#include "core/Faults.h"
#include "user/NonClient.h"
#include "user/Display.h"
#include "user/State.h"

#include <cstring>
#include <span>

namespace winapi::user {
namespace {

constexpr UINT publicPositionFlags = 0x7FFF & ~(swpNoClientSize | swpNoClientMove);

// The rectangle a minimised window takes: a caption-sized tile parked out of
// sight, as the platform parks minimised top-level windows.
RECT minimisedRect(const Window& window) REQUIRES(system().lock)
{
    const int tileWidth = 160;
    const int tileHeight = GetSystemMetrics(SM_CYCAPTION) + 2 * frameWidth(window.style, window.exStyle);
    if (isChildWindow(window)) {
        const int bottom = height(window.parent->client);
        return { 0, bottom - tileHeight, tileWidth, bottom };
    }
    return { -32000, -32000, -32000 + tileWidth, -32000 + tileHeight };
}

MINMAXINFO defaultMinMax(const Window& window)
{
    const int frame = frameWidth(window.style, window.exStyle);
    const RECT area = window.parent ? window.parent->client : window.rect;
    MINMAXINFO info {};
    info.ptMaxSize = { width(area) + 2 * frame, height(area) + 2 * frame };
    info.ptMaxPosition = { -frame, -frame };
    info.ptMinTrackSize = { GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK) };
    info.ptMaxTrackSize = { GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK) };
    return info;
}

HWND childAt(Window* parent, POINT clientPoint, UINT flags)
{
    for (Window* child : parent->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !(child->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT))
            continue;
        if (contains(child->rect, clientPoint))
            return child->handle;
    }
    return parent->handle;
}

// The deepest visible, enabled window under a screen point, as the
// platform's WindowFromPoint finds it; a disabled child leaves the point
// to its parent. Windows in `passed` (and what lies inside them) are
// looked through, to whatever lies beneath them.
Window* windowAtScreenPoint(POINT p, std::span<const HWND> passed) REQUIRES(system().lock)
{
    const auto under = [&](const std::vector<Window*>& windows, POINT point) -> Window* {
        for (Window* w : windows) {
            if ((w->style & WS_VISIBLE) && contains(w->rect, point)
                && std::find(passed.begin(), passed.end(), w->handle) == passed.end())
                return w;
        }
        return nullptr;
    };
    Window* found = under(system().desktop->children, p);
    if (!found || (found->style & WS_DISABLED))
        return found;
    for (;;) {
        const RECT client = screenClient(found);
        if (!contains(client, p))
            return found;
        Window* next = under(found->children, POINT { p.x - client.left, p.y - client.top });
        if (!next || (next->style & WS_DISABLED))
            return found;
        found = next;
    }
}

}

HWND windowUnderPoint(POINT screenPoint, std::span<const HWND> passed)
{
    Window* w = windowAtScreenPoint(screenPoint, passed);
    return w ? w->handle : nullptr;
}

namespace {

// What the steps of SetWindowPos share.
struct Move {
    HWND handle;
    WINDOWPOS position;
    bool wasVisible { false };
    bool topLevel { false };
    RECT oldRect {};
    RECT oldClient {};
    RECT newRect {};
    RECT newClient {};
    bool sized { false };
    bool moved { false };
    bool showing { false };
    bool hiding { false };
};

// What SWP_NOMOVE and SWP_NOSIZE keep is filled in from where the window
// is, for WM_WINDOWPOSCHANGING to see.
bool readCurrentPlace(Move& m)
{
    LockedWindow w(m.handle, Reach::DesktopDenied);
    if (!w)
        return false;
    m.wasVisible = w->style & WS_VISIBLE;
    m.topLevel = !isChildWindow(*w);
    if (m.position.flags & SWP_NOMOVE) {
        m.position.x = w->rect.left;
        m.position.y = w->rect.top;
    }
    if (m.position.flags & SWP_NOSIZE) {
        m.position.cx = width(w->rect);
        m.position.cy = height(w->rect);
    }
    return true;
}

// The window rectangle that the position (as WM_WINDOWPOSCHANGING left it)
// asks for.
bool findNewRect(Move& m)
{
    {
        LockedWindow w(m.handle);
        if (!w)
            return false;
        m.oldRect = w->rect;
        m.oldClient = w->client;
        m.newRect = m.oldRect;
        if (!(m.position.flags & SWP_NOMOVE))
            m.newRect = offsetBy(m.oldRect, m.position.x - m.oldRect.left, m.position.y - m.oldRect.top);
        if (!(m.position.flags & SWP_NOSIZE)) {
            m.newRect.right = m.newRect.left + std::max(0, m.position.cx);
            m.newRect.bottom = m.newRect.top + std::max(0, m.position.cy);
        }
    }
    m.sized = width(m.newRect) != width(m.oldRect) || height(m.newRect) != height(m.oldRect);
    m.moved = m.newRect.left != m.oldRect.left || m.newRect.top != m.oldRect.top;
    return true;
}

// WM_NCCALCSIZE gives the new client area when the window's size or frame
// changes; otherwise the client area moves with the window.
void calculateClientArea(Move& m)
{
    m.newClient = offsetBy(m.oldClient, m.newRect.left - m.oldRect.left, m.newRect.top - m.oldRect.top);
    if (m.sized || (m.position.flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS params { { m.newRect, m.oldRect, m.oldClient }, &m.position };
        SendMessageA(m.handle, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        m.newClient = params.rgrc[0];
    }
    if (m.newClient.right < m.newClient.left)
        m.newClient.right = m.newClient.left;
    if (m.newClient.bottom < m.newClient.top)
        m.newClient.bottom = m.newClient.top;
}

// Lock held. The window takes its new place, z-order and visibility.
void placeWindow(Window* w, const Move& m) REQUIRES(system().lock)
{
    w->rect = m.newRect;
    w->client = m.newClient;
    fitSurface(w);
    if (!(m.position.flags & SWP_NOZORDER) && m.position.hwndInsertAfter != m.handle && w->parent)
        linkChild(w->parent, w, m.position.hwndInsertAfter);
    if (m.showing) {
        w->style |= WS_VISIBLE;
        paintsMayBeDue();
    }
    if (m.hiding) {
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        w->update = {};
        w->erase = false;
    }
}

// Lock held. What is to be painted anew after the move (unless
// SWP_NOREDRAW): a child that moves is drawn anew where it lands, a
// top-level window's surface moves with it, a client area that grows
// shows only what it uncovers unless its class redraws on resizing, and a
// child's parent paints where the child was.
void invalidateAfterMove(Window* w, const Move& m, bool clientSized) REQUIRES(system().lock)
{
    if (m.position.flags & SWP_NOREDRAW)
        return;
    const UINT classStyle = w->windowClass->style;
    const bool childMoved = m.moved && w->parent && !isDesktop(w->parent);
    const UINT frameChanged = m.position.flags & SWP_FRAMECHANGED;
    if (m.showing || m.sized || childMoved || frameChanged)
        invalidateFrame(w, m.showing || childMoved);
    if (m.showing || childMoved || frameChanged || (clientSized && (classStyle & (CS_HREDRAW | CS_VREDRAW)))) {
        invalidate(w, nullptr, true, true);
    } else if (clientSized) {
        const RECT old { 0, 0, width(m.oldClient), height(m.oldClient) };
        const RECT now { 0, 0, width(m.newClient), height(m.newClient) };
        const RECT right { old.right, 0, now.right, now.bottom };
        const RECT below { 0, old.bottom, now.right, now.bottom };
        invalidate(w, &right, true, true);
        invalidate(w, &below, true, true);
    }
    if ((m.hiding || m.moved || m.sized) && w->parent && !isDesktop(w->parent))
        invalidate(w->parent, &m.oldRect, true, true);
}

// The window moves, shown or hidden as the flags now say; the WINDOWPOS of
// WM_WINDOWPOSCHANGED then says where it is and whether its client area
// kept its size and place. `activate`: a visible, enabled top-level window
// shown or brought up is activated.
bool applyMove(Move& m, bool& activate)
{
    m.showing = (m.position.flags & SWP_SHOWWINDOW) && !m.wasVisible;
    m.hiding = (m.position.flags & SWP_HIDEWINDOW) && m.wasVisible;
    LockedWindow w(m.handle);
    if (!w)
        return false;
    placeWindow(w, m);
    const bool clientSized = width(m.newClient) != width(m.oldClient) || height(m.newClient) != height(m.oldClient);
    const bool clientMoved = m.newClient.left != m.oldClient.left || m.newClient.top != m.oldClient.top;
    invalidateAfterMove(w, m, clientSized);
    m.position.x = m.newRect.left;
    m.position.y = m.newRect.top;
    m.position.cx = width(m.newRect);
    m.position.cy = height(m.newRect);
    m.position.flags |= (clientSized ? 0 : swpNoClientSize) | (clientMoved ? 0 : swpNoClientMove);
    activate = m.topLevel && !(m.position.flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE)
        && !(w->style & WS_DISABLED) && (m.showing || !(m.position.flags & SWP_NOZORDER));
    showOnDisplay(w);
    return true;
}

// A hidden control keeps no focus: it goes to the parent (a dialog passes
// it on to its first control).
void moveFocusOffHiddenChild(HWND handle)
{
    HWND parent = nullptr;
    {
        core::LockGuard guard(system().lock);
        Window* w = findWindow(handle);
        Window* focus = findWindow(currentQueue().input.focus);
        if (w && focus && (focus == w || isDescendant(w, focus)) && w->parent)
            parent = w->parent->handle;
    }
    if (parent)
        SetFocus(parent);
}

}

// SetWindowPos on the window's own thread, without the fault check, in the
// platform's message order.
BOOL setWindowPosition(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Move m { handle, { handle, insertAfter, x, y, cx, cy, flags & publicPositionFlags } };
    if (!readCurrentPlace(m))
        return FALSE;
    if (!(m.position.flags & SWP_NOSENDCHANGING))
        SendMessageA(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&m.position));
    if (!findNewRect(m))
        return FALSE;
    calculateClientArea(m);
    bool activate = false;
    if (!applyMove(m, activate))
        return FALSE;
    if (activate)
        activateWindow(handle, WA_ACTIVE, false);
    if (m.hiding)
        activateOtherThan(handle);
    if (m.hiding && !m.topLevel)
        moveFocusOffHiddenChild(handle);
    SendMessageA(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&m.position));
    return TRUE;
}

SIZE trackingSize(HWND window, SIZE size)
{
    MINMAXINFO info {};
    info.ptMinTrackSize = { GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK) };
    info.ptMaxTrackSize = { GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK) };
    const int frame = 2 * GetSystemMetrics(SM_CXFRAME);
    info.ptMaxSize = { GetSystemMetrics(SM_CXSCREEN) + frame, GetSystemMetrics(SM_CYSCREEN) + frame };
    info.ptMaxPosition = { -frame / 2, -frame / 2 };
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return { std::clamp(size.cx, std::min(info.ptMinTrackSize.x, info.ptMaxTrackSize.x), info.ptMaxTrackSize.x),
        std::clamp(size.cy, std::min(info.ptMinTrackSize.y, info.ptMaxTrackSize.y), info.ptMaxTrackSize.y) };
}

namespace {

enum class Placement { Keep, Minimise, Maximise, Restore };

// The window as ShowWindow finds it.
struct ShowState {
    bool wasVisible { false };
    bool minimised { false };
    bool maximised { false };
    bool child { false };
};

bool readShowState(HWND handle, ShowState& state)
{
    LockedWindow w(handle, Reach::DesktopDenied);
    if (!w)
        return false;
    state.wasVisible = w->style & WS_VISIBLE;
    state.minimised = w->style & WS_MINIMIZE;
    state.maximised = w->style & WS_MAXIMIZE;
    state.child = isChildWindow(*w);
    return true;
}

// SW_HIDE: WM_SHOWWINDOW, then hidden without activating anything.
BOOL hideWindow(HWND handle, bool wasVisible)
{
    if (!wasVisible)
        return FALSE;
    SendMessageA(handle, WM_SHOWWINDOW, FALSE, 0);
    setWindowPosition(handle, nullptr, 0, 0, 0, 0,
        SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// What a show command asks: the placement (none when the window is in it
// already) and whether the window is activated.
struct ShowRequest {
    Placement placement { Placement::Keep };
    bool activate { true };
};

ShowRequest showRequest(int command, const ShowState& state)
{
    ShowRequest request;
    const Placement restore = (state.minimised || state.maximised) ? Placement::Restore : Placement::Keep;
    switch (command) {
    case SW_SHOWMINIMIZED: request.placement = Placement::Minimise; break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        request.placement = Placement::Minimise;
        request.activate = false;
        break;
    case SW_SHOWMAXIMIZED: request.placement = Placement::Maximise; break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: request.placement = restore; break;
    case SW_SHOWNOACTIVATE:
        request.placement = restore;
        request.activate = false;
        break;
    case SW_SHOWNA: request.activate = false; break;
    default: break; // SW_SHOW
    }
    if ((request.placement == Placement::Minimise && state.minimised)
        || (request.placement == Placement::Maximise && state.maximised))
        request.placement = Placement::Keep;
    return request;
}

RECT maximisedArea(const MINMAXINFO& info)
{
    return { info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
        info.ptMaxPosition.y + info.ptMaxSize.y };
}

// WM_GETMINMAXINFO, from the window's defaults, gives the maximised
// rectangle.
bool askMaximisedRect(HWND handle, RECT& target)
{
    MINMAXINFO info;
    {
        core::LockGuard guard(system().lock);
        const Window* w = findWindow(handle);
        if (!w)
            return false;
        info = defaultMinMax(*w);
    }
    SendMessageA(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    target = maximisedArea(info);
    return true;
}

// The window's state changes to the placement; `target` becomes the
// rectangle it takes (the restored one kept while minimised or maximised,
// or the maximised one a window minimised from that state goes back to).
bool changePlacement(HWND handle, Placement placement, RECT& target)
{
    core::LockGuard guard(system().lock);
    Window* w = findWindow(handle);
    if (!w)
        return false;
    const bool normalNow = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
    switch (placement) {
    case Placement::Minimise:
        if (normalNow)
            w->normal = w->rect;
        w->restoreToMaximised = w->style & WS_MAXIMIZE;
        w->style = (w->style | WS_MINIMIZE) & ~static_cast<DWORD>(WS_MAXIMIZE);
        target = minimisedRect(*w);
        break;
    case Placement::Maximise:
        if (normalNow)
            w->normal = w->rect;
        w->style = (w->style | WS_MAXIMIZE) & ~static_cast<DWORD>(WS_MINIMIZE);
        break;
    case Placement::Restore:
        if ((w->style & WS_MINIMIZE) && w->restoreToMaximised) {
            w->style = (w->style | WS_MAXIMIZE) & ~static_cast<DWORD>(WS_MINIMIZE);
            w->restoreToMaximised = false;
            target = maximisedArea(defaultMinMax(*w));
        } else {
            w->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
            target = w->normal;
        }
        break;
    case Placement::Keep: break;
    }
    return true;
}

// The window is shown at its place (SetWindowPos with SWP_SHOWWINDOW),
// brought to the top; a child keeps its z-order and is not activated.
void showAtPlace(HWND handle, const ShowRequest& request, bool child, const RECT& target)
{
    const UINT flags
        = SWP_SHOWWINDOW | (request.activate && !child ? 0 : SWP_NOACTIVATE) | (child ? SWP_NOZORDER : 0);
    if (request.placement == Placement::Keep)
        setWindowPosition(handle, HWND_TOP, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE);
    else
        setWindowPosition(handle, HWND_TOP, target.left, target.top, width(target), height(target),
            flags | SWP_FRAMECHANGED);
}

// ShowWindow on the window's own thread, in the platform's message order.
BOOL showWindow(HWND handle, int command)
{
    ShowState state;
    if (!readShowState(handle, state))
        return FALSE;
    if (command == SW_HIDE)
        return hideWindow(handle, state.wasVisible);
    const ShowRequest request = showRequest(command, state);
    // A minimised window may refuse to open (WM_QUERYOPEN).
    if (request.placement == Placement::Restore && state.minimised && command != SW_SHOWNOACTIVATE
        && SendMessageA(handle, WM_QUERYOPEN, 0, 0) == 0)
        return state.wasVisible;
    RECT target {};
    if (request.placement == Placement::Maximise && !askMaximisedRect(handle, target))
        return FALSE;
    if (!changePlacement(handle, request.placement, target))
        return FALSE;
    if (!state.wasVisible)
        SendMessageA(handle, WM_SHOWWINDOW, TRUE, 0);
    showAtPlace(handle, request, state.child, target);
    // A minimised window keeps no focus, and passes activation on when not
    // asked to keep it.
    if (request.placement == Placement::Minimise) {
        dropFocusWithin(handle);
        if (!request.activate)
            activateOtherThan(handle);
    }
    return state.wasVisible;
}

template<typename Read>
BOOL readRect(HWND window, LPRECT rect, Read read)
{
    LockedWindow w(window);
    if (!w)
        return FALSE;
    if (!rect) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    *rect = read(*w);
    return TRUE;
}

int mapPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    LockedWindow source(from, Reach::NullIsDesktop);
    Window* target = source ? windowOrError(to, Reach::NullIsDesktop) : nullptr;
    if (!target)
        return 0;
    const POINT a = clientOrigin(source);
    const POINT b = clientOrigin(target);
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    if (points) {
        for (UINT i = 0; i < count; ++i) {
            points[i].x += dx;
            points[i].y += dy;
        }
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// One point between a window's client area and the screen, either way.
BOOL mapOnePoint(HWND from, HWND to, HWND window, LPPOINT point)
{
    if (!point) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    if (!checkWindow(window))
        return FALSE;
    mapPoints(from, to, point, 1);
    return TRUE;
}

}

}

using namespace winapi::user;

extern "C" {

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    if (winapi::injectedFailure("SetWindowPos"))
        return FALSE;
    if (auto forwarded = forwardToOwner(window, [=] {
            return static_cast<LRESULT>(setWindowPosition(window, insertAfter, x, y, width, height, flags));
        }))
        return static_cast<BOOL>(*forwarded);
    return setWindowPosition(window, insertAfter, x, y, width, height, flags);
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    if (winapi::injectedFailure("MoveWindow"))
        return FALSE;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    if (auto forwarded = forwardToOwner(window,
            [=] { return static_cast<LRESULT>(setWindowPosition(window, nullptr, x, y, width, height, flags)); }))
        return static_cast<BOOL>(*forwarded);
    return setWindowPosition(window, nullptr, x, y, width, height, flags);
}

BOOL WINAPI ShowWindow(HWND window, int command)
{
    if (command < SW_HIDE || command > SW_MAX) {
        SetLastError(ERROR_INVALID_SHOWWIN_COMMAND);
        return FALSE;
    }
    if (auto forwarded = forwardToOwner(window, [=] { return static_cast<LRESULT>(showWindow(window, command)); }))
        return static_cast<BOOL>(*forwarded);
    return showWindow(window, command);
}

BOOL WINAPI BringWindowToTop(HWND window)
{
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL WINAPI IsIconic(HWND window)
{
    core::LockGuard guard(system().lock);
    const Window* w = findWindow(window);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND window)
{
    core::LockGuard guard(system().lock);
    const Window* w = findWindow(window);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect)
{
    return readRect(window, rect, [](const Window& w) REQUIRES(system().lock) { return screenRect(&w); });
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect)
{
    return readRect(window, rect, [](const Window& w) { return RECT { 0, 0, width(w.client), height(w.client) }; });
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point)
{
    return mapOnePoint(window, nullptr, window, point);
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point)
{
    return mapOnePoint(nullptr, window, window, point);
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    if (winapi::injectedFailure("MapWindowPoints"))
        return 0;
    // A mapping whose offset is zero both ways returns zero too; the cleared
    // code tells it from a failure, as on the platform.
    SetLastError(0);
    return mapPoints(from, to, points, count);
}

HWND WINAPI WindowFromPoint(POINT point)
{
    core::LockGuard guard(system().lock);
    return windowUnderPoint(point);
}

HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags)
{
    LockedWindow w(parent);
    if (!w)
        return nullptr;
    if (!contains({ 0, 0, width(w->client), height(w->client) }, point))
        return nullptr;
    return childAt(w, point, flags);
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point)
{
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // The layout of a probe rectangle gives the insets; scroll bars are not
    // counted, as the platform does not count them.
    const RECT probe { 0, 0, 1000, 1000 };
    const NonClientLayout layout = nonClientLayout(probe, style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL | WS_MINIMIZE), exStyle, menu != FALSE);
    rect->left -= layout.client.left - probe.left;
    rect->top -= layout.client.top - probe.top;
    rect->right += probe.right - layout.client.right;
    rect->bottom += probe.bottom - layout.client.bottom;
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = { left, top, right, bottom };
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL WINAPI CopyRect(LPRECT destination, const RECT* source)
{
    if (!destination || !source)
        return FALSE;
    *destination = *source;
    return TRUE;
}

BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    *rect = { rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy };
    return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    *rect = offsetBy(*rect, dx, dy);
    return TRUE;
}

BOOL WINAPI IsRectEmpty(const RECT* rect)
{
    return !rect || isEmpty(*rect);
}

BOOL WINAPI EqualRect(const RECT* first, const RECT* second)
{
    return first && second && std::memcmp(first, second, sizeof(RECT)) == 0;
}

BOOL WINAPI PtInRect(const RECT* rect, POINT point)
{
    return rect && contains(*rect, point);
}

BOOL WINAPI IntersectRect(LPRECT destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    *destination = intersect(*first, *second);
    return !isEmpty(*destination);
}

BOOL WINAPI UnionRect(LPRECT destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    *destination = unite(*first, *second);
    if (isEmpty(*destination))
        *destination = {};
    return !isEmpty(*destination);
}

BOOL WINAPI SubtractRect(LPRECT destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    RECT result = *first;
    const RECT common = intersect(*first, *second);
    // Only a cut across a whole side leaves a rectangle.
    if (!isEmpty(common)) {
        if (common.left == result.left && common.right == result.right) {
            if (common.top == result.top)
                result.top = common.bottom;
            else if (common.bottom == result.bottom)
                result.bottom = common.top;
        } else if (common.top == result.top && common.bottom == result.bottom) {
            if (common.left == result.left)
                result.left = common.right;
            else if (common.right == result.right)
                result.right = common.left;
        }
    }
    *destination = isEmpty(result) ? RECT {} : result;
    return !isEmpty(*destination);
}

}
