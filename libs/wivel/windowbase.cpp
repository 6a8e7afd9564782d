// WindowBase's properties and operations over the platform window, the
// handle registry with the pending window, windowProcedure with its
// recovery from failed message handling, the dispatch through handler maps
// and listeners, the standard listener, the destruction bookkeeping and the
// accelerator stage of the message loop.
#include "windowbase.h"

#include "application.h"
#include "colour.h"
#include "cursor_icon.h"
#include "dc.h"
#include "eventstr.h"
#include "gdiobject.h"

#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace wivel {
namespace {

// One registry serves every thread: `windows` maps each platform handle to its object, and
// `pending` is an object whose window is still being created and has no handle mapped yet; the
// first lookup of an unknown handle on `pendingThread` claims it.
struct Registry {
    // Every registry function below takes this lock for the whole of its read or change, and the
    // destructor and noteDestroyed take it too.
    std::recursive_mutex lock;
    std::unordered_map<HWND, WindowBase*> windows;
    WindowBase* pending = nullptr;
    // Only a lookup from this thread may claim the pending object, so a window being created on
    // one thread is never bound to a handle whose message arrives on another.
    std::thread::id pendingThread;
};

// A function-local static is built on first use, so the registry exists before any window needs
// it, whatever order static objects elsewhere are initialised in.
Registry& registry()
{
    static Registry instance;
    return instance;
}

// Used in constructor initialiser lists, so a null parent fails the requirement before the
// parent's application is read.
WindowBase& requiredParent(WindowBase* parent)
{
    require(parent != nullptr, "a window made from a parent has one");
    return *parent;
}

// With these flags SetWindowPos moves, sizes, reorders and activates nothing; SWP_FRAMECHANGED
// alone takes effect, making the platform recompute the frame after a style change.
constexpr UINT refreshFrameFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

// Arrays of Point are handed to MapWindowPoints as arrays of POINT, so the two must have the same
// size.
static_assert(sizeof(Point) == sizeof(POINT), "points go to the platform as they are");
// An array of n rectangles is mapped as 2n points, which needs each rectangle to be exactly its
// two corners.
static_assert(sizeof(Rectangle) == 2 * sizeof(POINT), "a rectangle's corners are two points");

// A message for a handle that has no object and is not being created: it
// came to windowProcedure as the window procedure of a class, where the
// platform's default processing answers it, or as a dialog procedure, where
// FALSE hands it to the default dialog processing.
LRESULT unclaimedMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (GetWindowLongPtrA(handle, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&windowProcedure))
        return DefWindowProcA(handle, message, wParam, lParam);
    // Returning FALSE from a dialog procedure means the message was not processed.
    return FALSE;
}

// Shows the failure and lets the user choose; the message counts as
// answered with 0 either way.
LRESULT recover(WindowBase& window, const char* what) noexcept
{
    // Starting at IDNO means any path that never gets an answer ends the program.
    int answer = IDNO;
    try {
        std::string text = what;
        text += "\n\nContinue anyway?\n(Pressing No will exit, losing any unsaved data)";
        answer = window.messageBox(text, "Internal Error", MB_YESNO | MB_ICONEXCLAMATION);
    } catch (...) {
        // Without the box there is no one to ask: the program ends.
        answer = IDNO;
    }
    // PostQuitMessage only queues the quit; the current message still returns 0 and the loop ends
    // when it reaches the quit.
    if (answer == IDNO)
        PostQuitMessage(0);
    return 0;
}

}

WindowBaseException::WindowBaseException(const std::string& message)
    : WivelException(message)
{
}

MenuException::MenuException(const std::string& message)
    : WivelException(message)
{
}

// ---- Construction ---------------------------------------------------------

WindowBase::WindowBase(Application& application)
    : m_application(application)
    , m_dcState(std::make_unique<DCState>())
{
}

// The application reference is copied from the parent; a parent made from an application or
// another parent gives every descendant the same application.
WindowBase::WindowBase(WindowBase* parent)
    : m_application(requiredParent(parent).application())
    , m_parent(parent)
    , m_dcState(std::make_unique<DCState>())
{
}

// The handle is stored after the delegated constructor runs; nothing in this constructor enters it
// into the registry.
WindowBase::WindowBase(Application& application, HWND handle)
    : WindowBase(application)
{
    m_handle = handle;
}

WindowBase::WindowBase(WindowBase* parent, HWND handle)
    : WindowBase(parent)
{
    m_handle = handle;
}

// The registry entry goes only if it still maps to this object, so another object bound to the
// same handle keeps its entry; clearing `pending` stops a later creation message from binding an
// object that no longer exists.
WindowBase::~WindowBase()
{
    Registry& shared = registry();
    {
        std::scoped_lock guard(shared.lock);
        const auto entry = shared.windows.find(m_handle);
        if (entry != shared.windows.end() && entry->second == this)
            shared.windows.erase(entry);
        if (shared.pending == this)
            shared.pending = nullptr;
    }
    // The application's record of the active window must not keep pointing at a destroyed object.
    if (m_application.activeWindow() == this)
        m_application.activeWindow(nullptr);
    releaseMenuBar();
}

