// Activation, the keyboard focus and enabling. Each thread has its own
// active window and focus; one window of the process is the foreground
// window, whose thread receives the keyboard.
#include "core/Faults.h"
#include "user/Display.h"
#include "user/State.h"

namespace winapi::user {
namespace {

// Collects the handles of the desktop's direct children whose queue belongs to `threadId`; windows
// without a queue are skipped. Handles rather than pointers are returned so the list can still be
// used for sending messages after the lock is released.
std::vector<HWND> topLevelWindowsOfThread(DWORD threadId) REQUIRES(system().lock)
{
    std::vector<HWND> result;
    for (Window* top : system().desktop->children) {
        if (top->queue && top->queue->threadId == threadId)
            result.push_back(top->handle);
    }
    return result;
}

bool activatable(const Window* w)
{
    // A null window, or a hidden, disabled or minimised one, cannot be activated.
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !(w->style & WS_MINIMIZE);
}

}

// Activating a window B while A is active, in the platform's order. The
// raised window moves to the top of the z-order without messages of its
// own.
void activateWindow(HWND handle, WORD how, bool takeForeground)
{
    // Everything the activation messages need is gathered under the lock, and the lock is released
    // before the first SendMessageA, so no window procedure runs while it is held.
    HWND old;
    bool oldMinimised = false;
    bool newMinimised = false;
    bool foregroundMoves = false;
    DWORD oldForegroundThread = 0;
    DWORD myThread = GetCurrentThreadId();
    std::vector<HWND> losingApp;
    std::vector<HWND> gainingApp;
    {
        core::LockGuard guard(system().lock);
        System& s = system();
        ThreadQueue& queue = currentQueue();
        Window* w = handle ? findWindow(handle) : nullptr;
        // A null handle means deactivating. A non-null one must name a top-level window of the
        // calling thread, and not the desktop; otherwise the call does nothing.
        if (handle && (!w || !ownedByCurrentThread(*w) || isChildWindow(*w) || isDesktop(w)))
            return;
        // A stale active handle counts as no previous active window.
        old = findWindow(queue.input.active) ? queue.input.active : nullptr;
        if (Window* o = findWindow(old))
            oldMinimised = o->style & WS_MINIMIZE;
        if (w) {
            newMinimised = w->style & WS_MINIMIZE;
            linkChild(w->parent, w, HWND_TOP);
            // Owned windows stay above their owner.
            std::vector<Window*> owned;
            // Collects every window owned by `w`, directly or through a chain of owners, in
            // z-order. Raising them to the top in reverse keeps their order. For example, with X
            // above Y, Y is raised and then X, giving X, then Y, then `w`.
            for (Window* top : w->parent->children) {
                for (Window* o = top->owner; o; o = o->owner) {
                    if (o == w) {
                        owned.push_back(top);
                        break;
                    }
                }
            }
            for (auto it = owned.rbegin(); it != owned.rend(); ++it)
                linkChild(w->parent, *it, HWND_TOP);
        }
        Window* foreground = findWindow(s.foreground);
        const DWORD foregroundThread = foreground && foreground->queue ? foreground->queue->threadId : 0;
        // The foreground moves only when it is asked for, when there is none, or when it is
        // already on this thread. If another thread holds the foreground and `takeForeground` is
        // false, only this thread's active window changes.
        if (w && (takeForeground || !foreground || foregroundThread == myThread)) {
            // WM_ACTIVATEAPP is sent only when the foreground changes threads. A move within one
            // thread sends none.
            foregroundMoves = foregroundThread != myThread;
            oldForegroundThread = foregroundThread;
            s.foreground = handle;
            if (Display* d = display())
                d->windowActivated(handle);
            if (foregroundMoves) {
                if (foregroundThread)
                    losingApp = topLevelWindowsOfThread(foregroundThread);
                gainingApp = topLevelWindowsOfThread(myThread);
            }
        } else if (!w && foreground && foregroundThread == myThread) {
            s.foreground = nullptr;
            if (Display* d = display())
                d->windowActivated(nullptr);
        }
        // If the active window and the foreground are both unchanged, there is nothing to send. A
        // foreground move onto the window that is already active still sends WM_ACTIVATEAPP, then
        // returns at the next check.
        if (old == handle && !foregroundMoves)
            return;
        queue.input.active = handle;
    }
    // 1. A: WM_NCACTIVATE(FALSE), then WM_ACTIVATE(WA_INACTIVE, B).
    if (old && old != handle) {
        // In both messages, lParam names the window being activated.
        SendMessageA(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(handle));
        // The high word of wParam says whether the window losing activation is minimised.
        SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, oldMinimised), reinterpret_cast<LPARAM>(handle));
    }
    // 2. When the foreground moves to another thread: WM_ACTIVATEAPP(FALSE)
    //    to the old thread's top-level windows, WM_ACTIVATEAPP(TRUE) to the
    //    new one's.
    for (HWND window : losingApp)
        SendNotifyMessageA(window, WM_ACTIVATEAPP, FALSE, static_cast<LPARAM>(myThread));
    // The losing thread's windows are notified without waiting, while the gaining windows are sent
    // the message and waited on. In each case lParam carries the other thread's id.
    for (HWND window : gainingApp)
        SendMessageA(window, WM_ACTIVATEAPP, TRUE, static_cast<LPARAM>(oldForegroundThread));
    if (old == handle)
        return;
    // 3. B: WM_NCACTIVATE(TRUE), then WM_ACTIVATE(WA_ACTIVE or
    //    WA_CLICKACTIVE, A); DefWindowProcA gives B the focus there, with
    //    WM_KILLFOCUS to the old focus and WM_SETFOCUS to B.
    if (handle && IsWindow(handle)) {
        // IsWindow is checked first because the handlers run in step 1 may have destroyed the new
        // window.
        SendMessageA(handle, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old));
        SendMessageA(handle, WM_ACTIVATE, MAKEWPARAM(how, newMinimised), reinterpret_cast<LPARAM>(old));
    }
    // 4. A focus left outside B is taken away.
    bool dropFocus = false;
    {
        // The focus is read again, because the WM_ACTIVATE handlers may have moved it.
        core::LockGuard guard(system().lock);
        ThreadQueue& queue = currentQueue();
        Window* focus = findWindow(queue.input.focus);
        Window* active = findWindow(queue.input.active);
        dropFocus = focus && (!active || topLevelOf(focus) != active);
    }
    if (dropFocus)
        SetFocus(nullptr);
}

