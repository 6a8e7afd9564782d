// The host side of the layer: the choice of backend, the headless
// backend's input functions (a person's keys and clicks turned into raw
// input), pumping a thread's messages, and the observers tests install.
#include "host/Backends.h"

#include "core/Locks.h"

#include "user/Dialogs.h"
#include "user/Input.h"
#include "user/NonClient.h"
#include "user/State.h"

#include <cstdlib>

namespace winapi::host {
namespace {

core::Mutex& backendLock()
{
    // This ranked mutex guards the choice of backend and the call to setDisplay in selectBackend.
    static core::Mutex lock { core::LockRank::Backend };
    return lock;
}

Backend& currentBackend() REQUIRES(backendLock())
{
    static Backend chosen = Backend::Headless;
    return chosen;
}

UINT buttonMessage(MouseButton button, bool down)
{
    switch (button) {
    case MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    // Left and any other button map to the left-button messages.
    default: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

POINT cursor()
{
    POINT p {};
    // If GetCursorPos fails, the point stays (0,0).
    GetCursorPos(&p);
    return p;
}

bool isDialog(HWND window)
{
    core::LockGuard guard(user::system().lock);
    const user::Window* w = user::findWindow(window);
    // The result is false when the handle names no window.
    return w && w->dialog;
}

}

bool endProgram(std::chrono::milliseconds limit)
{
    // If the other threads have not ended by the deadline, nothing is destroyed.
    if (!user::awaitOtherThreadsEnded(std::chrono::steady_clock::now() + limit))
        return false;
    // Only the caller's live top-level windows are collected, and the system lock is held while
    // they are. DestroyWindow runs after the guard's scope ends, so the lock is not held while
    // windows are torn down.
    std::vector<HWND> left;
    {
        core::LockGuard guard(user::system().lock);
        const DWORD caller = GetCurrentThreadId();
        user::system().windows.forEach([&](std::uint32_t, const user::WindowEntry& entry) {
            user::system().lock.assertHeld();
            const user::Window& window = *entry.window;
            if (window.queue && window.queue->threadId == caller && !user::isChildWindow(window)
                && window.phase == user::Window::Phase::Live)
                left.push_back(window.handle);
        });
    }
    // Owned windows go with their owner; destroying one twice only fails.
    for (HWND window : left)
        DestroyWindow(window);
    return true;
}

bool selectBackend(Backend chosen)
{
    core::LockGuard guard(backendLock());
    user::Display* display = chosen == Backend::X11 ? detail::x11Display() : detail::headlessDisplay();
    // When the X11 connection fails, the display and the recorded backend stay as they were.
    // x11Failure gives the reason.
    if (!display)
        return false;
    user::setDisplay(display);
    currentBackend() = chosen;
    return true;
}

Backend backend()
{
    core::LockGuard guard(backendLock());
    return currentBackend();
}

Backend backendForProgram()
{
    const char* display = std::getenv("DISPLAY");
    // A DISPLAY that is set but empty counts as headless.
    return display && *display ? Backend::X11 : Backend::Headless;
}

std::string backendFailure(Backend chosen)
{
    // The headless backend never reports a failure.
    return chosen == Backend::X11 ? detail::x11Failure() : std::string();
}

void keyDown(UINT virtualKey, UINT scanCode)
{
    user::injectKey(virtualKey, scanCode, true);
}

void keyUp(UINT virtualKey, UINT scanCode)
{
    user::injectKey(virtualKey, scanCode, false);
}

void pressKey(UINT virtualKey)
{
    keyDown(virtualKey);
    keyUp(virtualKey);
}

void pressKeys(std::initializer_list<UINT> virtualKeys)
{
    // All keys go down in order and come up in reverse, forming a chord. {VK_CONTROL, VK_SHIFT,
    // 'S'} gives Control, Shift and S down, then S, Shift and Control up.
    for (UINT key : virtualKeys)
        keyDown(key);
    for (auto it = std::rbegin(virtualKeys); it != std::rend(virtualKeys); ++it)
        keyUp(*it);
}

void typeText(std::string_view text)
{
    for (const char character : text) {
        UINT key = 0;
        bool shift = false;
        // Each of '\n' and '\r' presses Return, so "\r\n" gives two presses.
        if (character == '\n' || character == '\r') {
            pressKey(VK_RETURN);
        } else if (user::keyForCharacter(character, key, shift)) {
            if (shift)
                keyDown(VK_SHIFT);
            pressKey(key);
            if (shift)
                keyUp(VK_SHIFT);
        } else {
            // A character with no key on the layout is injected as a character, not as key
            // strokes.
            user::injectCharacter(character);
        }
    }
}

void mouseMove(int x, int y)
{
    user::injectMouse(WM_MOUSEMOVE, { x, y });
}

void mouseDown(MouseButton button)
{
    // The press lands wherever the last move left the cursor.
    user::injectMouse(buttonMessage(button, true), cursor());
}

void mouseUp(MouseButton button)
{
    user::injectMouse(buttonMessage(button, false), cursor());
}

void click(int x, int y, MouseButton button)
{
    mouseMove(x, y);
    mouseDown(button);
    mouseUp(button);
}

void clickClient(HWND window, int x, int y, MouseButton button)
{
    POINT p { x, y };
    // The point is converted from client to screen coordinates, as click works on the screen.
    ClientToScreen(window, &p);
    click(p.x, p.y, button);
}

void clickCentre(HWND window, MouseButton button)
{
    RECT r {};
    GetWindowRect(window, &r);
    click((r.left + r.right) / 2, (r.top + r.bottom) / 2, button);
}

bool clickCloseBox(HWND window)
{
    RECT r {};
    if (!GetWindowRect(window, &r))
        return false;
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
    // The box comes from the same layout the non-client code draws. A style without a close button
    // gives an empty box, and the click is skipped.
    const RECT box = user::nonClientLayout(r, style, exStyle, GetMenu(window) != nullptr).closeButton;
    if (box.right <= box.left || box.bottom <= box.top)
        return false;
    click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    return true;
}

unsigned pumpMessages(HWND dialog)
{
    // A window that never validates its update region would keep this
    // going for ever; the bound ends such a pump.
    constexpr unsigned maxMessages = 100000;
    unsigned count = 0;
    MSG message;
    while (count < maxMessages && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is posted again so that a caller's own loop still sees it. It ends the pump and
        // is not counted.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        ++count;
        HWND target = dialog;
        // Without an explicit dialog, the active window is used, but only when it is a dialog.
        if (!target) {
            HWND active = GetActiveWindow();
            target = isDialog(active) ? active : nullptr;
        }
        // Messages the dialog handles, such as keyboard navigation, are neither translated nor
        // dispatched.
        if (target && IsDialogMessageA(target, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return count;
}

void setIdleHandler(std::function<void()> handler)
{
    user::setIdleHandler(std::move(handler));
}

unsigned beepCount()
{
    core::LockGuard guard(user::system().lock);
    return user::system().beeps;
}

CaretInfo caret()
{
    core::LockGuard guard(user::system().lock);
    const user::Caret& current = user::currentQueue().input.caret;
    CaretInfo info;
    // A caret whose owner no longer exists is reported as the default CaretInfo.
    if (user::findWindow(current.owner)) {
        info.owner = current.owner;
        info.position = current.position;
        info.size = { current.width, current.height };
        // The caret shows only when no hide is outstanding and painting has not hidden it.
        info.visible = current.hideCount == 0 && !user::currentQueue().input.caretHiddenForPaint;
    }
    return info;
}

}
