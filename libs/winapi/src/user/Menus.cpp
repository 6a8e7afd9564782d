// Menus: a store of menus and their items (type, state, identifier,
// submenu, text, data and check-mark images, as MENUITEMINFOA describes
// an item), not bound to any thread and addressed by generation-counted
// handles; menus from templates; menu bars of windows; item lookup by
// position or by command (searching submenus too).
#include "core/Faults.h"
#include "resources/ResourceTable.h"
#include "user/Menus.h"
#include "user/State.h"

#include <winapi/host.h>

#include <algorithm>
#include <cstring>

namespace winapi::user {
namespace {

// Items hold a submenu by handle only. That menu lives in the same table and can be destroyed
// separately, so readers look it up again with findMenu.
struct MenuItem {
    UINT type { MFT_STRING };
    UINT state { 0 };
    UINT id { 0 };
    HMENU submenu { nullptr };
    std::string text;
    ULONG_PTR data { 0 };
    HBITMAP checked { nullptr };
    HBITMAP unchecked { nullptr };
    HBITMAP bitmap { nullptr };
};

struct Menu {
    bool popup { false };
    std::vector<MenuItem> items;
};

// The platform's limit of menu handles is far beyond any program's need;
// a menu is capped at this many items.
constexpr std::size_t maxItems = 0xFFFF;

HandleTable<Menu>& menus()
{
    static HandleTable<Menu> table { HandleKind::Menu };
    return table;
}

// Windows whose menu bar is to be drawn again.
std::vector<HWND>& menuBarMarks()
{
    // Windows marked by DrawMenuBar, each at most once. takeMenuBarMark reports a mark and can
    // clear it.
    static std::vector<HWND> marks;
    return marks;
}

// Keeps the marks bounded by the live windows.
void dropStaleMarks() REQUIRES(system().lock)
{
    // Runs before every search or insert, so a window that no longer exists never matches.
    std::erase_if(menuBarMarks(), [](HWND marked) REQUIRES(system().lock) { return !findWindow(marked); });
}

Menu* findMenu(HMENU handle)
{
    return menus().find(handle);
}

Menu* menuOrError(HMENU handle)
{
    Menu* menu = findMenu(handle);
    if (!menu)
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    return menu;
}

// The system lock, held for as long as this lives, and the live menu a call
// names: false (with the error set) when there is none.
class SCOPED_CAPABILITY LockedMenu {
public:
    // m_lock is declared first, so the lock is taken before the handle is looked up, and the Menu*
    // stays valid for this object's life.
    explicit LockedMenu(HMENU handle) ACQUIRE(system().lock)
        : m_lock(system().lock)
        , m_menu(menuOrError(handle))
    {
    }
    ~LockedMenu() RELEASE() = default;
    LockedMenu(const LockedMenu&) = delete;
    LockedMenu& operator=(const LockedMenu&) = delete;
    // Lets it be tested with ! and passed where a Menu* is wanted, as in locate(m, ...).
    operator Menu*() const { return m_menu; }
    Menu* operator->() const { return m_menu; }

private:
    core::LockGuard m_lock;
    Menu* m_menu;
};

// Every caller here holds the system lock. A value of 0 from insert means the table took nothing.
HMENU newMenu(bool popup)
{
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    const std::uint32_t value = menus().insert(std::move(menu));
    if (!value) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return toHandle<HMENU>(value);
}

// A null menu means the item was not found.
struct Location {
    Menu* menu { nullptr };
    std::size_t index { 0 };
};

// The item at a position, or the first item with the command, depth first.
Location locate(Menu* menu, UINT item, UINT flags, int depth = 0)
{
    // By position, only this menu's own items count. By command, the search goes depth first and
    // returns the first plain item with the id; submenu items and separators never match. The
    // depth limit ends any cycle of submenus. Example: [File→{Open 1}, Edit 1] by command 1 finds
    // Open, not Edit.
    if (!menu || depth > 64)
        return {};
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size())
            return {};
        return { menu, item };
    }
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& entry = menu->items[i];
        if (!entry.submenu && entry.id == item && !(entry.type & MFT_SEPARATOR))
            return { menu, i };
        if (entry.submenu) {
            if (const Location inner = locate(findMenu(entry.submenu), item, flags, depth + 1); inner.menu)
                return inner;
        }
    }
    return {};
}

