// The window system's state object, the desktop window, per-thread queues
// and their end with their thread, the window tree's plain helpers, and the
// tokens that stand for procedures in 32-bit window values.
#include "user/State.h"

#include "core/Turns.h"
#include "user/Dialogs.h"
#include "user/SystemClasses.h"

#include <cctype>
#include <thread>
#include <utility>

namespace winapi::user {

static_assert(sizeof(ACCEL) == 6, "ACCEL layout");
static_assert(sizeof(DLGTEMPLATE) == 18, "DLGTEMPLATE layout");
static_assert(sizeof(DLGITEMTEMPLATE) == 18, "DLGITEMTEMPLATE layout");
static_assert(sizeof(void*) != 4 || sizeof(MSG) == 28, "MSG layout");
static_assert(sizeof(void*) != 4 || sizeof(WNDCLASSEXA) == 48, "WNDCLASSEXA layout");
static_assert(sizeof(void*) != 4 || sizeof(CREATESTRUCTA) == 48, "CREATESTRUCTA layout");
static_assert(sizeof(void*) != 4 || sizeof(MENUITEMINFOA) == 48, "MENUITEMINFOA layout");
static_assert(sizeof(void*) != 4 || sizeof(PAINTSTRUCT) == 64, "PAINTSTRUCT layout");

Window::Window() = default;
Window::~Window() = default;

System::System()
{
    addSystemClasses(*this);
    desktop = std::make_shared<Window>();
    for (const auto& windowClass : classes) {
        if (windowClass->atom == 0x8001)
            desktop->windowClass = windowClass;
    }
    desktop->procedure = DefWindowProcA;
    desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    desktop->rect = { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    desktop->client = desktop->rect;
    desktop->phase = Window::Phase::Live;
    desktop->handle = toHwnd(windows.insert(std::make_unique<WindowEntry>(WindowEntry { desktop })));
    cursor = { desktop->rect.right / 2, desktop->rect.bottom / 2 };
}

System& system()
{
    // Never destroyed: a thread that ends while the program ends (a worker
    // nobody joins) still cleans up its queue in here after main's statics
    // are gone, as the platform's own state outlives every program thread.
    static System* state = new System;
    return *state;
}

namespace {

// Owns the calling thread's queue; when the thread ends, its windows are
// destroyed and whoever still waits for it is answered.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder()
    {
        if (queue)
            destroyThreadWindows();
    }
};
thread_local QueueHolder holder;

constexpr std::uint32_t tokenMark = 0xFFFF0000u;

}

// The calling thread's queue, made on first use. Used without copying the
// pointer: other threads hold copies of it, and every copy made or dropped
// here would pull the shared count over from their processors. A thread
// with a queue waits for other threads' messages and answers, so it asks
// to run soon after it is woken (core/Turns.h).
const std::shared_ptr<ThreadQueue>& ownQueue() REQUIRES(system().lock)
{
    if (!holder.queue) {
        holder.queue = std::make_shared<ThreadQueue>();
        holder.queue->threadId = GetCurrentThreadId();
        core::askForShortTurns();
        system().queues.push_back(holder.queue);
    }
    return holder.queue;
}

ThreadQueue& currentQueue()
{
    return *ownQueue();
}

ThreadQueue& ownThreadQueue()
{
    if (!holder.queue) {
        core::LockGuard guard(system().lock);
        ownQueue();
    }
    return *holder.queue;
}

const std::shared_ptr<ThreadQueue>& threadQueueIfMade()
{
    return holder.queue;
}

std::shared_ptr<ThreadQueue> currentQueuePointer()
{
    return ownQueue();
}

void procedureChanged()
{
    system().procedureChanges.count.fetch_add(1, std::memory_order_release);
}

ThreadQueue* queueOfThread(DWORD threadId)
{
    for (const auto& queue : system().queues) {
        if (queue->threadId == threadId && queue->alive)
            return queue.get();
    }
    return nullptr;
}

void destroyThreadWindows()
{
    std::vector<HWND> mine;
    {
        core::LockGuard guard(system().lock);
        system().windows.forEach([&](std::uint32_t handle, const WindowEntry& entry) {
            system().lock.assertHeld();
            const Window& window = *entry.window;
            if (window.queue == holder.queue && !isChildWindow(window))
                mine.push_back(toHwnd(handle));
        });
    }
    for (HWND window : mine)
        DestroyWindow(window);
    {
        // Children of other threads' windows that this thread created.
        core::LockGuard guard(system().lock);
        mine.clear();
        system().windows.forEach([&](std::uint32_t handle, const WindowEntry& entry) {
            if (entry.window->queue == holder.queue)
                mine.push_back(toHwnd(handle));
        });
    }
    for (HWND window : mine)
        DestroyWindow(window);

    // Let go after the lock: the last hold on another thread's queue ends
    // the messages still queued there, whose tasks are the program's.
    const auto sendTargets = std::exchange(holder.queue->sendTargets, {});
    for (const SendTarget& target : sendTargets) {
        if (target.queue)
            target.queue->mailbox.release(holder.queue.get());
    }
    core::LockGuard guard(system().lock);
    endSentMessages(*holder.queue);
    auto& queues = system().queues;
    queues.erase(std::remove(queues.begin(), queues.end(), holder.queue), queues.end());
    holder.queue.reset();
    system().queueEnded.notify_all();
}

bool awaitOtherThreadsEnded(std::chrono::steady_clock::time_point deadline)
{
    const DWORD caller = GetCurrentThreadId();
    core::UniqueLock guard(system().lock);
    return system().queueEnded.wait_until(guard, deadline, [caller]() REQUIRES(system().lock) {
        const auto& queues = system().queues;
        return std::all_of(queues.begin(), queues.end(), [caller](const auto& queue) {
            return queue->threadId == caller;
        });
    });
}

Window* findWindow(HWND handle)
{
    const WindowEntry* entry = system().windows.find(handle);
    if (!entry || entry->window->phase == Window::Phase::Gone)
        return nullptr;
    return entry->window.get();
}

Window* windowOrError(HWND handle, Reach reach)
{
    Window* w = !handle && reach == Reach::NullIsDesktop ? system().desktop.get() : findWindow(handle);
    DWORD error = 0;
    if (!w)
        error = ERROR_INVALID_WINDOW_HANDLE;
    else if (reach == Reach::NotDesktop && isDesktop(w))
        error = ERROR_INVALID_WINDOW_HANDLE;
    else if (reach == Reach::NotDestroying && w->phase == Window::Phase::Destroying)
        error = ERROR_INVALID_WINDOW_HANDLE;
    else if (reach == Reach::DesktopDenied && isDesktop(w))
        error = ERROR_ACCESS_DENIED;
    else if (reach == Reach::OwnThread && !ownedByCurrentThread(*w))
        error = ERROR_ACCESS_DENIED;
    if (!error)
        return w;
    SetLastError(error);
    return nullptr;
}

bool checkWindow(HWND handle)
{
    return static_cast<bool>(LockedWindow(handle));
}

LockedWindow::LockedWindow(HWND handle, Reach reach)
    : m_lock(system().lock)
    , m_window(windowOrError(handle, reach))
{
}

std::shared_ptr<Window> sharedWindow(HWND handle)
{
    const WindowEntry* entry = system().windows.find(handle);
    if (!entry || entry->window->phase == Window::Phase::Gone)
        return nullptr;
    return entry->window;
}

bool ownedByCurrentThread(const Window& window)
{
    // By queue, not by thread number: the number would be read from the
    // owner's queue, which is busy on another processor, and a thread's
    // number can be reused.
    return !window.queue || window.queue == holder.queue;
}

std::string upperCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::shared_ptr<WindowClass> findClass(LPCSTR nameOrAtom)
{
    if (!nameOrAtom)
        return nullptr;
    const auto& classes = system().classes;
    if (IS_INTRESOURCE(nameOrAtom)) {
        const ATOM atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(nameOrAtom));
        for (const auto& windowClass : classes) {
            if (windowClass->atom == atom)
                return windowClass;
        }
        return nullptr;
    }
    const std::string wanted = upperCase(nameOrAtom);
    // The application's classes come first, so a class of its own shadows
    // a system class of the same name.
    for (const bool systemPass : { false, true }) {
        for (const auto& windowClass : classes) {
            if (windowClass->system == systemPass && upperCase(windowClass->name) == wanted)
                return windowClass;
        }
    }
    return nullptr;
}