// Binding a handle starts the object afresh: not initialised, and neither destroy message seen,
// since noteDestroyed acts only once both flags are set.
void WindowBase::bind(HWND handle)
{
    m_handle = handle;
    m_initialised = false;
    m_destroySeen = false;
    m_ncDestroySeen = false;
}

// Runs once per object. Listeners added before it runs are set aside, installListeners adds the
// object's own, and the earlier ones are added again; with equal priority the installed listeners
// therefore come before the earlier ones, because addListener places a newcomer after equals.
void WindowBase::installPendingListeners()
{
    if (m_listenersInstalled)
        return;
    m_listenersInstalled = true;
    // A moved-from vector is valid but of unspecified contents, hence the clear before new
    // listeners go in.
    std::vector<Listener> addedEarlier = std::move(m_listeners);
    m_listeners.clear();
    installListeners();
    for (const Listener& listener : addedEarlier)
        addListener(listener.handler, listener.priority);
}

// ---- Object base ----------------------------------------------------------

std::string WindowBase::toString() const
{
    // Reading the text refreshes the remembered text, which is no part of
    // the object's value.
    return const_cast<WindowBase*>(this)->text();
}

// Hash and equals both use the handle, so two wrappers of one window are equal and hash alike;
// every window without a handle shares the null handle's hash and value.
std::size_t WindowBase::toHash() const { return std::hash<HWND> {}(handle()); }

bool WindowBase::equals(const Object* other) const
{
    // dynamic_cast yields null for a null pointer or for an object that is no window, and equals
    // then answers false.
    const auto* window = dynamic_cast<const WindowBase*>(other);
    return window != nullptr && window->handle() == handle();
}

// ---- Operations -----------------------------------------------------------

INT_PTR WindowBase::show()
{
    // The window is made on first showing; a window that exists is only made visible.
    if (handle() == nullptr)
        create();
    visible(true);
    return 0;
}

void WindowBase::focus() { SetFocus(handle()); }

// The argument is not used here; canClose may refuse, and then the window stays.
void WindowBase::close(INT_PTR)
{
    if (canClose())
        DestroyWindow(handle());
}

int WindowBase::messageBox(const std::string& text, const std::string& caption, UINT style)
{
    return MessageBoxA(handle(), text.c_str(), caption.c_str(), style);
}

// The item is in the window's menu bar; without MF_BYPOSITION it is named by identifier, as
// MF_BYCOMMAND is zero. EnableMenuItem answers -1 when no such item exists.
void WindowBase::enableMenuItem(UINT item, UINT flags)
{
    require((flags & ~static_cast<UINT>(MF_BYPOSITION | MF_GRAYED | MF_DISABLED)) == 0,
        "menu items are enabled with MF_BYPOSITION, MF_GRAYED and MF_DISABLED only");
    const BOOL previous = EnableMenuItem(GetMenu(handle()), item, flags);
    require(previous != -1, "the window's menu has the item");
}

void WindowBase::checkMenuItem(UINT item, UINT flags)
{
    require((flags & ~static_cast<UINT>(MF_BYPOSITION | MF_CHECKED)) == 0,
        "menu items are checked with MF_BYPOSITION and MF_CHECKED only");
    // CheckMenuItem answers the previous check state, or -1 as a DWORD when the item does not
    // exist.
    const DWORD previous = CheckMenuItem(GetMenu(handle()), item, flags);
    require(previous != static_cast<DWORD>(-1), "the window's menu has the item");
}

// Sending needs a window, so a missing handle raises instead of reaching SendMessageA.
LRESULT WindowBase::sendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND window = handle();
    if (window == nullptr)
        throw WindowBaseException("Window message failed - window not created");
    return SendMessageA(window, message, wParam, lParam);
}

BOOL WindowBase::postMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageA(handle(), message, wParam, lParam);
}

void WindowBase::mapPoints(HWND from, HWND to, POINT* points, UINT count, const char* operation)
{
    // A mapping between two origins that coincide moves nothing and returns
    // zero as a failure does; only the last-error code tells them apart.
    SetLastError(0);
    // The result packs the horizontal offset in its low word and the vertical in its high; a
    // client origin at screen point (100, 50) gives -100 and -50 from screen coordinates, a
    // nonzero result.
    const int offset = MapWindowPoints(from, to, points, count);
    checkUnknownAPI(offset != 0 || GetLastError() == 0, "MapWindowPoints", operation);
}

// The pair is copied into a Point and back, so it goes through the single-point mapping.
void WindowBase::toClientCoords(std::int32_t& x, std::int32_t& y)
{
    Point point(x, y);
    toClientCoords(point);
    x = point.x;
    y = point.y;
}

// A null `from` handle stands for screen coordinates.
void WindowBase::toClientCoords(Point& point) { mapPoints(nullptr, handle(), &point, 1, "WindowBase.toClientCoords"); }

void WindowBase::toClientCoords(std::span<Point> points)
{
    mapPoints(nullptr, handle(), points.data(), static_cast<UINT>(points.size()), "WindowBase.toClientCoords");
}

void WindowBase::toClientCoords(Rectangle& rectangle)
{
    // corners() hands the rectangle as two points, so both corners move by the same offset.
    mapPoints(nullptr, handle(), rectangle.corners(), 2, "WindowBase.toClientCoords");
}

