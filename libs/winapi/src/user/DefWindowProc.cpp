// DefWindowProcA: what a window does with the messages its own procedure
// leaves to the system. Non-client geometry comes from the one non-client
// layout; system commands close, minimise, maximise and restore.
#include "user/Display.h"
#include "user/MenuTracking.h"
#include "user/NonClient.h"
#include "user/State.h"

#include <cstring>

namespace winapi::user {
namespace {

// Returns FALSE only when the handle names no window. A null text is stored as an empty string.
// The display is told while the lock is still held.
LRESULT storeText(HWND window, LPCSTR text)
{
    core::LockGuard guard(system().lock);
    Window* w = findWindow(window);
    if (!w)
        return FALSE;
    // A title given as a resource number (0xFF and the number) is no text.
    w->text = text && static_cast<unsigned char>(text[0]) != 0xFF ? text : "";
    showOnDisplay(w);
    return TRUE;
}

LRESULT copyText(HWND window, WPARAM size, LPSTR buffer)
{
    // With no buffer or zero size there is no room even for the terminator, so nothing is written
    // and 0 is returned.
    if (!buffer || size == 0)
        return 0;
    core::LockGuard guard(system().lock);
    const Window* w = findWindow(window);
    if (!w)
        return 0;
    // At most size - 1 characters are copied so the terminator always fits. For example, "Hello"
    // with size 4 gives length 3, the buffer "Hel" and its terminator, and a return of 3.
    const std::size_t length = std::min(w->text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, w->text.data(), length);
    buffer[length] = '\0';
    return static_cast<LRESULT>(length);
}

LRESULT hitTestWindow(HWND window, LPARAM lParam)
{
    core::LockGuard guard(system().lock);
    const Window* w = findWindow(window);
    if (!w)
        return HTNOWHERE;
    // The point in lParam is tested against a layout built from the window's screen rectangle.
    const RECT rect = screenRect(w);
    // A menu bar row is laid out only for a window that is not a child and has a menu, the same
    // rule calculateClient uses.
    const NonClientLayout layout = nonClientLayout(rect, w->style, w->exStyle, !isChildWindow(*w) && w->menu);
    return hitTest(layout, rect, w->style, POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
}

LRESULT calculateClient(HWND window, WPARAM calculateValid, LPARAM lParam)
{
    // With wParam nonzero, lParam is an NCCALCSIZE_PARAMS and only rgrc[0] is rewritten; otherwise
    // lParam is a plain RECT. The proposed window rectangle is replaced in place by the client
    // rectangle the layout derives from it. Every path returns 0.
    RECT* rect = calculateValid ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    if (!rect)
        return 0;
    core::LockGuard guard(system().lock);
    const Window* w = findWindow(window);
    if (!w)
        return 0;
    *rect = nonClientLayout(*rect, w->style, w->exStyle, !isChildWindow(*w) && w->menu).client;
    return 0;
}

// Keeps a resizable window's new size within its tracking limits.
void limitSize(HWND window, WINDOWPOS* position)
{
    // There is nothing to clamp when no WINDOWPOS comes with the message or the size is not
    // changing.
    if (!position || (position->flags & SWP_NOSIZE))
        return;
    DWORD style;
    {
        core::LockGuard guard(system().lock);
        const Window* w = findWindow(window);
        if (!w)
            return;
        // Only the style is copied out, and the lock is released before trackingSize runs.
        style = w->style;
    }
    if (style & (WS_MINIMIZE | WS_MAXIMIZE))
        return;
    // A popup or child without a thick frame keeps any size. An overlapped window is clamped even
    // without one.
    if (!(style & WS_THICKFRAME) && (style & (WS_POPUP | WS_CHILD)))
        return;
    // Whatever size trackingSize returns replaces the requested one in the caller's WINDOWPOS.
    const SIZE size = trackingSize(window, { position->cx, position->cy });
    position->cx = size.cx;
    position->cy = size.cy;
}

// Sends WM_MOVE with the client origin and WM_SIZE with the client extent, each skipped when its
// swpNoClient flag is set. Both values are read under the lock, and the messages are sent after it
// is released.
void reportPosition(HWND window, const WINDOWPOS* position)
{
    if (!position)
        return;
    RECT client {};
    DWORD style = 0;
    {
        core::LockGuard guard(system().lock);
        const Window* w = findWindow(window);
        if (!w)
            return;
        client = w->client;
        style = w->style;
    }
    if (!(position->flags & swpNoClientMove))
        SendMessageA(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
    if (!(position->flags & swpNoClientSize)) {
        // A minimised window reports SIZE_MINIMIZED even if WS_MAXIMIZE is also set.
        const WPARAM kind = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageA(window, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(width(client)), static_cast<WORD>(height(client))));
    }
}

HWND parentOf(HWND window)
{
    core::LockGuard guard(system().lock);
    const Window* w = findWindow(window);
    // Null for a top-level window or an unknown handle, which stops the forwarding in
    // WM_MOUSEACTIVATE, WM_SETCURSOR, WM_CONTEXTMENU and WM_MOUSEWHEEL.
    return w && isChildWindow(*w) ? w->parent->handle : nullptr;
}

HWND topLevel(HWND window)
{
    core::LockGuard guard(system().lock);
    Window* w = findWindow(window);
    return w ? topLevelOf(w)->handle : nullptr;
}

// Moving or sizing with the mouse held down on the caption or a border:
// the window follows the pointer until the button is released (Escape puts
// it back), announced by WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE, with
// WM_MOVING or WM_SIZING letting the window change each new rectangle.
void followPointer(HWND window, WPARAM edge)
{
    RECT start {};
    {
        core::LockGuard guard(system().lock);
        const Window* w = findWindow(window);
        // A maximised window is neither moved nor sized by the pointer.
        if (!w || (w->style & WS_MAXIMIZE))
            return;
        start = w->rect;
    }
    // When the display carries out the move or size itself, no local loop runs and no
    // WM_ENTERSIZEMOVE or WM_EXITSIZEMOVE is sent.
    if (Display* d = display(); d && d->moveSizeByDisplay(window, edge))
        return;
    POINT from {};
    // Each new rectangle is the start rectangle plus the pointer's total travel from this point,
    // not a running sum.
    GetCursorPos(&from);
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(window);
    MSG message;
    bool going = true;
    // Losing the capture ends the loop too, for example through WM_CANCELMODE, which releases it.
    while (going && GetCapture() == window) {
        if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
            // A WM_QUIT pulled off the queue here is posted again so the caller's own message loop
            // still sees it.
            if (message.message == WM_QUIT)
                PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        switch (message.message) {
        case WM_MOUSEMOVE: {
            const int dx = message.pt.x - from.x;
            const int dy = message.pt.y - from.y;
            RECT next = start;
            // Edge 0 means a move. Otherwise, for example, WMSZ_LEFT with the pointer moved from x
            // 200 to x 230 takes a left edge of 100 to 130.
            if (edge == 0) {
                next = offsetBy(start, dx, dy);
            } else {
                if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
                    next.left += dx;
                if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT)
                    next.right += dx;
                if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
                    next.top += dy;
                if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT)
                    next.bottom += dy;
            }
            // The window procedure may rewrite next in place before SetWindowPos applies it.
            SendMessageA(window, edge ? WM_SIZING : WM_MOVING, edge, reinterpret_cast<LPARAM>(&next));
            SetWindowPos(window, nullptr, next.left, next.top, width(next), height(next),
                SWP_NOZORDER | SWP_NOACTIVATE | (edge ? 0 : SWP_NOSIZE));
            break;
        }
        case WM_LBUTTONUP: going = false; break;
        case WM_KEYDOWN:
            if (message.wParam == VK_ESCAPE) {
                SetWindowPos(window, nullptr, start.left, start.top, width(start), height(start),
                    SWP_NOZORDER | SWP_NOACTIVATE);
                going = false;
            }
            break;
        default:
            // Other mouse messages are dropped during the drag, while everything else is still
            // dispatched.
            if (message.message < WM_MOUSEFIRST || message.message > WM_MOUSELAST)
                DispatchMessageA(&message);
            break;
        }
    }
    if (GetCapture() == window)
        ReleaseCapture();
    // The window may have been destroyed while messages were dispatched inside the loop.
    if (IsWindow(window))
        SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
}

LRESULT systemCommand(HWND window, WPARAM command, LPARAM lParam)
{
    // The low four bits are masked off for the comparison because they carry the part or edge
    // number.
    switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessageA(window, WM_CLOSE, 0, 0); return 0;
    case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(window, SW_RESTORE); return 0;
    case SC_MOUSEMENU: trackMenuBar(window, lParam, true); return 0;
    case SC_MOVE:
        // Only the mouse's form (with the part held in the low bits) moves.
        if (command & 0x0F)
            followPointer(window, 0);
        return 0;
    case SC_SIZE:
        // Those low bits are the WMSZ edge value that WM_NCLBUTTONDOWN packs in.
        if (command & 0x0F)
            followPointer(window, command & 0x0F);
        return 0;
    // lParam carries the mnemonic character from WM_SYSCHAR, or 0 when the Alt or F10 key was
    // released alone.
    case SC_KEYMENU: trackMenuBar(window, lParam, false); return 0;
    default: return 0;
    }
}