bool isChildWindow(const Window& window)
{
    return (window.style & WS_CHILD) && window.parent && !isDesktop(window.parent);
}

Window* topLevelOf(Window* window)
{
    while (window && isChildWindow(*window))
        window = window->parent;
    return window;
}

bool isDescendant(const Window* ancestor, const Window* window)
{
    if (!ancestor || !window)
        return false;
    for (const Window* w = window->parent; w; w = w->parent) {
        if (w == ancestor)
            return true;
    }
    return false;
}

bool visibleOnScreen(const Window* window)
{
    for (const Window* w = window; w && !isDesktop(w); w = w->parent) {
        if (!(w->style & WS_VISIBLE))
            return false;
    }
    return window != nullptr;
}

POINT clientOrigin(const Window* window)
{
    POINT origin { 0, 0 };
    for (const Window* w = window; w; w = w->parent) {
        origin.x += w->client.left;
        origin.y += w->client.top;
    }
    return origin;
}

RECT screenRect(const Window* window)
{
    const POINT origin = window->parent ? clientOrigin(window->parent) : POINT { 0, 0 };
    return offsetBy(window->rect, origin.x, origin.y);
}

RECT screenClient(const Window* window)
{
    const POINT origin = window->parent ? clientOrigin(window->parent) : POINT { 0, 0 };
    return offsetBy(window->client, origin.x, origin.y);
}

