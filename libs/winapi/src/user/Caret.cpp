// The caret: one a thread, owned by a window, drawn by inverting its
// rectangle in the owner's client area and blinking on a timer of the
// window system's own (the blink time, SetCaretBlinkTime). It shows once
// every HideCaret has been undone by a ShowCaret; while its owner or an
// ancestor paints, it is taken off the screen so that painting never draws
// over inverted pixels, and put back after EndPaint. Inverting twice puts
// the pixels back, so the caret never needs to save what lies beneath.
#include "core/Faults.h"
#include "user/State.h"

namespace winapi::user {
namespace {

constexpr UINT_PTR blinkTimerId = 0xFFFF;

struct Inversion {
    HWND owner { nullptr };
    RECT rect {};
};

// Lock held. The inversion that takes a shown caret off, or puts a hidden
// one on; nothing when there is nothing to draw.
std::optional<Inversion> toggle(Caret& caret)
{
    if (!caret.owner)
        return std::nullopt;
    caret.shown = !caret.shown;
    return Inversion { caret.owner,
        { caret.position.x, caret.position.y, caret.position.x + caret.width, caret.position.y + caret.height } };
}

// No lock held.
void invert(const std::optional<Inversion>& inversion)
{
    if (!inversion)
        return;
    HDC dc = GetDC(inversion->owner);
    if (!dc)
        return;
    const RECT& r = inversion->rect;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, 0, 0, DSTINVERT);
    ReleaseDC(inversion->owner, dc);
}

void CALLBACK blink(HWND, UINT, UINT_PTR, DWORD);

// Lock held. (Re)starts the blinking from now: the caret stays as it is
// for a whole blink time.
void startBlinking(ThreadQueue& queue) REQUIRES(system().lock)
{
    auto& timers = queue.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                     [](const Timer& t) { return t.message == systemTimerMessage && t.id == blinkTimerId; }),
        timers.end());
    const UINT interval = system().caretBlinkTime;
    if (!queue.input.caret.owner || interval == INFINITE)
        return;
    timers.push_back(Timer { queue.input.caret.owner, blinkTimerId, interval,
        Clock::now() + std::chrono::milliseconds(interval), blink, systemTimerMessage });
}

void CALLBACK blink(HWND, UINT, UINT_PTR, DWORD)
{
    std::optional<Inversion> inversion;
    {
        core::LockGuard guard(system().lock);
        Caret& caret = currentQueue().input.caret;
        if (caret.hideCount == 0 && findWindow(caret.owner) && !currentQueue().input.caretHiddenForPaint)
            inversion = toggle(caret);
    }
    invert(inversion);
}

// Lock held. Takes the caret off the screen when it is on.
std::optional<Inversion> takeOff(Caret& caret)
{
    return caret.shown ? toggle(caret) : std::nullopt;
}

}

bool hideCaretForPaint(HWND window)
{
    std::optional<Inversion> inversion;
    {
        core::LockGuard guard(system().lock);
        ThreadQueue& queue = currentQueue();
        ++queue.painting;
        Caret& caret = queue.input.caret;
        const Window* painted = findWindow(window);
        const Window* owner = findWindow(caret.owner);
        if (!caret.shown || !painted || !owner || (painted != owner && !isDescendant(painted, owner)))
            return false;
        inversion = toggle(caret);
        queue.input.caretHiddenForPaint = true;
    }
    invert(inversion);
    return true;
}

void restoreCaretAfterPaint()
{
    std::optional<Inversion> inversion;
    {
        core::LockGuard guard(system().lock);
        ThreadQueue& queue = currentQueue();
        if (queue.painting > 0)
            --queue.painting;
        if (queue.painting > 0 || !queue.input.caretHiddenForPaint)
            return;
        queue.input.caretHiddenForPaint = false;
        Caret& caret = queue.input.caret;
        if (caret.hideCount == 0 && !caret.shown && findWindow(caret.owner))
            inversion = toggle(caret);
    }
    invert(inversion);
}

}

using namespace winapi::user;

extern "C" {

BOOL WINAPI CreateCaret(HWND window, HBITMAP bitmap, int width, int height)
{
    if (winapi::injectedFailure("CreateCaret"))
        return FALSE;
    std::optional<Inversion> old;
    {
        LockedWindow w(window);
        if (!w)
            return FALSE;
        if (!ownedByCurrentThread(*w)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        ThreadQueue& queue = currentQueue();
        if (findWindow(queue.input.caret.owner))
            old = takeOff(queue.input.caret);
        // A new caret replaces the thread's old one and starts hidden.
        queue.input.caret = Caret { window, bitmap, width > 0 ? width : GetSystemMetrics(SM_CXBORDER),
            height > 0 ? height : GetSystemMetrics(SM_CYBORDER), POINT {}, 1, false };
        queue.input.caretHiddenForPaint = false;
        startBlinking(queue);
    }
    invert(old);
    return TRUE;
}

BOOL WINAPI DestroyCaret(void)
{
    std::optional<Inversion> old;
    {
        core::LockGuard guard(system().lock);
        ThreadQueue& queue = currentQueue();
        if (!queue.input.caret.owner) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (findWindow(queue.input.caret.owner))
            old = takeOff(queue.input.caret);
        queue.input.caret = Caret {};
        queue.input.caretHiddenForPaint = false;
        startBlinking(queue);
    }
    invert(old);
    return TRUE;
}

BOOL WINAPI HideCaret(HWND window)
{
    std::optional<Inversion> old;
    {
        core::LockGuard guard(system().lock);
        Caret& caret = currentQueue().input.caret;
        if (!caret.owner || (window && window != caret.owner)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        ++caret.hideCount;
        old = takeOff(caret);
    }
    invert(old);
    return TRUE;
}

BOOL WINAPI ShowCaret(HWND window)
{
    std::optional<Inversion> now;
    {
        core::LockGuard guard(system().lock);
        ThreadQueue& queue = currentQueue();
        Caret& caret = queue.input.caret;
        if (!caret.owner || (window && window != caret.owner)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (caret.hideCount > 0)
            --caret.hideCount;
        if (caret.hideCount == 0 && !caret.shown && !queue.input.caretHiddenForPaint) {
            now = toggle(caret);
            startBlinking(queue);
        }
    }
    invert(now);
    return TRUE;
}

BOOL WINAPI SetCaretPos(int x, int y)
{
    std::optional<Inversion> old;
    std::optional<Inversion> now;
    {
        core::LockGuard guard(system().lock);
        ThreadQueue& queue = currentQueue();
        Caret& caret = queue.input.caret;
        if (!caret.owner) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        old = takeOff(caret);
        caret.position = { x, y };
        // A caret that moves shows at once and blinks from there.
        if (caret.hideCount == 0 && !queue.input.caretHiddenForPaint) {
            now = toggle(caret);
            startBlinking(queue);
        }
    }
    invert(old);
    invert(now);
    return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT point)
{
    if (!point) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    core::LockGuard guard(system().lock);
    *point = currentQueue().input.caret.position;
    return TRUE;
}

UINT WINAPI GetCaretBlinkTime(void)
{
    core::LockGuard guard(system().lock);
    return system().caretBlinkTime;
}

BOOL WINAPI SetCaretBlinkTime(UINT milliseconds)
{
    if (milliseconds == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    core::LockGuard guard(system().lock);
    system().caretBlinkTime = milliseconds;
    startBlinking(currentQueue());
    return TRUE;
}

}