// A non-client button acts when the press and the release are on it.
LRESULT nonClientButton(HWND window, UINT message, WPARAM hit)
{
    // A press records the hit part in trackedHit, and the release reads and clears it. For
    // example, a press on HTMINBUTTON and a release on HTCLOSE leaves tracked and hit different,
    // so no command is sent.
    const bool button = hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON;
    int tracked = 0;
    DWORD style = 0;
    {
        core::LockGuard guard(system().lock);
        Window* w = findWindow(window);
        if (!w)
            return 0;
        style = w->style;
        if (message == WM_NCLBUTTONDOWN) {
            w->trackedHit = button ? static_cast<int>(hit) : 0;
            // -1 marks this call as the press, which never sends a command.
            tracked = -1;
        } else {
            tracked = w->trackedHit;
            w->trackedHit = 0;
        }
    }
    // The button shows pushed in while it is held.
    if (button)
        paintFrame(window);
    if (tracked < 0)
        return 0;
    if (!button || tracked != static_cast<int>(hit))
        return 0;
    WPARAM command = SC_CLOSE;
    if (hit == HTMINBUTTON)
        command = SC_MINIMIZE;
    else if (hit == HTMAXBUTTON)
        command = (style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
    SendMessageA(window, WM_SYSCOMMAND, command, 0);
    return 0;
}

HBRUSH backgroundOf(HWND window)
{
    core::LockGuard guard(system().lock);
    const Window* w = findWindow(window);
    return w ? w->windowClass->background : nullptr;
}

}

}