void unlink(Window* window)
{
    if (!window->parent)
        return;
    auto& siblings = window->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
}

void linkChild(Window* parent, Window* child, HWND insertAfter)
{
    unlink(child);
    child->parent = parent;
    paintsMayBeDue();
    auto& siblings = parent->children;
    const bool topLevel = isDesktop(parent);
    // Among top-level windows the topmost ones stay above all others.
    const auto firstNonTopmost = [&] {
        return std::find_if(siblings.begin(), siblings.end(),
            [](const Window* w) { return !(w->exStyle & WS_EX_TOPMOST); });
    };
    if (insertAfter == HWND_TOPMOST && topLevel) {
        child->exStyle |= WS_EX_TOPMOST;
        siblings.insert(siblings.begin(), child);
    } else if (insertAfter == HWND_NOTOPMOST && topLevel) {
        child->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
        siblings.insert(firstNonTopmost(), child);
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        siblings.insert(topLevel && !(child->exStyle & WS_EX_TOPMOST) ? firstNonTopmost() : siblings.begin(), child);
    } else if (insertAfter == HWND_BOTTOM) {
        siblings.push_back(child);
    } else {
        const Window* after = findWindow(insertAfter);
        auto position = std::find(siblings.begin(), siblings.end(), after);
        if (position == siblings.end())
            siblings.insert(siblings.begin(), child);
        else
            siblings.insert(position + 1, child);
    }
}

LONG procedureToLong(const void* procedure)
{
    const auto value = reinterpret_cast<std::uintptr_t>(procedure);
    if (value <= 0xFFFFFFFFu && (value & tokenMark) != tokenMark)
        return static_cast<LONG>(static_cast<std::uint32_t>(value));
    auto& tokens = system().procedureTokens;
    auto found = std::find(tokens.begin(), tokens.end(), procedure);
    if (found == tokens.end()) {
        // Procedures are code addresses, so the table stays small; it is
        // capped all the same.
        if (tokens.size() >= 0xFFFF)
            return 0;
        tokens.push_back(procedure);
        found = tokens.end() - 1;
    }
    return static_cast<LONG>(tokenMark | static_cast<std::uint32_t>(found - tokens.begin()));
}

const void* procedureFromLong(LONG value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    if ((bits & tokenMark) == tokenMark) {
        const auto& tokens = system().procedureTokens;
        const std::uint32_t index = bits & 0xFFFFu;
        return index < tokens.size() ? tokens[index] : nullptr;
    }
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bits));
}

void forgetWindowInQueues(HWND window)
{
    System& s = system();
    for (const auto& queue : s.queues) {
        if (queue->input.active == window)
            queue->input.active = nullptr;
        if (queue->input.focus == window)
            queue->input.focus = nullptr;
        if (queue->input.capture == window)
            queue->input.capture = nullptr;
        if (queue->input.caret.owner == window)
            queue->input.caret = Caret {};
        if (queue->input.lastDownWindow == window)
            queue->input.lastDownWindow = nullptr;
        auto& posted = queue->posted;
        posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == window; }),
            posted.end());
        auto& timers = queue->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
            timers.end());
        auto& input = queue->rawInput;
        input.erase(std::remove_if(input.begin(), input.end(), [&](const InputEvent& e) { return e.target == window; }),
            input.end());
    }
    if (s.foreground == window)
        s.foreground = nullptr;
}

}