void WindowBase::toClientCoords(std::span<Rectangle> rectangles)
{
    // The static_cast needs Rectangle to derive from RECT, and each RECT is then read as two
    // POINTs as the static_asserts require; three rectangles map as six points.
    mapPoints(nullptr, handle(), reinterpret_cast<POINT*>(static_cast<RECT*>(rectangles.data())),
        static_cast<UINT>(2 * rectangles.size()), "WindowBase.toClientCoords");
}

void WindowBase::toScreenCoords(std::int32_t& x, std::int32_t& y)
{
    Point point(x, y);
    toScreenCoords(point);
    x = point.x;
    y = point.y;
}

void WindowBase::toScreenCoords(Point& point) { mapPoints(handle(), nullptr, &point, 1, "WindowBase.toScreenCoords"); }

void WindowBase::toScreenCoords(std::span<Point> points)
{
    mapPoints(handle(), nullptr, points.data(), static_cast<UINT>(points.size()), "WindowBase.toScreenCoords");
}

void WindowBase::toScreenCoords(Rectangle& rectangle)
{
    mapPoints(handle(), nullptr, rectangle.corners(), 2, "WindowBase.toScreenCoords");
}

void WindowBase::toScreenCoords(std::span<Rectangle> rectangles)
{
    mapPoints(handle(), nullptr, reinterpret_cast<POINT*>(static_cast<RECT*>(rectangles.data())),
        static_cast<UINT>(2 * rectangles.size()), "WindowBase.toScreenCoords");
}

// The new listener slot is added first so each shift has room. Priorities [5, 3, 3, 1] plus a new
// 3: the 1 moves back, the loop stops at the second 3 because 3 < 3 is false, giving [5, 3, 3, new
// 3, 1].
void WindowBase::addListener(const ListenerHandler& handler, std::int32_t priority)
{
    // Insertion from the back keeps the sequence in descending priority and
    // equal priorities in the order they were added.
    m_listeners.emplace_back();
    std::size_t position = m_listeners.size() - 1;
    while (position > 0 && m_listeners[position - 1].priority < priority) {
        m_listeners[position] = m_listeners[position - 1];
        --position;
    }
    m_listeners[position] = Listener { handler, priority };
}

// Only the first listener with an equal handler goes, so a handler added twice must be removed
// twice; an unknown handler changes nothing.
void WindowBase::removeListener(const ListenerHandler& handler)
{
    for (auto listener = m_listeners.begin(); listener != m_listeners.end(); ++listener) {
        if (listener->handler == handler) {
            m_listeners.erase(listener);
            return;
        }
    }
}

// HideCaret and ShowCaret pair up, so the caret's hide count ends where it began.
void WindowBase::repaint(bool erase)
{
    const HWND window = handle();
    HideCaret(window);
    const BOOL invalidated = InvalidateRect(window, nullptr, erase);
    // The caret comes back even when the repaint failed.
    ShowCaret(window);
    checkUnknownAPI(invalidated, "InvalidateRect", "WindowBase.repaint");
}

// Only the given area is invalidated, and the caret is left as it is.
void WindowBase::repaint(bool erase, const Rectangle& area)
{
    checkUnknownAPI(InvalidateRect(handle(), &area, erase), "InvalidateRect", "WindowBase.repaint");
}

Application& WindowBase::application() const { return m_application; }

WindowBase* WindowBase::parent() const { return m_parent; }

// An acquire load of the atomic handle; after noteDestroyed has seen both destroy messages it
// reads null.
HWND WindowBase::handle() const { return m_handle.load(std::memory_order_acquire); }

DCState& WindowBase::dcState() const { return *m_dcState; }

bool WindowBase::enabled() const { return IsWindowEnabled(handle()) != 0; }

// Answers the requested state, not EnableWindow's report of the previous one.
bool WindowBase::enabled(bool enable)
{
    EnableWindow(handle(), enable);
    return enable;
}

// A zero or negative length is taken as no text.
std::int32_t WindowBase::textLength()
{
    const LRESULT length = sendMessage(WM_GETTEXTLENGTH, 0, 0);
    return length > 0 ? static_cast<std::int32_t>(length) : 0;
}

std::string WindowBase::text()
{
    const std::int32_t length = textLength();
    // One byte more than the announced length for the terminator; a length of 5 gives a buffer of
    // 6, and WM_GETTEXT is told that full size. strnlen then keeps only the characters before the
    // first terminator.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    sendMessage(WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    m_windowText.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return m_windowText;
}

// The text is remembered even without a window, and the setter then returns at once without
// sending.
const std::string& WindowBase::text(const std::string& text)
{
    m_windowText = text;
    if (handle() == nullptr)
        return m_windowText;
    const LRESULT result = sendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_windowText.c_str()));
    // -2 and -1 are answers some controls give WM_SETTEXT: no room for the text, or no text
    // accepted at all.
    if (result == -2)
        throw WindowBaseException("WindowBase.text failed - text too long");
    if (result == -1)
        throw WindowBaseException("WindowBase.text failed - control doesn't accept text");
    return m_windowText;
}

bool WindowBase::visible() const { return IsWindowVisible(handle()) != 0; }

bool WindowBase::visible(bool show)
{
    // ShowWindow's answer, the previous visibility, is not used; the requested state is returned.
    ShowWindow(handle(), show ? SW_SHOW : SW_HIDE);
    return show;
}

