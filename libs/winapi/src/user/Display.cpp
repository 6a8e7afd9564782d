// Keeping the display told about the top-level windows, and the window
// system's side of what a display hands back. Each window remembers what
// the display was last told of it, so that a change is told once.
#include "user/Display.h"

#include "gdi/Pixmap.h"
#include "user/State.h"

#include <atomic>

namespace winapi::user {
namespace {

// Read and written atomically, so setDisplay and display() need no lock of their own.
std::atomic<Display*> installed { nullptr };

// A window counts as shown while it has WS_VISIBLE and has not reached the Gone phase;
// showOnDisplay removes any window that fails this.
bool shownOnScreen(const Window* w)
{
    return w->phase != Window::Phase::Gone && (w->style & WS_VISIBLE);
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Menus and dropped lists: tool windows without a caption.
bool isPopup(const Window* w)
{
    // Needs both a tool-window or topmost extended style and less than the full WS_CAPTION pair: a
    // style with WS_BORDER alone still counts as a popup.
    return (w->exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST)) && (w->style & WS_CAPTION) != WS_CAPTION;
}

}

void setDisplay(Display* chosen)
{
    installed = chosen;
}

Display* display()
{
    return installed;
}

void showOnDisplay(Window* w) REQUIRES(system().lock)
{
    Display* d = display();
    // Only top-level windows reach the display; the desktop and child windows are never told.
    if (!d || !w || isDesktop(w) || isChildWindow(*w))
        return;
    // Hidden or gone: windowGone is sent only if the window was on the display.
    if (!shownOnScreen(w)) {
        removeFromDisplay(w);
        return;
    }
    const bool minimised = w->style & WS_MINIMIZE;
    // A window minimised before it ever appeared is not announced; it appears on a later call once
    // it is no longer minimised.
    if (!w->onDisplay && minimised)
        return;
    if (!w->onDisplay) {
        TopLevelView view;
        view.window = w->handle;
        // The display knows only top-level windows, so the owner is reported as the top-level
        // window of the owner.
        view.owner = w->owner ? topLevelOf(w->owner)->handle : nullptr;
        view.rect = w->rect;
        view.caption = w->text;
        view.popup = isPopup(w);
        view.resizable = w->style & WS_THICKFRAME;
        w->onDisplay = true;
        d->windowAppeared(view);
    } else {
        // Each change is told only when it differs from what was last told, so a caption change
        // alone makes one windowCaptionChanged call.
        if (!sameRect(w->displayedRect, w->rect))
            d->windowMoved(w->handle, w->rect);
        if (w->displayedCaption != w->text)
            d->windowCaptionChanged(w->handle, w->text);
        if (w->displayedMinimised != minimised)
            d->windowMinimised(w->handle, minimised);
    }
    // Recorded in both branches, so the next call compares against what the display now holds.
    w->displayedMinimised = minimised;
    w->displayedRect = w->rect;
    w->displayedCaption = w->text;
}

void removeFromDisplay(Window* w)
{
    Display* d = display();
    // A window that was never told, or was already told gone, gets no second windowGone.
    if (!d || !w || !w->onDisplay)
        return;
    w->onDisplay = false;
    w->displayedMinimised = false;
    d->windowGone(w->handle);
}

bool readSurface(HWND window, RECT& area, std::vector<std::uint32_t>& pixels)
{
    // Takes the window-system lock itself, because a display calls in with no lock held.
    core::LockGuard guard(system().lock);
    const Window* w = findWindow(window);
    if (!w || !w->surface)
        return false;
    const gdi::Pixmap& surface = *w->surface;
    area = intersect(area, RECT { 0, 0, surface.width(), surface.height() });
    const int cx = width(area);
    const int cy = height(area);
    // Rows are packed with no padding: row y of the result starts at index y * cx.
    pixels.resize(static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy));
    for (int y = 0; y < cy; ++y)
        std::copy_n(surface.row32(area.top + y) + area.left, cx, pixels.data() + static_cast<std::ptrdiff_t>(y) * cx);
    return true;
}

void runOnWindowThread(HWND window, std::function<void()> task)
{
    core::LockGuard guard(system().lock);
    Window* w = findWindow(window);
    // A window with no queue, or whose queue is no longer alive, drops the task without running
    // it.
    if (!w || !w->queue || !w->queue->alive)
        return;
    auto item = std::make_shared<SentItem>();
    item->window = window;
    item->task = [task = std::move(task)] {
        task();
        return LRESULT { 0 };
    };
    w->queue->incoming.push(std::move(item));
    // arrive() follows the push, so the woken thread finds the item already queued.
    w->queue->arrive();
}

void closeRequested(HWND window)
{
    // A disabled window (the owner of a modal box) takes no input, its
    // close control included.
    if (IsWindowEnabled(window))
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void restoreRequested(HWND window)
{
    PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
}

void movedByDisplay(HWND window, RECT rect)
{
    // Runs on the window's own thread; the corners become a size, so {10,20,110,70} gives 100 by
    // 50 at (10,20), with Z order and activation kept.
    runOnWindowThread(window, [window, rect] {
        SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
            SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

void activatedByDisplay(HWND window)
{
    // Null means another program took the keyboard: the current foreground window is deactivated
    // on its own thread.
    if (!window) {
        HWND foreground = GetForegroundWindow();
        if (foreground)
            runOnWindowThread(foreground, [] { activateWindow(nullptr, WA_INACTIVE, false); });
        return;
    }
    runOnWindowThread(window, [window] {
        // Checked again when the task runs, since the window may have been hidden, disabled or
        // activated after the display asked.
        if (IsWindowVisible(window) && IsWindowEnabled(window) && GetForegroundWindow() != window)
            activateWindow(window, WA_ACTIVE, true);
    });
}

}