// Acts only when `handle` is this thread's active window. The owner is preferred if it can be
// activated, belongs to this thread and is not being destroyed. Otherwise the first such live
// top-level window in z-order is used, skipping windows inside `handle` and windows it owns
// directly.
void activateOtherThan(HWND handle)
{
    HWND next = nullptr;
    {
        core::LockGuard guard(system().lock);
        ThreadQueue& queue = currentQueue();
        if (queue.input.active != handle)
            return;
        Window* w = findWindow(handle);
        if (w && activatable(w->owner) && w->owner->phase != Window::Phase::Destroying
            && ownedByCurrentThread(*w->owner)) {
            next = w->owner->handle;
        } else {
            for (Window* top : system().desktop->children) {
                if (top != w && activatable(top) && top->queue.get() == &queue && top->phase == Window::Phase::Live
                    && !isDescendant(w, top) && top->owner != w) {
                    next = top->handle;
                    break;
                }
            }
        }
    }
    // When no candidate is found, `next` stays null and activation is cleared.
    activateWindow(next, WA_ACTIVE, false);
}

// If the focus is on `handle` or inside it, the focus is cleared, which sends WM_KILLFOCUS to the
// window that held it.
void dropFocusWithin(HWND handle)
{
    bool drop;
    {
        core::LockGuard guard(system().lock);
        Window* w = findWindow(handle);
        Window* focus = findWindow(currentQueue().input.focus);
        drop = w && focus && (focus == w || isDescendant(w, focus));
    }
    if (drop)
        SetFocus(nullptr);
}