using namespace winapi::user;

// Only the messages listed below get system behaviour, and each returns its documented answer.
// Every other message returns 0.
extern "C" LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create && create->lpszName)
            storeText(window, create->lpszName);
        // Creation goes on with TRUE even when no name is given.
        return TRUE;
    }
    case WM_NCCALCSIZE: return calculateClient(window, wParam, lParam);
    case WM_NCHITTEST: return hitTestWindow(window, lParam);
    case WM_NCACTIVATE: {
        {
            core::LockGuard guard(system().lock);
            Window* w = findWindow(window);
            if (!w)
                return TRUE;
            // The flag is stored before the repaint so the frame is drawn as active or inactive.
            w->activeFrame = wParam != 0;
        }
        paintFrame(window);
        return TRUE;
    }
    case WM_SETTEXT: {
        const LRESULT stored = storeText(window, reinterpret_cast<LPCSTR>(lParam));
        // The caption shows the new text at once.
        if ((GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
            paintFrame(window);
        return stored;
    }
    case WM_GETTEXT: return copyText(window, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: {
        core::LockGuard guard(system().lock);
        const Window* w = findWindow(window);
        // The length excludes the terminator, matching what copyText returns.
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_SETICON: {
        core::LockGuard guard(system().lock);
        Window* w = findWindow(window);
        if (!w)
            return 0;
        // Any wParam other than ICON_BIG sets the small icon.
        HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        // The caption's icon changes with it.
        invalidateFrame(w, false);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: {
        core::LockGuard guard(system().lock);
        const Window* w = findWindow(window);
        if (!w)
            return 0;
        if (wParam == ICON_BIG)
            return reinterpret_cast<LRESULT>(w->bigIcon);
        if (wParam == ICON_SMALL)
            return reinterpret_cast<LRESULT>(w->smallIcon);
        // Any other wParam value returns the small icon, falling back to the big one.
        return reinterpret_cast<LRESULT>(w->smallIcon ? w->smallIcon : w->bigIcon);
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = backgroundOf(window);
        if (!brush)
            return 0;
        // A class may name a system colour as its index plus one.
        const auto value = reinterpret_cast<std::uintptr_t>(brush);
        // A null brush has already returned, so value is at least 1 and the index is never
        // negative. For example, COLOR_WINDOW + 1 yields the brush for COLOR_WINDOW.
        if (value <= COLOR_MENUBAR + 1)
            brush = GetSysColorBrush(static_cast<int>(value) - 1);
        RECT client {};
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        // The nonzero return says the background was erased, using the DC passed in wParam.
        return 1;
    }
    case WM_NCPAINT: paintFrame(window); return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The begin and end pair validates the update region, so the same WM_PAINT is not
        // generated again.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: limitSize(window, reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
    case WM_WINDOWPOSCHANGED: reportPosition(window, reinterpret_cast<const WINDOWPOS*>(lParam)); return 0;
    case WM_ACTIVATE:
        // A nonzero high word means the window is minimised, so focus moves only on a real
        // activation of a window that is not minimised.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            SetFocus(window);
        return 0;
    case WM_MOUSEACTIVATE:
        if (HWND parent = parentOf(window)) {
            // A nonzero answer from the parent wins; otherwise the window is activated.
            const LRESULT answer = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer)
                return answer;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        if (HWND parent = parentOf(window)) {
            if (SendMessageA(parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
        }
        const WORD hit = LOWORD(lParam);
        const WORD mouse = HIWORD(lParam);
        // HTERROR is negative, so the word is read as signed for the comparison.
        if (static_cast<SHORT>(hit) == HTERROR) {
            // A press on a window disabled by a modal one brings that one forward.
            if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) {
                MessageBeep(0);
                if (HWND popup = GetWindow(topLevel(window), GW_ENABLEDPOPUP))
                    SetActiveWindow(popup);
            }
            return TRUE;
        }
        if (hit == HTCLIENT) {
            winapi::core::UniqueLock guard(system().lock);
            const Window* w = findWindow(window);
            HCURSOR cursor = w ? w->windowClass->cursor : nullptr;
            // The class cursor is read under the lock, but SetCursor runs after the lock is
            // released.
            guard.unlock();
            if (cursor)
                SetCursor(cursor);
            // FALSE lets the caller know that the class has no cursor and none was set.
            return cursor ? TRUE : FALSE;
        }
        // Every non-client part gets the standard arrow.
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return TRUE;
    }
    case WM_CANCELMODE:
        if (GetCapture() == window)
            ReleaseCapture();
        return 0;
    case WM_SYSCOMMAND: return systemCommand(window, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        if (wParam == HTMENU) {
            // The hit code rides in the low bits, which systemCommand masks off before choosing
            // the command.
            SendMessageA(window, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lParam);
            return 0;
        }
        if (wParam == HTCAPTION) {
            SendMessageA(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            return 0;
        }
        if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT) {
            // HTLEFT through HTBOTTOMRIGHT and WMSZ_LEFT through WMSZ_BOTTOMRIGHT run in the same
            // order. So HTBOTTOMRIGHT becomes WMSZ_BOTTOMRIGHT, and the nonzero low bits let
            // SC_SIZE start a drag.
            SendMessageA(window, WM_SYSCOMMAND, SC_SIZE | (wParam - HTLEFT + WMSZ_LEFT), lParam);
            return 0;
        }
        // Any other part, including the caption buttons, goes to the press tracking.
        return nonClientButton(window, message, wParam);
    case WM_NCLBUTTONUP: return nonClientButton(window, message, wParam);
    case WM_NCLBUTTONDBLCLK:
        // A quick second press on a caption button is a press like any other.
        if (wParam == HTCLOSE || wParam == HTMINBUTTON || wParam == HTMAXBUTTON)
            return nonClientButton(window, WM_NCLBUTTONDOWN, wParam);
        if (wParam == HTCAPTION) {
            const LONG style = GetWindowLongA(window, GWL_STYLE);
            // A double-click on the caption toggles maximised only on a window that has a maximise
            // box.
            if (style & WS_MAXIMIZEBOX)
                SendMessageA(window, WM_SYSCOMMAND, (style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        } else if (wParam == HTSYSMENU) {
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, lParam);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window even when a child has the keyboard.
        if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN))
            SendMessageA(topLevel(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSKEYUP:
        if (wParam == VK_MENU || wParam == VK_F10) {
            bool alone;
            {
                core::LockGuard guard(system().lock);
                ThreadQueue& queue = currentQueue();
                alone = queue.input.menuKeyAlone;
                // The flag is read and cleared under the lock, so each release can open the menu
                // at most once.
                queue.input.menuKeyAlone = false;
            }
            if (alone)
                SendMessageA(topLevel(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // Alt and a letter: the menu bar's item with that mnemonic.
        if (wParam != VK_SPACE)
            SendMessageA(topLevel(window), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_RBUTTONUP: {
        POINT p { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        // The release point is in client coordinates and is converted to screen coordinates for
        // WM_CONTEXTMENU.
        ClientToScreen(window, &p);
        SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // A top-level window with no parent answers 0.
        if (HWND parent = parentOf(window))
            return SendMessageA(parent, message, wParam, lParam);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    {
        // Text boxes and lists sit on the window colour, everything else on
        // the 3-D face.
        const int background = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW
            : message == WM_CTLCOLORSCROLLBAR                                             ? COLOR_SCROLLBAR
                                                                                          : COLOR_BTNFACE;
        // Without a DC the colours are not set, but the brush is still returned.
        if (const auto dc = reinterpret_cast<HDC>(wParam)) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(background));
        }
        return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
    }
    case WM_SETREDRAW: {
        core::LockGuard guard(system().lock);
        if (Window* w = findWindow(window)) {
            // Redraw is switched on and off through WS_VISIBLE itself. Turning it on also signals
            // that paints may be due.
            if (wParam) {
                w->style |= WS_VISIBLE;
                paintsMayBeDue();
            } else
                w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        }
        return 0;
    }
    default: return 0;
    }
}