// screenRect is in screen coordinates; a child's position is relative to its parent's client area,
// so it is converted there, while a top-level window keeps screen coordinates.
Rectangle WindowBase::sizeAndPosition()
{
    Rectangle rectangle = screenRect();
    if ((style() & WS_CHILD) != 0)
        requiredParent(parent()).toClientCoords(rectangle);
    return rectangle;
}

const Rectangle& WindowBase::sizeAndPosition(const Rectangle& rectangle)
{
    const HWND window = handle();
    // A minimised or maximised window is restored first, so the rectangle is applied to it in its
    // normal state.
    ShowWindow(window, SW_RESTORE);
    checkUnknownAPI(MoveWindow(window, rectangle.left, rectangle.top, rectangle.width(), rectangle.height(), TRUE),
        "MoveWindow", "WindowBase.sizeAndPosition");
    return rectangle;
}

Rectangle WindowBase::screenRect() const
{
    Rectangle rectangle;
    GetWindowRect(handle(), &rectangle);
    return rectangle;
}

// The reverse of the reader: a child's screen rectangle becomes its parent's client coordinates,
// which is what sizeAndPosition expects.
Rectangle WindowBase::screenRect(const Rectangle& rectangle)
{
    Rectangle placed = rectangle;
    if ((style() & WS_CHILD) != 0)
        requiredParent(parent()).toClientCoords(placed);
    sizeAndPosition(placed);
    return placed;
}

Rectangle WindowBase::clientRect() const
{
    Rectangle rectangle;
    GetClientRect(handle(), &rectangle);
    return rectangle;
}

HACCEL WindowBase::accelerators() const { return m_accelerators; }

HACCEL WindowBase::accelerators(HACCEL table)
{
    m_accelerators = table;
    return table;
}

HACCEL WindowBase::accelerators(LPCSTR name)
{
    m_accelerators = LoadAcceleratorsA(application().instance(), name);
    return m_accelerators;
}

HACCEL WindowBase::accelerators(UINT number) { return accelerators(MAKEINTRESOURCEA(number)); }

HACCEL WindowBase::accelerators(const std::string& name) { return accelerators(name.c_str()); }

// Without a window the cached style answers, so a style set before creation reads back as set.
DWORD WindowBase::style()
{
    const HWND window = handle();
    if (window == nullptr)
        return m_styleCache;
    // A window may have no style bits at all; a zero read with the code
    // still zero is that, not a failure.
    SetLastError(0);
    const LONG bits = GetWindowLongA(window, GWL_STYLE);
    checkDefinedAPI(bits, "GetWindowLongA", "WindowBase.style");
    m_styleCache = static_cast<DWORD>(bits);
    checkDefinedAPI(SetWindowPos(window, nullptr, 0, 0, 0, 0, refreshFrameFlags), "SetWindowPos", "WindowBase.style");
    return m_styleCache;
}

// Without a window only the cache changes; translateAccelerators reads this cache to decide
// whether to go on to the parent.
DWORD WindowBase::style(DWORD style)
{
    const HWND window = handle();
    if (window == nullptr) {
        m_styleCache = style;
        return style;
    }
    SetLastError(0);
    // SetWindowLongA answers the previous value, which can be zero, hence the cleared last-error
    // code before it.
    checkDefinedAPI(SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style)), "SetWindowLongA", "WindowBase.style");
    m_styleCache = style;
    checkDefinedAPI(SetWindowPos(window, nullptr, 0, 0, 0, 0, refreshFrameFlags), "SetWindowPos", "WindowBase.style");
    return style;
}

// Unlike style(), reading the extended style does not call SetWindowPos to refresh the frame.
DWORD WindowBase::exStyle()
{
    const HWND window = handle();
    if (window == nullptr)
        return m_exStyleCache;
    // Most windows have no extended style: zero is an ordinary value.
    SetLastError(0);
    const LONG bits = GetWindowLongA(window, GWL_EXSTYLE);
    checkDefinedAPI(bits, "GetWindowLongA", "WindowBase.exStyle");
    m_exStyleCache = static_cast<DWORD>(bits);
    return m_exStyleCache;
}

DWORD WindowBase::exStyle(DWORD exStyle)
{
    const HWND window = handle();
    if (window == nullptr) {
        m_exStyleCache = exStyle;
        return exStyle;
    }
    SetLastError(0);
    checkDefinedAPI(
        SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(exStyle)), "SetWindowLongA", "WindowBase.exStyle");
    m_exStyleCache = exStyle;
    checkDefinedAPI(
        SetWindowPos(window, nullptr, 0, 0, 0, 0, refreshFrameFlags), "SetWindowPos", "WindowBase.exStyle");
    return exStyle;
}

// Dispatch decides; an unhandled message gets the default processing. `target` is the window the
// message is for, which the standard listener compares with this object before noting destruction.
LRESULT WindowBase::processMessage(UINT message, WPARAM wParam, LPARAM lParam, WindowBase& target)
{
    bool handled = false;
    const LRESULT result = dispatch(message, wParam, lParam, target, handled);
    return handled ? result : defaultProcessing(message, wParam, lParam);
}

LRESULT WindowBase::defaultProcessing(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(handle(), message, wParam, lParam);
}