namespace {

// Returns nonzero if the window was disabled before the call, and FALSE for an unknown handle. If
// the state does not change, no WM_ENABLE is sent; for example, enabling an already enabled window
// returns FALSE and does nothing.
BOOL enableWindow(HWND handle, BOOL enable)
{
    bool wasDisabled;
    {
        LockedWindow w(handle);
        if (!w)
            return FALSE;
        wasDisabled = w->style & WS_DISABLED;
        // `!enable` turns any nonzero BOOL into false, so comparing it with the old state detects
        // a call that would change nothing.
        if (wasDisabled == !enable)
            return wasDisabled;
        if (enable)
            w->style &= ~static_cast<DWORD>(WS_DISABLED);
        else
            w->style |= WS_DISABLED;
        // Disabling a window releases the mouse capture when it is held by the window or by one of
        // its descendants.
        if (!enable) {
            ThreadQueue& queue = currentQueue();
            Window* capture = findWindow(queue.input.capture);
            if (capture && (capture == w || isDescendant(w, capture)))
                queue.input.capture = nullptr;
        }
    }
    // The focus is dropped after the lock is released and before WM_ENABLE is sent.
    if (!enable)
        dropFocusWithin(handle);
    SendMessageA(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

}

}

using namespace winapi::user;

extern "C" {

// Returns the focus as it was before the call, or null if the call is refused. With a null window,
// the focus is cleared and the window that held it gets WM_KILLFOCUS with a null wParam.
HWND WINAPI SetFocus(HWND window)
{
    HWND before;
    if (!window) {
        {
            core::LockGuard guard(system().lock);
            ThreadQueue& queue = currentQueue();
            before = queue.input.focus;
            queue.input.focus = nullptr;
        }
        if (before && IsWindow(before))
            SendMessageA(before, WM_KILLFOCUS, 0, 0);
        return before;
    }
    HWND top;
    bool activate;
    {
        LockedWindow w(window);
        if (!w)
            return nullptr;
        ThreadQueue& queue = currentQueue();
        if (!ownedByCurrentThread(*w) || isDesktop(w)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        // A disabled window, or one inside a minimised window, cannot take the focus.
        for (const Window* a = w; a && !isDesktop(a); a = a->parent) {
            if ((a->style & WS_DISABLED) || (a->style & WS_MINIMIZE))
                return nullptr;
            // The walk stops at the first top-level ancestor, so the window's owner is never
            // checked.
            if (!isChildWindow(*a))
                break;
        }
        before = queue.input.focus;
        if (before == window)
            return before;
        top = topLevelOf(w)->handle;
        activate = queue.input.active != top;
    }
    // The window is activated before the focus is set. The activation messages may already move
    // the focus, so the state is checked again afterwards.
    if (activate)
        activateWindow(top, WA_ACTIVE, false);
    HWND previous;
    {
        core::LockGuard guard(system().lock);
        ThreadQueue& queue = currentQueue();
        // If the window was destroyed, or the activation already gave it the focus, no further
        // focus messages are sent.
        if (!findWindow(window) || queue.input.focus == window)
            return before;
        previous = queue.input.focus;
        queue.input.focus = window;
    }
    if (previous && IsWindow(previous))
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    bool stillFocused;
    {
        core::LockGuard guard(system().lock);
        // The WM_KILLFOCUS handler may move the focus elsewhere or destroy the window. In that
        // case WM_SETFOCUS is not sent.
        stillFocused = currentQueue().input.focus == window && findWindow(window);
    }
    if (stillFocused)
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return before;
}

HWND WINAPI GetFocus(void)
{
    core::LockGuard guard(system().lock);
    ThreadQueue& queue = currentQueue();
    // A focus handle that no longer names a window is reported as null.
    return findWindow(queue.input.focus) ? queue.input.focus : nullptr;
}

// Activates the top-level window that contains `window`, and refuses if that top-level window is
// disabled.
HWND WINAPI SetActiveWindow(HWND window)
{
    HWND previous;
    HWND top;
    {
        LockedWindow w(window, Reach::NotDesktop);
        if (!w)
            return nullptr;
        if (!ownedByCurrentThread(*w)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        Window* t = topLevelOf(w);
        if (t->style & WS_DISABLED)
            return nullptr;
        previous = currentQueue().input.active;
        top = t->handle;
    }
    activateWindow(top, WA_ACTIVE, false);
    return previous;
}

HWND WINAPI GetActiveWindow(void)
{
    core::LockGuard guard(system().lock);
    ThreadQueue& queue = currentQueue();
    return findWindow(queue.input.active) ? queue.input.active : nullptr;
}

// Works on the top-level window that contains `window`, with `takeForeground` set. When
// forwardToOwner yields a result, that result is returned; otherwise the lambda runs on the
// calling thread.
BOOL WINAPI SetForegroundWindow(HWND window)
{
    HWND top;
    {
        LockedWindow w(window, Reach::NotDesktop);
        if (!w)
            return FALSE;
        top = topLevelOf(w)->handle;
    }
    // Any thread may bring its windows forward: inside one process there is
    // nobody to protect from focus theft.
    const auto bringForward = [top] {
        activateWindow(top, WA_ACTIVE, true);
        return static_cast<LRESULT>(TRUE);
    };
    if (auto forwarded = forwardToOwner(top, bringForward))
        return static_cast<BOOL>(*forwarded);
    return static_cast<BOOL>(bringForward());
}

HWND WINAPI GetForegroundWindow(void)
{
    core::LockGuard guard(system().lock);
    // A stale foreground handle is reported as null.
    return findWindow(system().foreground) ? system().foreground : nullptr;
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable)
{
    // An injected failure makes the call fail before any window is looked up.
    if (winapi::injectedFailure("EnableWindow"))
        return FALSE;
    if (auto forwarded = forwardToOwner(window, [=] { return static_cast<LRESULT>(enableWindow(window, enable)); }))
        return static_cast<BOOL>(*forwarded);
    return enableWindow(window, enable);
}

}
