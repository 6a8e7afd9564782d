// Update regions and painting. An update region is kept as one rectangle
// (the union of what was invalidated) with a flag for a pending erase and
// one for the frame; while a window has any, the queue of its thread
// yields WM_PAINT once nothing else is waiting, parents before their
// children, so a child paints over what its parent erased. BeginPaint
// paints the frame first (WM_NCPAINT) when it is marked, hands out a
// device context of the client area clipped to the update rectangle (and
// without the children of a WS_CLIPCHILDREN window or the siblings above
// a WS_CLIPSIBLINGS one), erases through WM_ERASEBKGND when the region
// asks for it, and takes the caret off the screen until EndPaint.
#include "core/Faults.h"
#include "user/DeviceContexts.h"
#include "user/State.h"

namespace winapi::user {
namespace {

RECT clientArea(const Window* w)
{
    return { 0, 0, width(w->client), height(w->client) };
}

bool needsPaint(const Window* w)
{
    return !isEmpty(w->update) || w->frameUpdate || w->internalPaint;
}

Window* paintCandidate(Window* w, const ThreadQueue& queue, HWND filter) REQUIRES(system().lock)
{
    if (!(w->style & WS_VISIBLE) && !isDesktop(w))
        return nullptr;
    if (w->queue.get() == &queue && needsPaint(w) && filterAccepts(w->handle, WM_PAINT, filter, 0, 0))
        return w;
    for (Window* child : w->children) {
        if (Window* found = paintCandidate(child, queue, filter))
            return found;
    }
    return nullptr;
}

void updateNow(HWND window, bool children)
{
    bool pending;
    std::vector<HWND> kids;
    {
        core::LockGuard guard(system().lock);
        Window* w = findWindow(window);
        if (!w)
            return;
        pending = needsPaint(w);
        if (children) {
            for (Window* child : w->children)
                kids.push_back(child->handle);
        }
    }
    if (pending)
        SendMessageA(window, WM_PAINT, 0, 0);
    for (HWND child : kids)
        updateNow(child, true);
}

// The device context of a window's client area for painting `area`.
HDC paintContext(HWND window, const RECT& area)
{
    return makeWindowDC(window, false, &area);
}

// The frame and the background now, for RDW_ERASENOW and GetUpdateRect;
// the update rectangle stays for WM_PAINT.
void eraseNow(HWND window)
{
    bool frame;
    bool erase;
    RECT area;
    {
        core::LockGuard guard(system().lock);
        Window* w = findWindow(window);
        if (!w)
            return;
        frame = w->frameUpdate;
        erase = w->erase && !isEmpty(w->update);
        area = w->update;
        w->frameUpdate = false;
        w->erase = false;
    }
    if (frame)
        SendMessageA(window, WM_NCPAINT, 1, 0);
    if (!erase)
        return;
    hideCaretForPaint(window);
    if (HDC dc = paintContext(window, area)) {
        SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(window, dc);
    }
    restoreCaretAfterPaint();
}

}

void invalidate(Window* w, const RECT* area, bool erase, bool children)
{
    if (!visibleOnScreen(w) || isDesktop(w))
        return;
    const RECT full = clientArea(w);
    const RECT part = area ? intersect(*area, full) : full;
    if (isEmpty(part))
        return;
    w->update = unite(w->update, part);
    w->erase = w->erase || erase;
    if (w->queue)
        w->queue->paintMarked();
    if (!children || (w->style & WS_CLIPCHILDREN))
        return;
    for (Window* child : w->children) {
        const RECT inChild = offsetBy(part, -child->client.left, -child->client.top);
        invalidate(child, &inChild, erase, true);
        // The part of the child's frame that the area covers.
        const bool framed = child->rect.left != child->client.left || child->rect.top != child->client.top
            || child->rect.right != child->client.right || child->rect.bottom != child->client.bottom;
        if (framed && !isEmpty(intersect(part, child->rect)))
            invalidateFrame(child, false);
    }
}

void invalidateFrame(Window* w, bool children)
{
    if (!visibleOnScreen(w) || isDesktop(w))
        return;
    w->frameUpdate = true;
    if (w->queue)
        w->queue->paintMarked();
    if (!children)
        return;
    for (Window* child : w->children)
        invalidateFrame(child, true);
}

void validate(Window* w, const RECT* area)
{
    if (!area) {
        w->update = {};
        w->erase = false;
        return;
    }
    RECT rest;
    SubtractRect(&rest, &w->update, area);
    w->update = rest;
    if (isEmpty(rest))
        w->erase = false;
}

Window* windowToPaint(ThreadQueue& queue, HWND filter)
{
    if (!queue.paintMayBeDue)
        return nullptr;
    Window* found = paintCandidate(system().desktop.get(), queue, filter);
    // A filtered look leaves out the other windows.
    if (!found && !filter)
        queue.paintMayBeDue = false;
    return found;
}

void paintsMayBeDue()
{
    for (const auto& queue : system().queues)
        queue->paintMayBeDue = true;
}

}