void WindowBase::handleMenuCommand(UINT code, UINT id) { onMenuCommand(code, id); }

void WindowBase::onMenuCommand(UINT, UINT) { }

LRESULT WindowBase::handleControlNotify(UINT code, UINT id, NMHDR* header) { return onControlNotify(code, id, header); }

LRESULT WindowBase::onControlNotify(UINT, UINT, NMHDR*) { return 0; }

bool WindowBase::canClose() { return true; }

void WindowBase::onInitDialog() { }

void WindowBase::onActivate(const ActivationEvent&) { }

void WindowBase::onDeactivate(const ActivationEvent&) { }

void WindowBase::onDestroy() { }

// True when the platform took the message as dialog keyboard input, in which case the loop must
// not dispatch it again.
bool WindowBase::isDialogMessage(MSG* message) { return IsDialogMessageA(handle(), message) != 0; }

// ---- Dispatch -------------------------------------------------------------
// Handlers are copied before they are called, so that a handler may remove
// itself, or change the maps and listeners, while it runs.

LRESULT WindowBase::dispatch(UINT message, WPARAM wParam, LPARAM lParam, WindowBase& target, bool& handled)
{
    // The first message to reach dispatch installs the object's own listeners.
    installPendingListeners();

    // 1. A message handler always consumes its message.
    if (const auto entry = messageHandlers.find(message); entry != messageHandlers.end()) {
        handled = true;
        // The handler is copied, so erasing its map entry during the call does not destroy it
        // while it runs.
        const MessageHandler handler = entry->second;
        return handler(message, wParam, lParam);
    }
    // 2. A message filter decides.
    if (const auto entry = messageFilters.find(message); entry != messageFilters.end()) {
        const ListenerHandler filter = entry->second;
        // A filter may leave `handled` false, and the message then goes on to the listeners.
        const LRESULT result = filter(message, wParam, lParam, target, handled);
        if (handled)
            return result;
    }
    // 3. The listeners, by descending priority, until one consumes it. A
    // listener added or removed meanwhile takes effect from its position on.
    handled = false;
    // The size is read afresh each round, so listeners added or removed during a call change the
    // rest of this pass.
    for (std::size_t position = 0; position < m_listeners.size(); ++position) {
        const ListenerHandler listener = m_listeners[position].handler;
        const LRESULT result = listener(message, wParam, lParam, target, handled);
        if (handled)
            return result;
    }
    // No listener consumed it: 0 with `handled` false, so processMessage returns the default
    // processing's result.
    return 0;
}

LRESULT WindowBase::standardListener(UINT message, WPARAM wParam, LPARAM lParam, WindowBase& target, bool& handled)
{
    handled = false;
    switch (message) {
    case WM_COMMAND: {
        // Handled stays false: the default processing still runs and its
        // result is what the platform receives.
        const UINT id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        // A nonzero lParam is the control's handle: a control notification, routed like WM_NOTIFY
        // but with no header.
        if (lParam != 0)
            return dispatchNotification(code, id, nullptr);
        // From a menu (code 0) or an accelerator (code 1).
        if (const auto entry = menuHandlers.find(id); entry != menuHandlers.end()) {
            const MenuHandler handler = entry->second;
            // The menu handler is told whether the command came from an accelerator (code 1)
            // rather than the menu (code 0).
            handler(code != 0, id);
        } else if (const auto command = commandHandlers.find(id); command != commandHandlers.end()) {
            const CommandHandler handler = command->second;
            handler(code, id);
        } else {
            // Neither map knows the identifier, so the overridable hook gets it.
            handleMenuCommand(code, id);
        }
        return 0;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header == nullptr)
            return 0;
        // Handled, so the notification handler's answer is what the platform receives, not the
        // default processing's.
        handled = true;
        return dispatchNotification(header->code, static_cast<UINT>(header->idFrom), header);
    }
    case WM_ACTIVATE: {
        const ActivationEvent event(*this, message, wParam, lParam);
        if (!m_initialised)
            return 0;
        if (event.isActivating()) {
            // Activation makes this the application's active window before onActivate runs.
            application().activeWindow(this);
            onActivate(event);
        } else {
            onDeactivate(event);
            // Another window may have been activated meanwhile; only this
            // window's own activation ends here.
            if (application().activeWindow() == this)
                application().activeWindow(nullptr);
        }
        return 0;
    }
    // Default processing of WM_CLOSE destroys the window outright; handling it here lets canClose
    // refuse.
    case WM_CLOSE:
        close(IDCLOSE);
        handled = true;
        return 0;
    case WM_DESTROY:
    case WM_NCDESTROY:
        if (message == WM_DESTROY)
            onDestroy();
        // Only the window the message is for notes its destruction, so a message processed on
        // behalf of another object does not mark this one.
        if (&target == this)
            noteDestroyed(message);
        handled = true;
        return 0;
    case WM_QUERYENDSESSION:
        handled = true;
        // A nonzero answer lets the session end; canClose can hold it up.
        return canClose() ? 1 : 0;
    case WM_ENDSESSION:
        // wParam is nonzero only when the session is really ending.
        if (wParam != 0)
            onDestroy();
        handled = true;
        return 0;
    default:
        return 0;
    }
}

