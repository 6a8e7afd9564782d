// Menus and menu items: the item list kept in step with the platform menu,
// the item's description written back on every change and read back with
// texts of any length, who destroys which platform menu, and the window's
// menu property, which ties a menu bar to its window.
#include "menu.h"

#include "application.h"
#include "except.h"
#include "windowbase.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>

namespace wivel {
namespace {

    // The two greyed bits; a disabled entry is always shown grey too.
    constexpr UINT greyedBits = MF_GRAYED | MF_DISABLED;

    // The platform's record without its trailing item-bitmap member: 44 bytes
    // on 32-bit systems.
    constexpr UINT shortInfoSize = offsetof(MENUITEMINFOA, hbmpItem);

    HMENU createdMenu(bool popup)
    {
        if (popup) {
            const HMENU menu = CreatePopupMenu();
            checkUnknownAPI(menu, "CreatePopupMenu", "MenuPopup.this");
            return menu;
        }
        const HMENU menu = CreateMenu();
        checkUnknownAPI(menu, "CreateMenu", "MenuBar.this");
        return menu;
    }

    std::shared_ptr<Bitmap> wrapped(HBITMAP handle)
    {
        return std::make_shared<Bitmap>(handle, false);
    }

}

// ---- Menu -----------------------------------------------------------------

Menu::Menu(HMENU handle, bool owned)
    : m_handle(handle)
    , m_owned(owned)
{
}

Menu::~Menu() = default;

void Menu::release() noexcept
{
    if (mustDestroy())
        checkRelease(DestroyMenu(m_handle) != FALSE, "DestroyMenu", "Menu.~this");
    // Whatever became of this platform menu, its submenus stay part of it:
    // destroyed with it, or still held by it. Their wrappers no longer own
    // them.
    for (const std::shared_ptr<MenuItem>& item : m_items) {
        if (item->m_submenu && item->m_submenu->m_parentItem == item.get())
            item->m_submenu->m_owned = false;
        item->m_menu = nullptr;
    }
}

std::size_t Menu::toHash() const
{
    return std::hash<HMENU> {}(handle());
}

bool Menu::equals(const Object* other) const
{
    const auto* menu = dynamic_cast<const Menu*>(other);
    return menu != nullptr && menu->handle() == handle();
}

HMENU Menu::handle() const
{
    return m_handle;
}

void Menu::addAtBottom(std::shared_ptr<MenuItem> item)
{
    require(item != nullptr && item->m_menu == nullptr, "an added item is in no menu");
    const std::int32_t position = length();
    checkDefinedAPI(InsertMenuItemA(handle(), static_cast<UINT>(position), TRUE, &item->m_info), "InsertMenuItemA",
        "Menu.addAtBottom");
    item->m_menu = this;
    item->m_position = position;
    m_items.push_back(std::move(item));
    updateDisplay();
}

void Menu::renumber(std::size_t index, std::int32_t expected)
{
    MenuItem& item = *m_items[index];
    require(item.m_menu == this && item.m_position == expected, "each item knows its menu and position");
    item.m_position = static_cast<std::int32_t>(index);
}

void Menu::add(std::int32_t position, std::shared_ptr<MenuItem> item)
{
    require(item != nullptr && item->m_menu == nullptr, "an added item is in no menu");
    // Checked before the platform call, so that a bad position leaves the
    // platform menu and the list as they were.
    requireInRange(position >= 0 && position <= length(), "an item is added at a position from 0 to length");
    checkDefinedAPI(
        InsertMenuItemA(handle(), static_cast<UINT>(position), TRUE, &item->m_info), "InsertMenuItemA", "Menu.add");
    item->m_menu = this;
    item->m_position = position;
    const auto at = static_cast<std::size_t>(position);
    m_items.emplace_back();
    for (std::size_t k = m_items.size() - 1; k > at; --k) {
        m_items[k] = std::move(m_items[k - 1]);
        renumber(k, static_cast<std::int32_t>(k - 1));
    }
    m_items[at] = std::move(item);
    updateDisplay();
}

void Menu::remove(std::int32_t position)
{
    // Checked first, as for add: the list and the platform menu agree.
    requireInRange(position >= 0 && position < length(), "an item is removed from a position in the list");
    checkDefinedAPI(RemoveMenu(handle(), static_cast<UINT>(position), MF_BYPOSITION), "RemoveMenu", "Menu.remove");
    const auto at = static_cast<std::size_t>(position);
    // The item keeps its old position.
    m_items[at]->m_menu = nullptr;
    for (std::size_t k = at; k + 1 < m_items.size(); ++k) {
        m_items[k] = std::move(m_items[k + 1]);
        renumber(k, static_cast<std::int32_t>(k + 1));
    }
    m_items.pop_back();
    updateDisplay();
}

void Menu::loadItems()
{
    for (const std::shared_ptr<MenuItem>& item : m_items)
        item->m_menu = nullptr;
    m_items.clear();
    // The count is not checked: a menu that cannot be counted (-1) gets no
    // items.
    const int count = GetMenuItemCount(handle());
    for (int k = 0; k < count; ++k)
        m_items.push_back(std::make_shared<MenuItem>(*this, k));
}

std::int32_t Menu::length() const
{
    return static_cast<std::int32_t>(m_items.size());
}

Menu& Menu::operator<<(std::shared_ptr<MenuItem> item)
{
    addAtBottom(std::move(item));
    return *this;
}

std::shared_ptr<MenuItem> Menu::operator[](std::int32_t position) const
{
    requireInRange(position >= 0 && position < length(), "an item is read from a position in the list");
    return m_items[static_cast<std::size_t>(position)];
}

bool Menu::mustDestroy() const
{
    return m_owned && handle() != nullptr;
}

void Menu::updateItem(MenuItem& item)
{
    checkDefinedAPI(SetMenuItemInfoA(handle(), static_cast<UINT>(item.m_position), TRUE, &item.m_info),
        "SetMenuItemInfoA", "MenuItem.update");
    updateDisplay();
}

void Menu::updateDisplay() { }

// ---- MenuBar --------------------------------------------------------------

MenuBar::MenuBar()
    : Menu(createdMenu(false), true)
{
}

MenuBar::MenuBar(HMENU handle, bool owned)
    : Menu(handle, owned)
{
    loadItems();
}

MenuBar::~MenuBar()
{
    release();
}

bool MenuBar::mustDestroy() const
{
    return Menu::mustDestroy() && m_window == nullptr;
}

void MenuBar::updateDisplay()
{
    if (m_window != nullptr)
        checkDefinedAPI(DrawMenuBar(m_window->handle()), "DrawMenuBar", "MenuBar.updateDisplay");
}

WindowBase* MenuBar::window() const
{
    return m_window;
}

// ---- MenuPopup ------------------------------------------------------------

MenuPopup::MenuPopup()
    : Menu(createdMenu(true), true)
{
}

MenuPopup::MenuPopup(HMENU handle, bool owned)
    : Menu(handle, owned)
{
    loadItems();
}

MenuPopup::~MenuPopup()
{
    release();
}

bool MenuPopup::mustDestroy() const
{
    return Menu::mustDestroy() && parentMenu() == nullptr;
}

MenuItem* MenuPopup::parentItem() const
{
    return m_parentItem;
}

Menu* MenuPopup::parentMenu() const
{
    return m_parentItem != nullptr ? m_parentItem->menu() : nullptr;
}

// ---- MenuItem -------------------------------------------------------------

MenuItem::MenuItem()
{
    m_info.cbSize = shortInfoSize;
    m_info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
}

MenuItem::MenuItem(Menu& menu, std::int32_t position)
    : MenuItem()
{
    m_menu = &menu;
    m_position = position;
    refresh();
}

MenuItem::~MenuItem()
{
    if (m_submenu && m_submenu->m_parentItem == this)
        m_submenu->m_parentItem = nullptr;
}

std::string MenuItem::toString() const
{
    if (m_info.fType & MFT_BITMAP)
        return "[bitmap]";
    if (m_info.fType & MFT_SEPARATOR)
        return "[separator]";
    return text();
}

// The description's text pointer always names this item's own buffer (or
// nothing) before the platform writes through it: after a bitmap entry it
// would otherwise hold a bitmap handle.
void MenuItem::pointAtBuffer()
{
    m_info.dwTypeData = m_buffer.empty() ? nullptr : m_buffer.data();
    m_info.cch = static_cast<UINT>(m_buffer.size());
}

void MenuItem::refresh()
{
    require(m_menu != nullptr, "an item is read back from its menu");
    const auto readEntry = [this] {
        checkDefinedAPI(GetMenuItemInfoA(m_menu->handle(), static_cast<UINT>(m_position), TRUE, &m_info),
            "GetMenuItemInfoA", "MenuItem.refresh");
    };
    pointAtBuffer();
    readEntry();
    switch (m_info.fType & (MFT_BITMAP | MFT_SEPARATOR)) {
    case 0:
        m_bitmap.reset();
        // A text that filled the buffer may have been cut off: learn its
        // length, then read it whole.
        if (m_buffer.empty() || m_info.cch == m_buffer.size() - 1) {
            m_info.cch = 0;
            readEntry();
            m_buffer.assign(static_cast<std::size_t>(m_info.cch) + 2, '\0');
            pointAtBuffer();
            readEntry();
        }
        break;
    case MFT_BITMAP:
        // An entry without an image has no Bitmap to wrap.
        m_bitmap = m_info.dwTypeData != nullptr ? wrapped(reinterpret_cast<HBITMAP>(m_info.dwTypeData)) : nullptr;
        break;
    case MFT_SEPARATOR:
        m_bitmap.reset();
        break;
    default:
        require(false, "an entry is not both a bitmap and a separator");
    }
    if (m_info.hbmpChecked != nullptr)
        m_checkedBitmap = wrapped(m_info.hbmpChecked);
    if (m_info.hbmpUnchecked != nullptr)
        m_uncheckedBitmap = wrapped(m_info.hbmpUnchecked);
}

Menu* MenuItem::menu() const
{
    return m_menu;
}

std::shared_ptr<Bitmap> MenuItem::bitmap() const
{
    return m_bitmap;
}

std::shared_ptr<Bitmap> MenuItem::bitmap(std::shared_ptr<Bitmap> bitmap)
{
    require(bitmap != nullptr, "a bitmap entry has a bitmap");
    m_info.fType = (m_info.fType & ~static_cast<UINT>(MFT_SEPARATOR)) | MFT_BITMAP;
    m_info.dwTypeData = reinterpret_cast<LPSTR>(bitmap->handle());
    update();
    m_bitmap = bitmap;
    return bitmap;
}

std::string MenuItem::text() const
{
    if ((m_info.fType & (MFT_BITMAP | MFT_SEPARATOR)) != 0 || m_buffer.empty())
        return {};
    return std::string(m_buffer.data(), ::strnlen(m_buffer.data(), m_buffer.size()));
}

const std::string& MenuItem::text(const std::string& text)
{
    m_bitmap.reset();
    m_info.fType &= ~static_cast<UINT>(MFT_BITMAP | MFT_SEPARATOR);
    if (text.size() + 1 >= m_buffer.size())
        m_buffer.resize(text.size() + 2);
    std::memcpy(m_buffer.data(), text.data(), text.size());
    m_buffer[text.size()] = '\0';
    m_info.dwTypeData = m_buffer.data();
    update();
    return text;
}

UINT MenuItem::id() const
{
    return m_info.wID;
}

UINT MenuItem::id(UINT id)
{
    m_info.wID = id;
    update();
    return id;
}

std::shared_ptr<Bitmap> MenuItem::checkedBitmap() const
{
    return m_checkedBitmap;
}

std::shared_ptr<Bitmap> MenuItem::checkedBitmap(std::shared_ptr<Bitmap> bitmap)
{
    m_info.hbmpChecked = bitmap ? static_cast<HBITMAP>(bitmap->handle()) : nullptr;
    update();
    m_checkedBitmap = bitmap;
    return bitmap;
}

std::shared_ptr<Bitmap> MenuItem::uncheckedBitmap() const
{
    return m_uncheckedBitmap;
}

std::shared_ptr<Bitmap> MenuItem::uncheckedBitmap(std::shared_ptr<Bitmap> bitmap)
{
    m_info.hbmpUnchecked = bitmap ? static_cast<HBITMAP>(bitmap->handle()) : nullptr;
    update();
    m_uncheckedBitmap = bitmap;
    return bitmap;
}

bool MenuItem::checked() const
{
    return (m_info.fState & MFS_CHECKED) != 0;
}

bool MenuItem::checked(bool checked)
{
    state(checked ? m_info.fState | MFS_CHECKED : m_info.fState & ~static_cast<UINT>(MFS_CHECKED));
    return checked;
}

bool MenuItem::enabled() const
{
    return (m_info.fState & greyedBits) == 0;
}

bool MenuItem::enabled(bool enabled)
{
    state(enabled ? m_info.fState & ~greyedBits : m_info.fState | greyedBits);
    return enabled;
}

std::shared_ptr<MenuPopup> MenuItem::submenu()
{
    if (!m_submenu && m_info.hSubMenu != nullptr) {
        // An item in no menu has no holding menu to take ownership from; its
        // submenu's wrapper then does not own the menu.
        auto popup = std::make_shared<MenuPopup>(m_info.hSubMenu, m_menu != nullptr && m_menu->owned());
        popup->m_parentItem = this;
        m_submenu = std::move(popup);
    }
    return m_submenu;
}

std::shared_ptr<MenuPopup> MenuItem::submenu(std::shared_ptr<MenuPopup> popup)
{
    require(popup == nullptr || (m_submenu && m_submenu->handle() == popup->handle()) || popup->parentMenu() == nullptr,
        "a submenu belongs to no other menu");
    const std::shared_ptr<MenuPopup> previous = m_submenu;
    if (previous && previous->m_parentItem == this)
        previous->m_parentItem = nullptr;
    m_info.hSubMenu = popup ? popup->handle() : nullptr;
    if (popup)
        popup->m_parentItem = this;
    m_submenu = popup;
    try {
        update();
    } catch (...) {
        // The entry still holds the previous submenu, which goes with the
        // entry's menu: its wrapper, now nobody's submenu, must not destroy it.
        if (previous && previous != popup && m_menu != nullptr)
            previous->m_owned = false;
        throw;
    }
    return popup;
}

UINT MenuItem::type() const
{
    return m_info.fType;
}

UINT MenuItem::type(UINT type)
{
    m_info.fType = type;
    update();
    return type;
}

UINT MenuItem::state() const
{
    return m_info.fState;
}

UINT MenuItem::state(UINT state)
{
    m_info.fState = state;
    update();
    return state;
}

MENUITEMINFOA MenuItem::info() const
{
    return m_info;
}

void MenuItem::update()
{
    if (m_menu != nullptr)
        m_menu->updateItem(*this);
}

// ---- The window's menu property -------------------------------------------
// WindowBase's menu slots live here, with the classes they tie together.

std::shared_ptr<MenuBar> WindowBase::menu()
{
    if (m_menu)
        return m_menu;
    const HMENU current = GetMenu(handle());
    if (current == nullptr)
        return nullptr;
    auto bar = std::make_shared<MenuBar>(current, true);
    bar->m_window = this;
    m_menu = bar;
    return bar;
}

std::shared_ptr<MenuBar> WindowBase::menu(std::shared_ptr<MenuBar> bar)
{
    require(handle() != nullptr, "a menu is set on an existing window");
    require(bar != nullptr, "a window's menu is set to a menu bar");
    // Without a menu-bar object, nothing else will destroy the platform
    // menu being replaced.
    HMENU replaced = m_menu ? nullptr : GetMenu(handle());
    if (replaced == bar->handle())
        replaced = nullptr;
    // The old bar stays attached until the new one is in place, so that a
    // failure leaves it the window's.
    checkDefinedAPI(SetMenu(handle(), bar->handle()), "SetMenu", "WindowBase.menu");
    if (m_menu && m_menu->m_window == this)
        m_menu->m_window = nullptr;
    bar->m_window = this;
    // Stored before the old menu goes, so that a failure to destroy it
    // cannot leave the new bar attached without its window knowing.
    m_menu = bar;
    if (replaced != nullptr)
        checkDefinedAPI(DestroyMenu(replaced), "DestroyMenu", "WindowBase.menu");
    return bar;
}

UINT WindowBase::menu(UINT number)
{
    setMenuResource(MAKEINTRESOURCEA(number));
    return number;
}

std::string WindowBase::menu(const std::string& name)
{
    setMenuResource(name.c_str());
    return name;
}

void WindowBase::setMenuResource(LPCSTR name)
{
    require(handle() != nullptr, "a menu is set on an existing window");
    const HMENU loaded = LoadMenuA(application().instance(), name);
    if (loaded == nullptr)
        throw MenuException("Could not load menu - possibly invalid resource ID");
    try {
        checkDefinedAPI(SetMenu(handle(), loaded), "SetMenu", "WindowBase.menu");
    } catch (...) {
        DestroyMenu(loaded);
        throw;
    }
}

void WindowBase::releaseMenuBar() noexcept
{
    if (!m_menu)
        return;
    const std::shared_ptr<MenuBar> bar = std::move(m_menu);
    // A menu bar that the window still holds goes with the window, never
    // with its wrapper.
    if (handle() != nullptr && GetMenu(handle()) == bar->handle())
        bar->m_owned = false;
    if (bar->m_window == this)
        bar->m_window = nullptr;
}

}