using namespace winapi::user;

extern "C" {

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    if (winapi::injectedFailure("InvalidateRect"))
        return FALSE;
    core::LockGuard guard(system().lock);
    if (!window) {
        // Every window on the screen.
        for (Window* top : system().desktop->children) {
            invalidate(top, nullptr, true, true);
            invalidateFrame(top, true);
        }
        return TRUE;
    }
    Window* w = windowOrError(window);
    if (!w)
        return FALSE;
    invalidate(w, rect, erase != FALSE, true);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, const RECT* rect)
{
    LockedWindow w(window);
    if (!w)
        return FALSE;
    validate(w, rect);
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase)
{
    bool pending;
    {
        LockedWindow w(window);
        if (!w)
            return FALSE;
        if (rect)
            *rect = w->update;
        pending = !isEmpty(w->update);
    }
    if (pending && erase)
        eraseNow(window);
    return pending ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND window)
{
    if (!checkWindow(window))
        return FALSE;
    updateNow(window, true);
    return TRUE;
}

BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags)
{
    {
        LockedWindow w(window, Reach::NullIsDesktop);
        if (!w)
            return FALSE;
        const bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
        if (flags & RDW_INVALIDATE) {
            if (isDesktop(w)) {
                for (Window* top : w->children) {
                    invalidate(top, nullptr, flags & RDW_ERASE, true);
                    if (flags & RDW_FRAME)
                        invalidateFrame(top, true);
                }
            } else {
                invalidate(w, rect, flags & RDW_ERASE, children);
                if (flags & RDW_FRAME)
                    invalidateFrame(w, children && !rect);
            }
        }
        if ((flags & RDW_INTERNALPAINT) && !isDesktop(w) && visibleOnScreen(w)) {
            w->internalPaint = true;
            if (w->queue)
                w->queue->paintMarked();
        }
        if (flags & RDW_NOINTERNALPAINT)
            w->internalPaint = false;
        if (flags & RDW_VALIDATE) {
            validate(w, rect);
            if (flags & RDW_NOFRAME)
                w->frameUpdate = false;
        }
        if (flags & RDW_NOERASE)
            w->erase = false;
    }
    if (flags & RDW_UPDATENOW)
        updateNow(window, !(flags & RDW_NOCHILDREN));
    else if ((flags & RDW_ERASENOW) && window)
        eraseNow(window);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    if (!paint) {
        SetLastError(ERROR_NOACCESS);
        return nullptr;
    }
    *paint = PAINTSTRUCT {};
    bool erase;
    bool frame;
    {
        LockedWindow w(window);
        if (!w)
            return nullptr;
        paint->rcPaint = w->update;
        erase = w->erase;
        frame = w->frameUpdate;
        validate(w, nullptr);
        w->frameUpdate = false;
        w->internalPaint = false;
    }
    hideCaretForPaint(window);
    if (frame)
        SendMessageA(window, WM_NCPAINT, 1, 0);
    paint->hdc = paintContext(window, paint->rcPaint);
    // The window erases its background itself when it answers non-zero.
    if (erase && paint->hdc)
        paint->fErase = !SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0);
    if (!paint->hdc)
        restoreCaretAfterPaint();
    return paint->hdc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (!paint || !paint->hdc)
        return TRUE;
    ReleaseDC(window, paint->hdc);
    restoreCaretAfterPaint();
    return TRUE;
}

}