// An item for the item-description calls, with their error codes.
Location locateItem(HMENU menu, UINT item, BOOL byPosition)
{
    // A dead menu gets ERROR_INVALID_MENU_HANDLE from menuOrError. ERROR_MENU_ITEM_NOT_FOUND is
    // set only when the menu exists.
    Menu* m = menuOrError(menu);
    const Location at = locate(m, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (m && !at.menu)
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return at;
}

// The menu leaves the table before its items are walked, so a cycle comes back to a handle that is
// already gone and stops. Past depth 64 the menu is still removed but its submenus are not
// visited.
void destroyMenu(HMENU handle, int depth = 0)
{
    std::unique_ptr<Menu> menu = menus().remove(handle);
    if (!menu || depth > 64)
        return;
    for (const MenuItem& item : menu->items) {
        if (item.submenu)
            destroyMenu(item.submenu, depth + 1);
    }
}

// MF_POPUP is read from the template item's flags and cleared from its type. Each popup gets a new
// popup menu, filled from its children before the item is appended. Nesting past 64 fails the
// whole build.
bool buildItems(HMENU menu, const std::vector<resources::MenuTemplateItem>& items, int depth)
{
    if (depth > 64)
        return false;
    for (const resources::MenuTemplateItem& source : items) {
        MenuItem item;
        item.type = source.type & ~static_cast<UINT>(MF_POPUP);
        item.state = source.state;
        item.id = source.id;
        item.text = source.text;
        if (source.flags & MF_POPUP) {
            item.submenu = newMenu(true);
            if (!item.submenu || !buildItems(item.submenu, source.children, depth + 1))
                return false;
        }
        findMenu(menu)->items.push_back(std::move(item));
    }
    return true;
}

// On failure, the bar and the submenus already attached to it are destroyed.
// ERROR_NOT_ENOUGH_MEMORY is reported whatever the cause.
HMENU menuFromTemplate(const resources::MenuTemplate& parsed)
{
    HMENU menu = newMenu(false);
    if (!menu)
        return nullptr;
    if (!buildItems(menu, parsed.items, 0)) {
        destroyMenu(menu);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return menu;
}

// An item made from the classic flags of AppendMenuA and InsertMenuA.
MenuItem itemFromFlags(UINT flags, UINT_PTR idOrSubmenu, LPCSTR content)
{
    // Flags are split into state bits and type bits. With MF_POPUP the value is a submenu handle;
    // otherwise it is a command id. `content` is a bitmap for MF_BITMAP, item data for
    // MF_OWNERDRAW, and text otherwise. Example: MF_GRAYED, 101, "&Open" gives state MF_GRAYED, id
    // 101, text "&Open".
    MenuItem item;
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    item.type = flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY
                            | MFT_RADIOCHECK | MFT_RIGHTORDER);
    if (flags & MF_POPUP)
        item.submenu = reinterpret_cast<HMENU>(idOrSubmenu);
    else
        item.id = static_cast<UINT>(idOrSubmenu);
    if (item.type & MF_BITMAP)
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(content));
    else if (item.type & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(content);
    else if (!(item.type & MF_SEPARATOR) && content)
        item.text = content;
    return item;
}

// The checks that start every call taking a MENUITEMINFOA: an armed
// failure, then the record and its size. The record without its last
// member (hbmpItem) is accepted too, as programs written for older systems
// pass it.
bool acceptInfo(const char* call, const MENUITEMINFOA* info)
{
    if (winapi::injectedFailure(call))
        return false;
    // A record that stops at the offset of hbmpItem passes. Its MIIM_BITMAP is then ignored by
    // applyInfo and by GetMenuItemInfoA.
    if (!info || (info->cbSize != sizeof(MENUITEMINFOA) && info->cbSize != offsetof(MENUITEMINFOA, hbmpItem))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// Only the members fMask names are applied, in this order, so later ones win. MIIM_TYPE clears the
// bitmap and text and sets whichever the type calls for, and MIIM_STRING then replaces the text.
// Example: MIIM_TYPE with MIIM_STRING and dwTypeData "Save" leaves the text "Save".
void applyInfo(MenuItem& item, const MENUITEMINFOA& info)
{
    const bool full = info.cbSize == sizeof(MENUITEMINFOA);
    if (info.fMask & MIIM_TYPE) {
        item.type = info.fType;
        item.bitmap = nullptr;
        item.text.clear();
        if (info.fType & MFT_BITMAP)
            item.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
        else if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) && info.dwTypeData)
            item.text = info.dwTypeData;
    }
    if (info.fMask & MIIM_FTYPE)
        item.type = (item.type & MFT_BITMAP) | (info.fType & ~static_cast<UINT>(MFT_BITMAP));
    if ((info.fMask & MIIM_STRING))
        item.text = info.dwTypeData ? info.dwTypeData : "";
    if ((info.fMask & MIIM_BITMAP) && full)
        item.bitmap = info.hbmpItem;
    if (info.fMask & MIIM_STATE)
        item.state = info.fState;
    if (info.fMask & MIIM_ID)
        item.id = info.wID;
    if (info.fMask & MIIM_SUBMENU)
        item.submenu = info.hSubMenu;
    if (info.fMask & MIIM_CHECKMARKS) {
        item.checked = info.hbmpChecked;
        item.unchecked = info.hbmpUnchecked;
    }
    if (info.fMask & MIIM_DATA)
        item.data = info.dwItemData;
}

// Without a buffer, `size` becomes the text's length; with one, the length
// copied, which is one less than the buffer's size when the text was cut
// off (what callers look at to read a long text in full).
void copyText(const std::string& text, LPSTR buffer, UINT& size)
{
    // Example: "Hello" with size 4 copies "Hel" and sets size 3, one less than the buffer, which
    // shows the text was cut. A buffer with size 0 counts as no buffer, and size becomes 5.
    if (buffer && size > 0) {
        const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
        std::memcpy(buffer, text.data(), length);
        buffer[length] = '\0';
        size = static_cast<UINT>(length);
        return;
    }
    size = static_cast<UINT>(text.size());
}

// By position, any position past the end appends. By command, -1 or a command not found appends to
// this menu. A command that is found inserts before that item, in whichever menu holds it,
// possibly a submenu. A submenu must be a live menu other than the target itself, and the item cap
// is checked on the menu that receives the item.
BOOL insertItem(HMENU handle, UINT position, bool byPosition, MenuItem item)
{
    LockedMenu menu(handle);
    if (!menu)
        return FALSE;
    if (item.submenu && (!findMenu(item.submenu) || item.submenu == handle)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    Location at { menu, menu->items.size() };
    if (byPosition) {
        if (position < menu->items.size())
            at.index = position;
    } else if (position != static_cast<UINT>(-1)) {
        at = locate(menu, position, MF_BYCOMMAND);
        if (!at.menu)
            at = { menu, menu->items.size() };
    }
    if (at.menu->items.size() >= maxItems) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    at.menu->items.insert(at.menu->items.begin() + static_cast<std::ptrdiff_t>(at.index), std::move(item));
    return TRUE;
}

// A command can be found inside a submenu, and it is removed from there. With destroySubmenu
// (DeleteMenu) the item's submenu is destroyed under the same lock; RemoveMenu leaves it alive.
BOOL removeItem(HMENU handle, UINT position, UINT flags, bool destroySubmenu)
{
    HMENU submenu = nullptr;
    {
        LockedMenu menu(handle);
        if (!menu)
            return FALSE;
        const Location at = locate(menu, position, flags);
        if (!at.menu) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
        submenu = at.menu->items[at.index].submenu;
        at.menu->items.erase(at.menu->items.begin() + static_cast<std::ptrdiff_t>(at.index));
        if (destroySubmenu && submenu)
            destroyMenu(submenu);
    }
    return TRUE;
}

}

// Reports whether the command is anywhere in the menu. If it sits under a top-level popup, that
// popup and its position are returned. A command in the top level itself leaves popup null and
// position -1. This takes no lock itself.
bool menuHasCommand(HMENU menu, UINT command, HMENU& popup, int& position)
{
    Menu* root = findMenu(menu);
    if (!root)
        return false;
    // Breadth of a menu bar is small; look for the popup that holds the command.
    const Location at = locate(root, command, MF_BYCOMMAND);
    if (!at.menu)
        return false;
    popup = nullptr;
    position = -1;
    for (std::size_t i = 0; i < root->items.size(); ++i) {
        if (root->items[i].submenu && locate(findMenu(root->items[i].submenu), command, MF_BYCOMMAND).menu) {
            popup = root->items[i].submenu;
            position = static_cast<int>(i);
            break;
        }
    }
    return true;
}

void markMenuBar(HWND window) REQUIRES(system().lock)
{
    dropStaleMarks();
    if (std::find(menuBarMarks().begin(), menuBarMarks().end(), window) == menuBarMarks().end())
        menuBarMarks().push_back(window);
}

// With clear false the mark is only reported, which is how menuBarMarked uses it.
bool takeMenuBarMark(HWND window, bool clear) REQUIRES(system().lock)
{
    dropStaleMarks();
    auto& marks = menuBarMarks();
    const auto found = std::find(marks.begin(), marks.end(), window);
    if (found == marks.end())
        return false;
    if (clear)
        marks.erase(found);
    return true;
}

// The temporary takes and releases the lock within this expression, and sets
// ERROR_INVALID_MENU_HANDLE for a dead handle.
bool checkMenu(HMENU menu)
{
    return LockedMenu(menu) != nullptr;
}

}