// Order: a notification handler for the identifier, then, only for a WM_COMMAND notification
// without a header, a command handler, and last the overridable hook. A button with identifier 42
// reaches notifyHandlers[42] first.
LRESULT WindowBase::dispatchNotification(UINT code, UINT id, NMHDR* header)
{
    if (const auto entry = notifyHandlers.find(id); entry != notifyHandlers.end()) {
        const NotificationHandler handler = entry->second;
        return handler(code, id, header);
    }
    if (header == nullptr) {
        if (const auto entry = commandHandlers.find(id); entry != commandHandlers.end()) {
            const CommandHandler handler = entry->second;
            handler(code, id);
            return 0;
        }
    }
    return handleControlNotify(code, id, header);
}

// Both messages must be seen, in either order: WM_DESTROY sets one flag and returns here,
// WM_NCDESTROY sets the other and carries on.
void WindowBase::noteDestroyed(UINT message)
{
    require(message == WM_DESTROY || message == WM_NCDESTROY, "destruction is noted for WM_DESTROY or WM_NCDESTROY");
    if (message == WM_DESTROY)
        m_destroySeen = true;
    else
        m_ncDestroySeen = true;
    if (!m_destroySeen || !m_ncDestroySeen)
        return;

    // The lock keeps lookups of other threads' windows consistent while the
    // entry goes.
    bool lastWindowGone = false;
    {
        Registry& shared = registry();
        std::scoped_lock guard(shared.lock);
        // The handle is still set here; it is cleared only after the entry is gone, as the lookup
        // needs it.
        const auto entry = shared.windows.find(handle());
        if (entry != shared.windows.end() && entry->second == this) {
            shared.windows.erase(entry);
            // Only the call that erased the entry can find the registry empty, so the quit is
            // posted once, when the last registered window goes.
            lastWindowGone = shared.windows.empty();
        }
    }
    releaseMenuBar();
    // From here handle() is null: sendMessage raises, and the style accessors answer from their
    // caches.
    m_handle = nullptr;
    if (application().activeWindow() == this)
        application().activeWindow(nullptr);
    if (lastWindowGone)
        PostQuitMessage(0);
}

// ---- Registry -------------------------------------------------------------

WindowBase* lookupWindow(HWND handle) noexcept
{
    // A handle already mapped is answered at once. An unknown handle claims the pending object, as
    // the platform sends messages during window creation before the creating call has returned the
    // handle.
    Registry& shared = registry();
    std::scoped_lock guard(shared.lock);
    if (const auto entry = shared.windows.find(handle); entry != shared.windows.end())
        return entry->second;
    // A null handle, no pending object, or a pending object of another thread: nothing is claimed.
    if (handle == nullptr || shared.pending == nullptr || shared.pendingThread != std::this_thread::get_id())
        return nullptr;
    WindowBase* window = shared.pending;
    // Pending is cleared before binding, so a second new handle, such as a window created while
    // handling a creation message, is not bound to the same object.
    shared.pending = nullptr;
    shared.windows.emplace(handle, window);
    window->bind(handle);
    return window;
}

// Unlike lookupWindow, this never claims the pending object.
WindowBase* registeredWindow(HWND handle) noexcept
{
    Registry& shared = registry();
    std::scoped_lock guard(shared.lock);
    const auto entry = shared.windows.find(handle);
    return entry != shared.windows.end() ? entry->second : nullptr;
}

std::size_t registeredWindowCount() noexcept
{
    Registry& shared = registry();
    std::scoped_lock guard(shared.lock);
    return shared.windows.size();
}

// Set just before a window is created; the thread is recorded so only its messages claim the
// object.
void pendingWindow(WindowBase* window) noexcept
{
    Registry& shared = registry();
    std::scoped_lock guard(shared.lock);
    shared.pending = window;
    shared.pendingThread = std::this_thread::get_id();
}

WindowBase* pendingWindow() noexcept
{
    Registry& shared = registry();
    std::scoped_lock guard(shared.lock);
    return shared.pending;
}

// Withdraws only if the object is still pending, so a creation that fails before any message
// leaves no object waiting for a handle.
void withdrawPendingWindow(const WindowBase* window) noexcept
{
    Registry& shared = registry();
    std::scoped_lock guard(shared.lock);
    if (shared.pending == window)
        shared.pending = nullptr;
}

// Exceptions do not cross back into the platform: any failure in processing is caught, shown
// through recover, and the message answered with 0.
LRESULT CALLBACK windowProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowBase* window = lookupWindow(handle);
    if (window == nullptr)
        return unclaimedMessage(handle, message, wParam, lParam);
    try {
        return window->processMessage(message, wParam, lParam, *window);
    } catch (const std::exception& failure) {
        return recover(*window, failure.what());
    } catch (...) {
        return recover(*window, "Unidentified exception");
    }
}

// Starts at the first registered window at or above the message's target, then tries each window's
// table, going on to the parent only while the window is a child.
bool translateAccelerators(MSG* message)
{
    // No lock is held while the table is translated: the translation sends
    // the command, and its handlers run, before it returns.
    HWND handle = message->hwnd;
    WindowBase* window = registeredWindow(handle);
    while (window == nullptr && handle != nullptr) {
        handle = GetParent(handle);
        window = registeredWindow(handle);
    }
    while (window != nullptr) {
        const HACCEL table = window->accelerators();
        // A nonzero answer means the table translated the message and sent the command, so the
        // caller must not translate or dispatch it again.
        if (table != nullptr && TranslateAcceleratorA(window->handle(), table, message) != 0)
            return true;
        // The remembered style, not the platform's: a child is known as one
        // from what its object was told.
        if ((window->m_styleCache & WS_CHILD) == 0)
            return false;
        // The object's parent, not the platform's, is followed upward.
        window = window->parent();
    }
    return false;
}

}

