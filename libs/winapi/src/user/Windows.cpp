// Windows: creation and destruction with the platform's message order, the
// parent, owner and sibling relations, window values (GetWindowLongA and
// friends), window texts, and enumeration.
#include "core/Faults.h"
#include "user/Dialogs.h"
#include "user/Display.h"
#include "user/State.h"

#include <cstring>

namespace winapi::user {
namespace {

// The platform's default quota of window handles for one process.
constexpr std::size_t maxWindows = 10000;

// Each call moves the next default position 26 pixels down and right, over ten steps: the first
// window goes to (26, 26), the tenth to (260, 260), and the eleventh starts again at (26, 26). The
// counter is shared by every caller.
POINT nextDefaultPosition()
{
    // Cascade new default-placed windows from the screen's corner.
    static int step = 0;
    const int offset = 26 * (step++ % 10);
    return { 26 + offset, 26 + offset };
}

// WM_PARENTNOTIFY climbs the chain of child windows. For a button in a child dialog of a top-level
// window, the dialog and then the top-level window are told. The climb stops before the parent of
// the first window that has WS_EX_NOPARENTNOTIFY, and it stops at the first window that is not a
// child. Every message carries the event and the original window's id.
void sendParentNotify(HWND handle, WORD event)
{
    // The targets are collected under the lock and sent after it is released, so that the parents'
    // procedures can call back into these functions.
    std::vector<std::pair<HWND, WPARAM>> targets;
    {
        core::LockGuard guard(system().lock);
        Window* w = findWindow(handle);
        if (!w)
            return;
        const WPARAM wParam = MAKEWPARAM(event, static_cast<WORD>(w->id));
        for (Window* c = w; isChildWindow(*c) && !(c->exStyle & WS_EX_NOPARENTNOTIFY); c = c->parent)
            targets.emplace_back(c->parent->handle, wParam);
    }
    for (const auto& [parent, wParam] : targets)
        SendMessageA(parent, WM_PARENTNOTIFY, wParam, reinterpret_cast<LPARAM>(handle));
}

// Parents come before their children, and children come in the order of their list. destroyWindow
// sends WM_DESTROY in this order.
void collectPreorder(Window* w, std::vector<HWND>& out)
{
    out.push_back(w->handle);
    for (Window* child : w->children)
        collectPreorder(child, out);
}

// Children come before their parent, so WM_NCDESTROY and the release reach the deepest windows
// first and a parent is released last.
void collectPostorder(Window* w, std::vector<HWND>& out)
{
    for (Window* child : w->children)
        collectPostorder(child, out);
    out.push_back(w->handle);
}

// The window leaves the tree and the table; its handle goes stale.
void releaseWindow(HWND handle)
{
    // The menu and the dialog font are freed after the lock is released, because DestroyMenu and
    // DeleteObject are called outside it.
    HMENU menu = nullptr;
    std::shared_ptr<Window> keep;
    {
        core::LockGuard guard(system().lock);
        Window* w = findWindow(handle);
        if (!w)
            return;
        // This shared pointer keeps the window object, and its dialog state, alive after the table
        // drops its entry. The font check at the end depends on it.
        keep = sharedWindow(handle);
        w->phase = Window::Phase::Gone;
        procedureChanged();
        removeFromDisplay(w);
        // Only a top-level window's menu field holds a menu. For a child window the same creation
        // argument became its id.
        if (!isChildWindow(*w))
            menu = w->menu;
        // The children are iterated over a copy because their parent links are cut. In the
        // postorder release they are normally gone already, so the list is usually empty by now.
        for (Window* child : std::vector<Window*>(w->children))
            child->parent = nullptr;
        w->children.clear();
        unlink(w);
        w->parent = nullptr;
        w->owner = nullptr;
        // Every window that this one owned loses its owner, so that no window keeps a pointer to
        // the freed object.
        system().windows.forEach([&](std::uint32_t, const WindowEntry& entry) {
            if (entry.window->owner == w)
                entry.window->owner = nullptr;
        });
        forgetWindowInQueues(handle);
        w->surface.reset();
        // This undoes the count that enterWindow adds when the window joins the class.
        --w->windowClass->windows;
        system().windows.remove(handle);
    }
    if (menu)
        DestroyMenu(menu);
    if (keep->dialog && keep->dialog->ownsFont && keep->dialog->templateFont)
        DeleteObject(keep->dialog->templateFont);
}

// Calls back for each window that still exists, until the callback says stop.
BOOL callEach(const std::vector<HWND>& handles, WNDENUMPROC callback, LPARAM parameter)
{
    // A callback may destroy windows that are still to come, so each handle is checked again just
    // before its call. A callback that returns 0 ends the walk, and the walk then returns FALSE.
    for (HWND handle : handles) {
        if (IsWindow(handle) && !callback(handle, parameter))
            return FALSE;
    }
    return TRUE;
}

BOOL destroyWindow(HWND handle)
{
    std::vector<HWND> owned;
    bool child;
    bool visible;
    {
        LockedWindow w(handle);
        if (!w)
            return FALSE;
        if (isDesktop(w)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // The call is re-entrant. A DestroyWindow made from inside WM_DESTROY, or on a descendant
        // already marked, returns TRUE and does nothing more. The outer call finishes the work.
        if (w->phase == Window::Phase::Destroying)
            return TRUE;
        w->phase = Window::Phase::Destroying;
        child = isChildWindow(*w);
        visible = w->style & WS_VISIBLE;
        // Owned windows are collected under the lock and destroyed after it is released, because
        // each destruction sends messages of its own.
        system().windows.forEach([&](std::uint32_t value, const WindowEntry& entry) {
            if (entry.window->owner == w)
                owned.push_back(toHwnd(value));
        });
    }
    if (child)
        sendParentNotify(handle, WM_DESTROY);
    for (HWND window : owned)
        DestroyWindow(window);
    // A visible window is hidden first, so that the screen and the activation no longer count it
    // before its messages go out.
    if (visible)
        setWindowPosition(handle, nullptr, 0, 0, 0, 0,
            SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    activateOtherThan(handle);

    HWND newFocus = nullptr;
    bool moveFocus = false;
    {
        core::LockGuard guard(system().lock);
        Window* w = findWindow(handle);
        ThreadQueue& queue = currentQueue();
        Window* focus = findWindow(queue.input.focus);
        // Focus moves only when a child window is destroyed while it, or one of its descendants,
        // holds the focus. The focus then goes to the destroyed window's parent.
        if (w && child && focus && (focus == w || isDescendant(w, focus))) {
            moveFocus = true;
            newFocus = w->parent ? w->parent->handle : nullptr;
        }
        // Capture and caret are dropped if they belong to the window or to any of its descendants.
        // This is decided on the calling thread's queue only.
        if (w && queue.input.capture) {
            Window* capture = findWindow(queue.input.capture);
            if (capture == w || isDescendant(w, capture))
                queue.input.capture = nullptr;
        }
        if (w && queue.input.caret.owner) {
            Window* owner = findWindow(queue.input.caret.owner);
            if (owner == w || isDescendant(w, owner))
                queue.input.caret = Caret {};
        }
    }
    if (moveFocus)
        SetFocus(newFocus);

    std::vector<HWND> order;
    {
        core::LockGuard guard(system().lock);
        // The whole subtree is marked Destroying before any WM_DESTROY, so that a handler that
        // destroys a descendant takes the early return above.
        if (Window* w = findWindow(handle)) {
            collectPreorder(w, order);
            for (HWND h : order) {
                if (Window* d = findWindow(h))
                    d->phase = Window::Phase::Destroying;
            }
        }
    }
    for (HWND window : order)
        SendMessageA(window, WM_DESTROY, 0, 0);

    order.clear();
    {
        core::LockGuard guard(system().lock);
        // The tree is collected again because WM_DESTROY handlers may have moved or destroyed
        // windows in the meantime.
        if (Window* w = findWindow(handle))
            collectPostorder(w, order);
    }
    for (HWND window : order) {
        SendMessageA(window, WM_NCDESTROY, 0, 0);
        releaseWindow(window);
    }
    return TRUE;
}

// Window values by index: the negative GWL_ indices, the dialog values of
// dialog windows, or extra bytes. `size` is 4 for the LONG calls and the
// pointer size for the LONG_PTR ones.
bool readWindowValue(const Window& w, int index, std::size_t size, LONG_PTR& value) REQUIRES(system().lock)
{
    // `narrow` chooses the LONG forms. In those forms a window procedure is exchanged for a 32-bit
    // value through procedureToLong, and CallWindowProcA turns that value back into a procedure.
    const bool narrow = size == sizeof(LONG);
    switch (index) {
    case GWL_WNDPROC:
        value = narrow ? procedureToLong(reinterpret_cast<const void*>(w.procedure))
                       : reinterpret_cast<LONG_PTR>(w.procedure);
        return true;
    case GWL_HINSTANCE: value = reinterpret_cast<LONG_PTR>(w.instance); return true;
    case GWL_HWNDPARENT:
        // For a child, GWL_HWNDPARENT is its parent. For a top-level window it is its owner, or
        // null.
        value = reinterpret_cast<LONG_PTR>(isChildWindow(w) ? w.parent->handle : w.owner ? w.owner->handle : nullptr);
        return true;
    case GWL_ID:
        // GWL_ID is the id of a child and the menu of a top-level window, because the creation
        // argument is stored in one field or the other.
        value = isChildWindow(w) ? static_cast<LONG_PTR>(w.id) : reinterpret_cast<LONG_PTR>(w.menu);
        return true;
    // The style is cast to LONG first, so a style with the top bit set is sign-extended in the
    // LONG_PTR result.
    case GWL_STYLE: value = static_cast<LONG>(w.style); return true;
    case GWL_EXSTYLE: value = static_cast<LONG>(w.exStyle); return true;
    case GWL_USERDATA: value = w.userData; return true;
    default: break;
    }
    // A dialog window maps three offsets onto its dialog state: 0 is the message result, one slot
    // is the dialog procedure, and two slots are the user value. With LONG_PTR on 64-bit builds
    // those offsets are 0, 8 and 16. With LONG they are 0, 4 and 8.
    if (w.dialog && index >= 0) {
        const std::size_t slot = narrow ? sizeof(LONG) : sizeof(LONG_PTR);
        if (index == 0) {
            value = w.dialog->messageResult;
            return true;
        }
        if (static_cast<std::size_t>(index) == slot) {
            value = narrow ? procedureToLong(reinterpret_cast<const void*>(w.dialog->procedure))
                           : reinterpret_cast<LONG_PTR>(w.dialog->procedure);
            return true;
        }
        if (static_cast<std::size_t>(index) == 2 * slot) {
            value = w.dialog->user;
            return true;
        }
    }
    // The extra bytes must hold the whole value. With 8 extra bytes and a size of 4, index 4 fits
    // (4 + 4 ≤ 8) and index 6 is refused.
    if (index < 0 || static_cast<std::size_t>(index) + size > w.extra.size())
        return false;
    value = 0;
    if (narrow) {
        LONG narrowValue = 0;
        std::memcpy(&narrowValue, w.extra.data() + index, sizeof narrowValue);
        // A narrow value is widened with its sign.
        value = narrowValue;
    } else {
        std::memcpy(&value, w.extra.data() + index, size);
    }
    return true;
}

// This has no range check of its own. setWindowValue always reads the same index and size first,
// and that read has already refused any index that falls outside the extra bytes.
bool writeWindowValue(Window& w, int index, std::size_t size, LONG_PTR value) REQUIRES(system().lock)
{
    const bool narrow = size == sizeof(LONG);
    switch (index) {
    case GWL_WNDPROC:
        w.procedure = narrow ? reinterpret_cast<WNDPROC>(const_cast<void*>(procedureFromLong(static_cast<LONG>(value))))
                             : reinterpret_cast<WNDPROC>(value);
        procedureChanged();
        return true;
    case GWL_HINSTANCE: w.instance = reinterpret_cast<HINSTANCE>(value); return true;
    case GWL_HWNDPARENT:
        // Setting GWL_HWNDPARENT on a child changes nothing and still reports success. For a
        // top-level window the owner becomes the top-level window of the handle given. The desktop
        // or an unknown handle clears the owner.
        if (!isChildWindow(w)) {
            Window* owner = findWindow(reinterpret_cast<HWND>(value));
            w.owner = owner && !isDesktop(owner) ? topLevelOf(owner) : nullptr;
        }
        return true;
    case GWL_ID:
        if (isChildWindow(w))
            w.id = static_cast<UINT_PTR>(value);
        else
            w.menu = reinterpret_cast<HMENU>(value);
        return true;
    case GWL_STYLE:
        w.style = static_cast<DWORD>(value);
        // A style change can change what is visible, so pending paints are looked at again.
        paintsMayBeDue();
        return true;
    case GWL_EXSTYLE: w.exStyle = static_cast<DWORD>(value); return true;
    case GWL_USERDATA: w.userData = value; return true;
    default: break;
    }
    if (w.dialog && index >= 0) {
        const std::size_t slot = narrow ? sizeof(LONG) : sizeof(LONG_PTR);
        if (index == 0) {
            w.dialog->messageResult = value;
            return true;
        }
        if (static_cast<std::size_t>(index) == slot) {
            w.dialog->procedure = narrow ? reinterpret_cast<DLGPROC>(const_cast<void*>(procedureFromLong(static_cast<LONG>(value))))
                                         : reinterpret_cast<DLGPROC>(value);
            return true;
        }
        if (static_cast<std::size_t>(index) == 2 * slot) {
            w.dialog->user = value;
            return true;
        }
    }
    if (narrow) {
        const LONG narrowValue = static_cast<LONG>(value);
        std::memcpy(w.extra.data() + index, &narrowValue, sizeof narrowValue);
    } else {
        std::memcpy(w.extra.data() + index, &value, size);
    }
    return true;
}

LONG_PTR getWindowValue(HWND window, int index, std::size_t size)
{
    LockedWindow w(window);
    if (!w)
        return 0;
    LONG_PTR value = 0;
    // A failed read also returns 0, which is a valid value too. Only the last error,
    // ERROR_INVALID_INDEX, tells the two apart.
    if (!readWindowValue(*w, index, size, value)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return value;
}

LONG_PTR setWindowValue(HWND window, int index, std::size_t size, LONG_PTR value, const char* operation)
{
    if (winapi::injectedFailure(operation))
        return 0;
    LONG_PTR previous = 0;
    {
        LockedWindow w(window, Reach::DesktopDenied);
        if (!w)
            return 0;
        // The read serves two purposes: it gives the previous value to return, and it checks the
        // index before anything is written.
        if (!readWindowValue(*w, index, size, previous)) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        // Only GWL_STYLE and GWL_EXSTYLE are announced. Every other index is written at once while
        // the window is still held.
        if (index != GWL_STYLE && index != GWL_EXSTYLE) {
            writeWindowValue(*w, index, size, value);
            return previous;
        }
    }
    // Style changes are announced before and after; the window may change
    // the new style while it is announced.
    STYLESTRUCT change { static_cast<DWORD>(previous), static_cast<DWORD>(value) };
    // WM_STYLECHANGING goes out without the lock held, and its handler may rewrite styleNew. The
    // window is looked up again afterwards because the handler may have destroyed it. In that case
    // nothing is written and 0 is returned.
    SendMessageA(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    {
        LockedWindow w(window);
        if (!w)
            return 0;
        writeWindowValue(*w, index, size, static_cast<LONG>(change.styleNew));
    }
    // WM_STYLECHANGED reports the style that was actually stored, as the announcement's handler
    // may have changed it.
    SendMessageA(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    return previous;
}

}

namespace {

// What the steps of a window's creation share.
struct Creation {
    DWORD exStyle;
    LPCSTR className;
    LPCSTR windowName;
    DWORD style;
    int x;
    int y;
    int cx;
    int cy;
    HWND parent;
    HMENU menu;
    HINSTANCE instance;
    LPVOID parameter;
    // The dialog state is moved into the window by enterWindow, so this is empty afterwards.
    std::unique_ptr<DialogState> dialog;
    // As asked, before showing takes them out of the style.
    bool child { false };
    bool wantsVisible { false };
    DWORD placement { 0 };
    // The handle is set once enterWindow has put the window in the table. Every later step finds
    // the window again through it.
    HWND handle { nullptr };
    bool sendMinMax { false };
    bool loadClassMenu { false };
    // This points either at an integer resource name or into classMenuName. The name is copied
    // here so that the pointer is still valid after the class is read and the lock is released.
    LPCSTR classMenu { nullptr };
    std::string classMenuName {};
};

// The styles a window always gets: an overlapped window has a caption and
// clips its siblings, a dialog or thick frame has the raised edge.
// Visibility and placement come last, by showing the made window.
void settleStyles(Creation& c)
{
    // For WS_OVERLAPPEDWINDOW | WS_VISIBLE, wantsVisible becomes true, WS_VISIBLE is cleared from
    // the style, and a caption and WS_CLIPSIBLINGS are added. The window is created hidden and
    // shown last.
    c.child = c.style & WS_CHILD;
    c.wantsVisible = c.style & WS_VISIBLE;
    c.placement = c.style & (WS_MINIMIZE | WS_MAXIMIZE);
    if (!(c.style & (WS_CHILD | WS_POPUP)))
        c.style |= WS_CAPTION | WS_CLIPSIBLINGS;
    if ((c.exStyle & WS_EX_DLGMODALFRAME) || (c.style & (WS_DLGFRAME | WS_THICKFRAME)))
        c.exStyle |= WS_EX_WINDOWEDGE;
    c.style &= ~static_cast<DWORD>(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
}

// Lock held. A child's parent; a top-level window's parent is the desktop
// and its owner the top-level window of the handle given, if any.
bool findParentAndOwner(const Creation& c, Window*& parentWindow, Window*& owner) REQUIRES(system().lock)
{
    // Every top-level window is linked under the desktop. The parent handle given for a top-level
    // window names its owner, never its parent.
    parentWindow = system().desktop.get();
    owner = nullptr;
    if (c.child) {
        if (!c.parent) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return false;
        }
        // A child cannot be created under a window that is being destroyed.
        parentWindow = windowOrError(c.parent, Reach::NotDestroying);
        return parentWindow != nullptr;
    }
    if (c.parent) {
        Window* given = windowOrError(c.parent);
        if (!given)
            return false;
        // An owner is always a top-level window. A child handle given as owner is replaced by its
        // top-level window, and the desktop means no owner.
        owner = isDesktop(given) ? nullptr : topLevelOf(given);
    }
    return true;
}

// CW_USEDEFAULT places and sizes overlapped windows; elsewhere it means
// zero.
void applyDefaultPlacement(Creation& c)
{
    // Only a CW_USEDEFAULT x chooses the position, and it sets y as well. Only a CW_USEDEFAULT cx
    // chooses the size, and it sets cy as well. On a 1024×768 screen the default size is 768×576.
    const bool overlapped = !(c.style & (WS_CHILD | WS_POPUP));
    if (c.x == CW_USEDEFAULT) {
        if (overlapped) {
            const POINT p = nextDefaultPosition();
            c.x = p.x;
            c.y = p.y;
        } else {
            c.x = c.y = 0;
        }
    }
    if (c.cx == CW_USEDEFAULT) {
        if (overlapped) {
            c.cx = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
            c.cy = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
        } else {
            c.cx = c.cy = 0;
        }
    }
    // Negative sizes become zero, so the rectangle is never inverted.
    c.cx = std::max(0, c.cx);
    c.cy = std::max(0, c.cy);
}

// Lock held. The window object, in the handle table and the tree, still
// being created.
bool enterWindow(Creation& c, const std::shared_ptr<WindowClass>& windowClass, Window* parentWindow, Window* owner)
    REQUIRES(system().lock)
{
    auto w = std::make_shared<Window>();
    w->windowClass = windowClass;
    w->queue = currentQueuePointer();
    w->style = c.style;
    w->exStyle = c.exStyle;
    w->procedure = windowClass->procedure;
    w->instance = c.instance;
    if (c.child)
        w->id = reinterpret_cast<UINT_PTR>(c.menu);
    else
        w->menu = c.menu;
    // The class's extra bytes start at zero.
    w->extra.assign(static_cast<std::size_t>(windowClass->windowExtra), 0);
    w->dialog = std::move(c.dialog);
    w->owner = owner;
    w->rect = { c.x, c.y, c.x + c.cx, c.y + c.cy };
    // The client area and the restored rectangle begin equal to the window rectangle.
    // WM_GETMINMAXINFO and WM_NCCALCSIZE change them later.
    w->client = w->rect;
    w->normal = w->rect;
    const std::uint32_t value = system().windows.insert(std::make_unique<WindowEntry>(WindowEntry { w }));
    // A value of 0 from the table means no handle could be given.
    if (value == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    c.handle = toHwnd(value);
    w->handle = c.handle;
    // Children join their siblings at the bottom, so that creation order
    // is the order of GW_HWNDNEXT (and of a dialog's tab stops).
    linkChild(parentWindow, w.get(), c.child ? HWND_BOTTOM : HWND_TOP);
    // releaseWindow decrements this count.
    ++windowClass->windows;
    return true;
}

// No lock held. The class, the parent and the handle quota allow the
// window; it is made, and what the messages to come need is noted.
bool makeWindow(Creation& c)
{
    // The class lookup, the parent and owner check, the quota check and the table entry all happen
    // under one lock. Nothing is sent from inside it.
    core::LockGuard guard(system().lock);
    const std::shared_ptr<WindowClass> windowClass = findClass(c.className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return false;
    }
    Window* parentWindow;
    Window* owner;
    if (!findParentAndOwner(c, parentWindow, owner))
        return false;
    if (system().windows.size() >= maxWindows) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    applyDefaultPlacement(c);
    if (!enterWindow(c, windowClass, parentWindow, owner))
        return false;
    // WM_GETMINMAXINFO goes to windows with a thick frame and to overlapped windows.
    c.sendMinMax = (c.style & WS_THICKFRAME) || !(c.style & (WS_CHILD | WS_POPUP));
    // The class menu is used only by a top-level window that was given no menu, and only when the
    // class names a menu by id or by string.
    if (!c.child && !c.menu && (windowClass->menuId || !windowClass->menuName.empty())) {
        c.loadClassMenu = true;
        c.classMenuName = windowClass->menuName;
        c.classMenu = windowClass->menuId ? MAKEINTRESOURCEA(windowClass->menuId) : c.classMenuName.c_str();
    }
    return true;
}

// A top-level window given no menu gets its class's.
void loadClassMenu(const Creation& c)
{
    // The menu is loaded without the lock held. If the window went away in the meantime, the
    // loaded menu is not stored.
    HMENU loaded = LoadMenuA(c.instance, c.classMenu);
    core::LockGuard guard(system().lock);
    if (Window* w = findWindow(c.handle))
        w->menu = loaded;
}

// WM_GETMINMAXINFO: the size asked is kept within the tracking limits the
// window answers.
void sendGetMinMaxInfo(Creation& c)
{
    // The new size keeps the window's left and top edges. The client area and the restored
    // rectangle are reset to the window rectangle, because WM_NCCALCSIZE has not yet been sent.
    const SIZE size = trackingSize(c.handle, { c.cx, c.cy });
    core::LockGuard guard(system().lock);
    if (Window* w = findWindow(c.handle)) {
        c.cx = size.cx;
        c.cy = size.cy;
        w->rect.right = w->rect.left + c.cx;
        w->rect.bottom = w->rect.top + c.cy;
        w->client = w->rect;
        w->normal = w->rect;
    }
}

// The CREATESTRUCT of WM_NCCREATE and WM_CREATE, with the window's
// rectangle as it is now.
CREATESTRUCTA createStruct(const Creation& c)
{
    // The fields follow CREATESTRUCTA's order: the parameter, instance, menu and parent, then cy,
    // cx, y and x, then the style, name, class and extended style. The style is the settled one,
    // so WS_VISIBLE is missing from it.
    CREATESTRUCTA create { c.parameter, c.instance, c.menu, c.parent, c.cy, c.cx, c.y, c.x,
        static_cast<LONG>(c.style), c.windowName, c.className, c.exStyle };
    core::LockGuard guard(system().lock);
    if (Window* w = findWindow(c.handle)) {
        create.x = w->rect.left;
        create.y = w->rect.top;
        create.cx = width(w->rect);
        create.cy = height(w->rect);
    }
    return create;
}

// WM_NCCREATE: a window that answers 0 is taken apart (WM_NCDESTROY) and
// creation fails.
bool sendNcCreate(HWND handle, CREATESTRUCTA& create)
{
    if (SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)))
        return true;
    // If the handler destroyed the window itself, the handle is gone and nothing more is sent.
    if (IsWindow(handle)) {
        SendMessageA(handle, WM_NCDESTROY, 0, 0);
        releaseWindow(handle);
    }
    return false;
}

// WM_NCCALCSIZE gives the client area; the window then gets its surface
// and is live.
bool sendNcCalcSize(HWND handle)
{
    RECT client {};
    {
        core::LockGuard guard(system().lock);
        Window* w = findWindow(handle);
        if (!w)
            return false;
        // The rectangle is copied so that WM_NCCALCSIZE can be sent without the lock held.
        client = w->rect;
    }
    SendMessageA(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    core::LockGuard guard(system().lock);
    Window* w = findWindow(handle);
    if (!w)
        return false;
    // An inverted answer collapses to an empty area. {10, 10, 5, 8} becomes {10, 10, 10, 10}.
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    w->client = client;
    // A top-level window gets its surface here. A child's surface is dropped, because a child
    // draws into its top-level window's surface.
    fitSurface(w);
    // A window whose destruction began inside WM_NCCALCSIZE stays Destroying. sendSizeAndMove then
    // stops creation.
    if (w->phase == Window::Phase::Creating)
        w->phase = Window::Phase::Live;
    return true;
}

// WM_CREATE: a window that answers -1 is destroyed and creation fails.
bool sendCreate(HWND handle, CREATESTRUCTA& create)
{
    // Only -1 fails creation. Any other answer, including 0, lets it go on.
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) != -1)
        return true;
    DestroyWindow(handle);
    return false;
}

// WM_SIZE and WM_MOVE tell the window its client area; false when the
// window went away meanwhile.
bool sendSizeAndMove(HWND handle)
{
    POINT origin {};
    SIZE size {};
    {
        core::LockGuard guard(system().lock);
        Window* w = findWindow(handle);
        // A window that is not Live was destroyed, or began being destroyed, during an earlier
        // message. Creation then fails.
        if (!w || w->phase != Window::Phase::Live)
            return false;
        origin = { w->client.left, w->client.top };
        size = { width(w->client), height(w->client) };
    }
    // MAKELPARAM packs both values into 16 bits each.
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.cx, size.cy));
    SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    return true;
}

// A window made with WS_VISIBLE is shown, minimised or maximised as asked.
void showAsAsked(const Creation& c)
{
    // The window is looked up again because its creation messages may have destroyed it.
    if (c.wantsVisible && IsWindow(c.handle))
        ShowWindow(c.handle,
            c.placement & WS_MAXIMIZE       ? SW_SHOWMAXIMIZED
                : c.placement & WS_MINIMIZE ? SW_SHOWMINIMIZED
                                            : SW_SHOW);
}

}

// A window is made in the platform's message order.
HWND createWindow(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
    HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter, std::unique_ptr<DialogState> dialog)
{
    // The order is WM_GETMINMAXINFO (when due), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
    // WM_MOVE, WM_PARENTNOTIFY for children, and finally showing. A failure at any message returns
    // null.
    Creation c { exStyle, className, windowName, style, x, y, cx, cy, parent, menu, instance, parameter,
        std::move(dialog) };
    settleStyles(c);
    if (!makeWindow(c))
        return nullptr;
    if (c.loadClassMenu)
        loadClassMenu(c);
    if (c.sendMinMax)
        sendGetMinMaxInfo(c);
    CREATESTRUCTA create = createStruct(c);
    if (!sendNcCreate(c.handle, create) || !sendNcCalcSize(c.handle) || !sendCreate(c.handle, create)
        || !sendSizeAndMove(c.handle))
        return nullptr;
    if (c.child)
        sendParentNotify(c.handle, WM_CREATE);
    showAsAsked(c);
    // Showing sends messages too, so the handle is checked once more before it is returned.
    return IsWindow(c.handle) ? c.handle : nullptr;
}

}

using namespace winapi::user;

extern "C" {

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
    int cx, int cy, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    if (winapi::injectedFailure("CreateWindowExA"))
        return nullptr;
    return createWindow(exStyle, className, windowName, style, x, y, cx, cy, parent, menu, instance, parameter, nullptr);
}

BOOL WINAPI DestroyWindow(HWND window)
{
    if (winapi::injectedFailure("DestroyWindow"))
        return FALSE;
    // When forwardToOwner gives a result, that result is returned. Otherwise the window is
    // destroyed on this call.
    if (auto forwarded = forwardToOwner(window, [=] { return static_cast<LRESULT>(destroyWindow(window)); }))
        return static_cast<BOOL>(*forwarded);
    return destroyWindow(window);
}

BOOL WINAPI IsWindow(HWND window)
{
    core::LockGuard guard(system().lock);
    return findWindow(window) ? TRUE : FALSE;
}

BOOL WINAPI IsChild(HWND parent, HWND window)
{
    core::LockGuard guard(system().lock);
    const Window* ancestor = findWindow(parent);
    Window* w = findWindow(window);
    if (!ancestor || !w)
        return FALSE;
    // Only the chain of child windows is climbed, and the climb begins at the parent. A window is
    // not its own child, and ownership does not count.
    while (w && isChildWindow(*w)) {
        w = w->parent;
        if (w == ancestor)
            return TRUE;
    }
    return FALSE;
}

HWND WINAPI GetParent(HWND window)
{
    LockedWindow w(window);
    if (!w)
        return nullptr;
    // A child returns its parent and a popup returns its owner. An owned overlapped window returns
    // null.
    if (isChildWindow(*w))
        return w->parent->handle;
    if ((w->style & WS_POPUP) && w->owner)
        return w->owner->handle;
    return nullptr;
}

HWND WINAPI GetAncestor(HWND window, UINT kind)
{
    LockedWindow w(window);
    if (!w || isDesktop(w))
        return nullptr;
    switch (kind) {
    case GA_PARENT: return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT: return topLevelOf(w)->handle;
    case GA_ROOTOWNER: {
        Window* root = topLevelOf(w);
        // GA_ROOTOWNER follows the owner links upward from the top-level window.
        while (root->owner)
            root = root->owner;
        return root->handle;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND WINAPI SetParent(HWND window, HWND newParent)
{
    LockedWindow w(window, Reach::NotDesktop);
    Window* parent = w ? windowOrError(newParent, Reach::NullIsDesktop) : nullptr;
    if (!parent)
        return nullptr;
    // Moving a window under itself or under one of its descendants would make a cycle, so it is
    // refused.
    if (parent == w || isDescendant(w, parent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HWND previous = w->parent ? w->parent->handle : nullptr;
    // Only the link in the tree changes. The style, including WS_CHILD, is left as it was.
    linkChild(parent, w, HWND_TOP);
    return previous;
}

HWND WINAPI GetWindow(HWND window, UINT command)
{
    LockedWindow w(window);
    if (!w)
        return nullptr;
    // A window without a parent, which here is the desktop, has no siblings. GW_HWNDFIRST and
    // GW_HWNDLAST then return the window itself.
    const auto& siblings = w->parent ? w->parent->children : std::vector<Window*> {};
    const auto position = std::find(siblings.begin(), siblings.end(), w);
    switch (command) {
    case GW_HWNDFIRST: return siblings.empty() ? w->handle : siblings.front()->handle;
    case GW_HWNDLAST: return siblings.empty() ? w->handle : siblings.back()->handle;
    case GW_HWNDNEXT:
        return position == siblings.end() || position + 1 == siblings.end() ? nullptr : (*(position + 1))->handle;
    case GW_HWNDPREV:
        return position == siblings.end() || position == siblings.begin() ? nullptr : (*(position - 1))->handle;
    case GW_OWNER: return w->owner ? w->owner->handle : nullptr;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_ENABLEDPOPUP: {
        // The owned, visible and enabled window that stands for a disabled owner.
        for (Window* top : system().desktop->children) {
            // The first such window found in the desktop's order is returned.
            if (top->owner == w && (top->style & WS_VISIBLE) && !(top->style & WS_DISABLED))
                return top->handle;
        }
        return nullptr;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND WINAPI GetTopWindow(HWND window)
{
    return GetWindow(window ? window : GetDesktopWindow(), GW_CHILD);
}

HWND WINAPI GetDesktopWindow(void)
{
    core::LockGuard guard(system().lock);
    return system().desktop->handle;
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName)
{
    core::LockGuard guard(system().lock);
    // A null class matches any class. A class name that is unknown fails at once instead of
    // matching nothing.
    const std::shared_ptr<WindowClass> wanted = className ? findClass(className) : nullptr;
    if (className && !wanted) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    for (Window* top : system().desktop->children) {
        if (wanted && top->windowClass != wanted)
            continue;
        // Titles are compared without regard to case. Only top-level windows are searched, and the
        // first match in the desktop's order wins.
        if (windowName && upperCase(top->text) != upperCase(windowName))
            continue;
        return top->handle;
    }
    return nullptr;
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM parameter)
{
    std::vector<HWND> handles;
    {
        LockedWindow w(parent, Reach::NullIsDesktop);
        if (!w)
            return FALSE;
        if (!callback) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Without a parent it is EnumWindows: the top-level windows alone.
        for (Window* child : w->children) {
            // For a real parent every descendant is listed, each parent before its children.
            if (parent)
                collectPreorder(child, handles);
            else
                handles.push_back(child->handle);
        }
    }
    return callEach(handles, callback, parameter);
}

BOOL WINAPI EnumWindows(WNDENUMPROC callback, LPARAM parameter)
{
    std::vector<HWND> handles;
    {
        core::LockGuard guard(system().lock);
        for (Window* top : system().desktop->children)
            handles.push_back(top->handle);
    }
    // Here the handles are collected before the callback is checked, unlike in EnumChildWindows.
    // Either way, a null callback fails with ERROR_INVALID_PARAMETER.
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return callEach(handles, callback, parameter);
}

BOOL WINAPI EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM parameter)
{
    std::vector<HWND> handles;
    {
        core::LockGuard guard(system().lock);
        for (Window* top : system().desktop->children) {
            // Only top-level windows are listed, and a window counts only if its queue belongs to
            // the thread asked for.
            if (top->queue && top->queue->threadId == threadId)
                handles.push_back(top->handle);
        }
    }
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return callEach(handles, callback, parameter);
}

DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD processId)
{
    LockedWindow w(window);
    if (!w)
        return 0;
    // Every window belongs to the current process.
    if (processId)
        *processId = GetCurrentProcessId();
    return w->queue ? w->queue->threadId : 0;
}

LONG WINAPI GetWindowLongA(HWND window, int index)
{
    return static_cast<LONG>(getWindowValue(window, index, sizeof(LONG)));
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value)
{
    return static_cast<LONG>(setWindowValue(window, index, sizeof(LONG), value, "SetWindowLongA"));
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index)
{
    return getWindowValue(window, index, sizeof(LONG_PTR));
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    return setWindowValue(window, index, sizeof(LONG_PTR), value, "SetWindowLongPtrA");
}

WORD WINAPI GetWindowWord(HWND window, int index)
{
    // Words come from the extra bytes only. Negative indices are refused before the window is
    // looked up.
    if (index < 0) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LockedWindow w(window);
    if (!w)
        return 0;
    if (static_cast<std::size_t>(index) + sizeof(WORD) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    WORD value = 0;
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

WORD WINAPI SetWindowWord(HWND window, int index, WORD value)
{
    if (index < 0) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LockedWindow w(window);
    if (!w)
        return 0;
    if (static_cast<std::size_t>(index) + sizeof(WORD) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    WORD previous = 0;
    std::memcpy(&previous, w->extra.data() + index, sizeof previous);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return previous;
}

LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!procedure)
        return 0;
    const auto value = reinterpret_cast<std::uintptr_t>(procedure);
    // A value that fits in 32 bits is taken as one handed out by procedureToLong and is mapped
    // back to a procedure. On 32-bit builds every pointer passes through this mapping. The lock is
    // released before the call, so the procedure can re-enter these functions.
    if (value <= 0xFFFFFFFFu) {
        winapi::core::UniqueLock guard(system().lock);
        procedure = reinterpret_cast<WNDPROC>(const_cast<void*>(procedureFromLong(static_cast<LONG>(value))));
        guard.unlock();
        if (!procedure)
            return 0;
    }
    return procedure(window, message, wParam, lParam);
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    // The buffer is emptied first, so that a call on an unknown window still leaves a terminated
    // string.
    buffer[0] = '\0';
    if (!checkWindow(window))
        return 0;
    return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(bufferSize),
        reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND window)
{
    if (!checkWindow(window))
        return 0;
    return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    if (winapi::injectedFailure("SetWindowTextA"))
        return FALSE;
    if (!checkWindow(window))
        return FALSE;
    // TRUE is returned only when the WM_SETTEXT handler answers a positive value.
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) > 0 ? TRUE : FALSE;
}

int WINAPI GetDlgCtrlID(HWND window)
{
    LockedWindow w(window);
    if (!w)
        return 0;
    // A top-level window returns 0, because its id field is not used. The creation argument became
    // its menu instead.
    return isChildWindow(*w) ? static_cast<int>(w->id) : 0;
}

BOOL WINAPI IsWindowVisible(HWND window)
{
    core::LockGuard guard(system().lock);
    return visibleOnScreen(findWindow(window)) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND window)
{
    LockedWindow w(window);
    if (!w)
        return FALSE;
    // Only the window's own WS_DISABLED is looked at. A disabled ancestor does not make this
    // FALSE.
    return (w->style & WS_DISABLED) ? FALSE : TRUE;
}

}