namespace winapi::host {

bool menuBarMarked(HWND window)
{
    core::LockGuard guard(user::system().lock);
    return user::takeMenuBarMark(window, false);
}

}

using namespace winapi::user;

extern "C" {

HMENU WINAPI CreateMenu(void)
{
    if (winapi::injectedFailure("CreateMenu"))
        return nullptr;
    core::LockGuard guard(system().lock);
    return newMenu(false);
}

HMENU WINAPI CreatePopupMenu(void)
{
    if (winapi::injectedFailure("CreatePopupMenu"))
        return nullptr;
    core::LockGuard guard(system().lock);
    return newMenu(true);
}

BOOL WINAPI DestroyMenu(HMENU menu)
{
    if (winapi::injectedFailure("DestroyMenu"))
        return FALSE;
    // Destroys the menu together with every submenu it reaches.
    if (!LockedMenu(menu))
        return FALSE;
    destroyMenu(menu);
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu)
{
    core::LockGuard guard(system().lock);
    return findMenu(menu) ? TRUE : FALSE;
}

HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    if (winapi::injectedFailure("LoadMenuA"))
        return nullptr;
    // Only resources of this program's own module are served.
    if (!winapi::resources::isOwnModule(instance)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const auto data = winapi::resources::findResource(winapi::resources::nameOrIdFrom(RT_MENU),
        winapi::resources::nameOrIdFrom(name));
    if (!data)
        return nullptr;
    const auto parsed = winapi::resources::parseMenuTemplate(*data);
    if (!parsed) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    core::LockGuard guard(system().lock);
    return menuFromTemplate(*parsed);
}

HMENU WINAPI LoadMenuIndirectA(const MENUTEMPLATEA* menuTemplate)
{
    if (winapi::injectedFailure("LoadMenuIndirectA"))
        return nullptr;
    if (!menuTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A template in memory carries its own extent (its end marks); the
    // parser reads no further than they say.
    const std::span<const BYTE> bytes(static_cast<const BYTE*>(menuTemplate), 0x10000);
    const auto parsed = winapi::resources::parseMenuTemplate(bytes);
    if (!parsed) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    core::LockGuard guard(system().lock);
    return menuFromTemplate(*parsed);
}

HMENU WINAPI GetMenu(HWND window)
{
    LockedWindow w(window);
    if (!w)
        return nullptr;
    // A child window never reports a menu, and a destroyed handle reads as none.
    if (isChildWindow(*w) || !findMenu(w->menu))
        return nullptr;
    return w->menu;
}

BOOL WINAPI SetMenu(HWND window, HMENU menu)
{
    if (winapi::injectedFailure("SetMenu"))
        return FALSE;
    {
        LockedWindow w(window);
        if (!w)
            return FALSE;
        if (isChildWindow(*w)) {
            SetLastError(ERROR_CHILD_WINDOW_MENU);
            return FALSE;
        }
        // Null removes the bar. A dead handle fails and keeps the old bar.
        if (menu && !menuOrError(menu))
            return FALSE;
        w->menu = menu;
    }
    // The menu bar takes (or gives back) part of the window's frame.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL WINAPI DrawMenuBar(HWND window)
{
    if (winapi::injectedFailure("DrawMenuBar"))
        return FALSE;
    LockedWindow w(window);
    if (!w)
        return FALSE;
    // This only marks the window; the host reads the mark later through menuBarMarked. It still
    // returns TRUE when nothing is marked, for example for a window without a menu.
    if (!isChildWindow(*w) && findMenu(w->menu))
        markMenuBar(window);
    return TRUE;
}

HMENU WINAPI GetSubMenu(HMENU menu, int position)
{
    LockedMenu m(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return nullptr;
    return m->items[static_cast<std::size_t>(position)].submenu;
}

int WINAPI GetMenuItemCount(HMENU menu)
{
    const LockedMenu m(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU menu, int position)
{
    const LockedMenu m(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& item = m->items[static_cast<std::size_t>(position)];
    // Items that open a submenu have no command id, so they give -1.
    return item.submenu ? static_cast<UINT>(-1) : item.id;
}

UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags)
{
    LockedMenu m(menu);
    const Location at = locate(m, item, flags);
    if (!at.menu)
        return static_cast<UINT>(-1);
    const MenuItem& entry = at.menu->items[at.index];
    // For a submenu item, the item count is shifted left by 8 above the item's own low byte. A
    // popup with 3 items gives 0x300 | flags | MF_POPUP.
    const UINT own = entry.type | entry.state;
    if (entry.submenu) {
        const Menu* sub = findMenu(entry.submenu);
        const UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
        return (count << 8) | (own & 0xFF) | MF_POPUP;
    }
    return own;
}

BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    // `enable` serves both as the lookup flags (MF_BYPOSITION or by command) and as the new state.
    // The result is the previous MF_GRAYED and MF_DISABLED bits, or -1 when nothing is found.
    if (winapi::injectedFailure("EnableMenuItem"))
        return -1;
    LockedMenu m(menu);
    const Location at = locate(m, item, enable);
    if (!at.menu)
        return -1;
    MenuItem& entry = at.menu->items[at.index];
    const UINT previous = entry.state & (MF_GRAYED | MF_DISABLED);
    entry.state = (entry.state & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    if (winapi::injectedFailure("CheckMenuItem"))
        return static_cast<DWORD>(-1);
    LockedMenu m(menu);
    // As in EnableMenuItem, `check` chooses the lookup and gives the new MF_CHECKED bit. The old
    // bit is returned.
    const Location at = locate(m, item, check);
    if (!at.menu)
        return static_cast<DWORD>(-1);
    MenuItem& entry = at.menu->items[at.index];
    const DWORD previous = entry.state & MF_CHECKED;
    entry.state = (entry.state & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
    return previous;
}

int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int bufferSize, UINT flags)
{
    LockedMenu m(menu);
    const Location at = locate(m, item, flags);
    if (!at.menu)
        return 0;
    const std::string& text = at.menu->items[at.index].text;
    // Without a buffer the full length is returned; with one, the count copied. Example: "Open"
    // with bufferSize 3 writes "Op" and returns 2.
    if (!buffer || bufferSize <= 0)
        return static_cast<int>(text.size());
    UINT size = static_cast<UINT>(bufferSize);
    copyText(text, buffer, size);
    return static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(bufferSize - 1)));
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text)
{
    if (winapi::injectedFailure("AppendMenuA"))
        return FALSE;
    // Position -1 by position lies past the end, so the item is appended.
    return insertItem(menu, static_cast<UINT>(-1), true, itemFromFlags(flags, idOrSubmenu, text));
}

BOOL WINAPI InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text)
{
    if (winapi::injectedFailure("InsertMenuA"))
        return FALSE;
    // Without MF_BYPOSITION, position is a command, and -1 or an unknown command appends.
    return insertItem(menu, position, flags & MF_BYPOSITION, itemFromFlags(flags, idOrSubmenu, text));
}

BOOL WINAPI InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    if (!acceptInfo("InsertMenuItemA", info))
        return FALSE;
    MenuItem entry;
    applyInfo(entry, *info);
    return insertItem(menu, item, byPosition != FALSE, std::move(entry));
}

BOOL WINAPI GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info)
{
    if (!acceptInfo("GetMenuItemInfoA", info))
        return FALSE;
    core::LockGuard guard(system().lock);
    const Location at = locateItem(menu, item, byPosition);
    if (!at.menu)
        return FALSE;
    const MenuItem& entry = at.menu->items[at.index];
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = entry.type;
    if (info->fMask & MIIM_TYPE) {
        if (entry.type & MFT_BITMAP) {
            info->dwTypeData = reinterpret_cast<LPSTR>(entry.bitmap);
        } else if (entry.type & (MFT_SEPARATOR | MFT_OWNERDRAW)) {
            info->cch = 0;
        } else {
            // A cch of 0 asks only for the length, which is written back to cch.
            UINT size = info->cch;
            copyText(entry.text, info->cch ? info->dwTypeData : nullptr, size);
            info->cch = size;
        }
    }
    if (info->fMask & MIIM_STRING) {
        UINT size = info->cch;
        copyText(entry.text, info->cch ? info->dwTypeData : nullptr, size);
        info->cch = size;
    }
    if ((info->fMask & MIIM_BITMAP) && info->cbSize == sizeof(MENUITEMINFOA))
        info->hbmpItem = entry.bitmap;
    if (info->fMask & MIIM_STATE)
        info->fState = entry.state;
    if (info->fMask & MIIM_ID)
        info->wID = entry.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = entry.submenu;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = entry.checked;
        info->hbmpUnchecked = entry.unchecked;
    }
    if (info->fMask & MIIM_DATA)
        info->dwItemData = entry.data;
    return TRUE;
}

BOOL WINAPI SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    if (!acceptInfo("SetMenuItemInfoA", info))
        return FALSE;
    core::LockGuard guard(system().lock);
    const Location at = locateItem(menu, item, byPosition);
    if (!at.menu)
        return FALSE;
    // A new submenu handle must still be a live menu; a null one clears the item's submenu.
    if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && !menuOrError(info->hSubMenu))
        return FALSE;
    applyInfo(at.menu->items[at.index], *info);
    return TRUE;
}

BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    if (winapi::injectedFailure("RemoveMenu"))
        return FALSE;
    return removeItem(menu, position, flags, false);
}

BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    if (winapi::injectedFailure("DeleteMenu"))
        return FALSE;
    return removeItem(menu, position, flags, true);
}

}