// ---- Window classes -------------------------------------------------------

namespace wivel {
namespace {

// Atomic so classes built on different threads get distinct numbers; the first class is named
// "WIVELWindow1".
std::atomic<std::uint32_t> classNumbers { 0 };

// What registered classes were given, kept after their builders are gone.
// Registrations last until the program ends, so this is never destroyed:
// releasing at exit could come after the platform's own tables are gone.
struct KeptClassObjects {
    std::mutex lock;
    std::vector<std::shared_ptr<void>> objects;
};

KeptClassObjects& keptClassObjects()
{
    static KeptClassObjects* const kept = new KeptClassObjects;
    return *kept;
}

}

WindowClass::WindowClass(Application& application)
    : m_application(application)
    , m_className("WIVELWindow" + std::to_string(++classNumbers))
{
    // RegisterClassExA needs the record's size set.
    classRecord.cbSize = sizeof(WNDCLASSEXA);
    // Each window keeps its own device context, as its object keeps the
    // record of what is selected into it.
    classRecord.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    classRecord.lpfnWndProc = windowProcedure;
    classRecord.cbClsExtra = 0;
    classRecord.cbWndExtra = 0;
    classRecord.hInstance = application.instance();
    classRecord.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    classRecord.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The platform's convention for a system colour as background: its index plus one.
    classRecord.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    classRecord.lpszMenuName = nullptr;
    // The record points into m_className, so the name stays valid while this object lives;
    // className() resets the pointer whenever it replaces the string.
    classRecord.lpszClassName = m_className.c_str();
    classRecord.hIconSm = nullptr;
}

// A registered class may go on using its images after this object ends, so their objects are kept
// for the rest of the program; an unregistered class simply lets them go.
WindowClass::~WindowClass()
{
    if (!m_registered)
        return;
    try {
        KeptClassObjects& kept = keptClassObjects();
        std::scoped_lock guard(kept.lock);
        // Converting to shared_ptr<void> keeps each object's own deleter; empty pointers are
        // skipped.
        for (std::shared_ptr<void> object : { std::shared_ptr<void>(m_background), std::shared_ptr<void>(m_icon),
                 std::shared_ptr<void>(m_smallIcon), std::shared_ptr<void>(m_cursor) }) {
            if (object)
                kept.objects.push_back(std::move(object));
        }
    } catch (...) {
        // Without room to keep them the objects go; the class then shows
        // defaults where they were used.
    }
}

// Every setter checks this; the platform copies the record at registration, so later changes to it
// would not reach the class.
void WindowClass::requireOpen() const { require(!m_registered, "a window class is changed only before it is registered"); }

// The three image properties share their rules: an object given is kept and
// its handle used; a handle given drops the kept object; the reader wraps a
// handle that has no object yet, without owning it.
namespace {

// The wrapper is stored, so later reads return the same object.
template<typename Image, typename Handle>
std::shared_ptr<Image> keptOrWrapped(std::shared_ptr<Image>& kept, Handle handle)
{
    if (!kept && handle != nullptr)
        kept = std::make_shared<Image>(handle, false);
    return kept;
}

template<typename Image, typename Handle>
void keepImage(std::shared_ptr<Image>& kept, Handle& field, std::shared_ptr<Image> image)
{
    // A null image is refused outright rather than clearing the field.
    require(image != nullptr, "an image given to a window class as an object is one");
    field = image->handle();
    kept = std::move(image);
}

template<typename Image, typename Handle>
void useHandle(std::shared_ptr<Image>& kept, Handle& field, Handle handle)
{
    // Dropping the kept object may release its image.
    kept.reset();
    field = handle;
}

}

// Reading is refused after registration too.
std::shared_ptr<Icon> WindowClass::icon()
{
    requireOpen();
    return keptOrWrapped(m_icon, classRecord.hIcon);
}

void WindowClass::icon(std::shared_ptr<Icon> icon)
{
    requireOpen();
    keepImage(m_icon, classRecord.hIcon, std::move(icon));
}

void WindowClass::icon(HICON handle)
{
    requireOpen();
    useHandle(m_icon, classRecord.hIcon, handle);
}

void WindowClass::icon(UINT number) { loadIcon(MAKEINTRESOURCEA(number)); }

void WindowClass::icon(const std::string& name) { loadIcon(name.c_str()); }

// The loaded handle is stored before it is checked. Storing may release a
// kept object, which calls the platform, so the load's code is put back for
// the check.
void WindowClass::loadIcon(LPCSTR name)
{
    const HICON loaded = LoadIconA(classRecord.hInstance, name);
    const DWORD code = GetLastError();
    icon(loaded);
    SetLastError(code);
    checkDefinedAPI(classRecord.hIcon, "LoadIconA", "WindowClass.icon");
}

std::shared_ptr<Icon> WindowClass::smallIcon()
{
    requireOpen();
    return keptOrWrapped(m_smallIcon, classRecord.hIconSm);
}

void WindowClass::smallIcon(std::shared_ptr<Icon> icon)
{
    requireOpen();
    keepImage(m_smallIcon, classRecord.hIconSm, std::move(icon));
}

void WindowClass::smallIcon(HICON handle)
{
    requireOpen();
    useHandle(m_smallIcon, classRecord.hIconSm, handle);
}

void WindowClass::smallIcon(UINT number) { loadSmallIcon(MAKEINTRESOURCEA(number)); }

void WindowClass::smallIcon(const std::string& name) { loadSmallIcon(name.c_str()); }

void WindowClass::loadSmallIcon(LPCSTR name)
{
    // LR_SHARED images belong to the system; the size is the platform's small-icon size.
    smallIcon(static_cast<HICON>(LoadImageA(classRecord.hInstance, name, IMAGE_ICON,
        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED)));
    checkUnknownAPI(classRecord.hIconSm, "LoadImageA", "WindowClass.smallIcon");
}

std::shared_ptr<MouseCursor> WindowClass::mouseCursor()
{
    requireOpen();
    return keptOrWrapped(m_cursor, classRecord.hCursor);
}

void WindowClass::mouseCursor(std::shared_ptr<MouseCursor> cursor)
{
    requireOpen();
    keepImage(m_cursor, classRecord.hCursor, std::move(cursor));
}

void WindowClass::mouseCursor(HCURSOR handle)
{
    requireOpen();
    useHandle(m_cursor, classRecord.hCursor, handle);
}

void WindowClass::mouseCursor(UINT number) { loadCursor(MAKEINTRESOURCEA(number)); }

void WindowClass::mouseCursor(const std::string& name) { loadCursor(name.c_str()); }

void WindowClass::loadCursor(LPCSTR name)
{
    const HCURSOR loaded = LoadCursorA(classRecord.hInstance, name);
    const DWORD code = GetLastError();
    mouseCursor(loaded);
    SetLastError(code);
    checkDefinedAPI(classRecord.hCursor, "LoadCursorA", "WindowClass.mouseCursor");
}

// nullptr matches both the object and handle overloads; this one settles it as a null handle,
// which also drops any kept cursor object.
void WindowClass::mouseCursor(std::nullptr_t) { mouseCursor(HCURSOR {}); }

HCURSOR WindowClass::cursorHandle() const { return classRecord.hCursor; }

// These write the record only; the kept cursor object is left as it is.
void WindowClass::cursorHandle(HCURSOR handle)
{
    requireOpen();
    classRecord.hCursor = handle;
}

void WindowClass::cursorHandle(UINT number)
{
    requireOpen();
    classRecord.hCursor = LoadCursorA(classRecord.hInstance, MAKEINTRESOURCEA(number));
}

void WindowClass::cursorHandle(const std::string& name)
{
    requireOpen();
    classRecord.hCursor = LoadCursorA(classRecord.hInstance, name.c_str());
}

HBRUSH WindowClass::background() const { return classRecord.hbrBackground; }

void WindowClass::background(HBRUSH handle)
{
    requireOpen();
    m_background.reset();
    classRecord.hbrBackground = handle;
}

// COLOR_WINDOW becomes COLOR_WINDOW + 1, and, as with any handle, the kept brush object is
// dropped.
void WindowClass::background(int systemColour)
{
    // The platform's convention: a system colour is given as its index + 1.
    background(reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(systemColour) + 1));
}

void WindowClass::background(std::shared_ptr<Brush> brush)
{
    requireOpen();
    require(brush != nullptr, "a class background given as a brush is one");
    classRecord.hbrBackground = static_cast<HBRUSH>(brush->handle());
    m_background = std::move(brush);
}

// A new brush for the colour, kept in m_background; after registration the destructor hands it to
// the kept objects.
void WindowClass::background(Colour colour)
{
    requireOpen();
    background(std::make_shared<Brush>(colour));
}

LPCSTR WindowClass::menuName() const { return classRecord.lpszMenuName; }

// The pointer is stored as given, so a name given this way must outlive registration; the string
// overload below copies into m_menuName.
void WindowClass::menuName(LPCSTR name)
{
    requireOpen();
    classRecord.lpszMenuName = name;
}

void WindowClass::menuName(UINT number) { menuName(MAKEINTRESOURCEA(number)); }

void WindowClass::menuName(const std::string& name)
{
    requireOpen();
    m_menuName = name;
    classRecord.lpszMenuName = m_menuName.c_str();
}

// Names below the resource range are atoms: an atom 49200 reads as "#49200".
std::string WindowClass::className() const
{
    const LPCSTR name = classRecord.lpszClassName;
    if (name == nullptr)
        return {};
    // A class named by atom, written straight into the record.
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

void WindowClass::className(const std::string& name)
{
    requireOpen();
    m_className = name;
    classRecord.lpszClassName = m_className.c_str();
}

// Registering twice does nothing; m_registered is set only after the check, so a failed
// registration leaves the class open to changes and another try.
void WindowClass::registerClass()
{
    if (m_registered)
        return;
    checkDefinedAPI(RegisterClassExA(&classRecord), "RegisterClassExA", "WindowClass.register");
    m_registered = true;
}

}
