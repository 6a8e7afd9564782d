// Wrappers of the platform's menus. A Menu (a window's menu bar or a
// pop-up menu) keeps, beside the platform menu, one MenuItem object per
// entry in the order of the entries' positions; each MenuItem keeps its own
// copy of the platform's description of its entry and writes it back
// whenever one of its properties changes. A menu wrapper destroys its
// platform menu only when it owns it and nothing else does: a menu bar held
// by a window goes with the window, a submenu with the menu that holds it.
//
// Items, submenus and item images are shared objects: an item removed from
// one menu can be added to another, and whoever still holds one keeps it
// alive. The links back (an item's menu, a submenu's item, a menu bar's
// window) do not own.
#pragma once

#include "gdiobject.h"
#include "object.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wivel {

class MenuItem;
class MenuPopup;
class WindowBase;

class Menu : public Object {
public:
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    ~Menu() override;

    // Hash and equality by handle.
    std::size_t toHash() const override;
    bool equals(const Object* other) const override;

    virtual HMENU handle() const;
    // Requires an item in no menu.
    virtual void addAtBottom(std::shared_ptr<MenuItem> item);
    // Requires an item in no menu; the items from the position on move one
    // place down. A position outside 0 to length is a range error.
    virtual void add(std::int32_t position, std::shared_ptr<MenuItem> item);
    // The entry's submenu, if any, stays alive.
    virtual void remove(std::int32_t position);
    // One new item for each entry of the platform menu.
    virtual void loadItems();
    virtual std::int32_t length() const;
    // addAtBottom, for chains: menu << first << second.
    virtual Menu& operator<<(std::shared_ptr<MenuItem> item);
    // A position outside the list is a range error.
    virtual std::shared_ptr<MenuItem> operator[](std::int32_t position) const;
    virtual bool mustDestroy() const;
    // Writes the item's description to its entry.
    virtual void updateItem(MenuItem& item);
    virtual void updateDisplay();

    bool owned() const { return m_owned; }

protected:
    Menu(HMENU handle, bool owned);
    // Called by the destructor of each concrete kind, where the object is
    // still of that kind and mustDestroy answers for it.
    void release() noexcept;

private:
    friend class MenuItem;
    // A window's menu bar stops being owned by its wrapper when the window
    // takes it along.
    friend class WindowBase;

    // Requires the item at `index` to be in this menu at `expected`, then
    // moves it to `index`.
    void renumber(std::size_t index, std::int32_t expected);

    HMENU m_handle;
    bool m_owned;
    std::vector<std::shared_ptr<MenuItem>> m_items;
};

class MenuBar : public Menu {
public:
    // A new, empty menu bar, owned.
    MenuBar();
    // Wraps an existing menu bar and loads its items.
    MenuBar(HMENU handle, bool owned);
    ~MenuBar() override;

    // Also false while a window holds the bar.
    bool mustDestroy() const override;
    // Redraws the holding window's menu bar.
    void updateDisplay() override;
    // The window whose menu bar this is, or null.
    virtual WindowBase* window() const;

private:
    // The window's menu property attaches and detaches bars.
    friend class WindowBase;

    WindowBase* m_window = nullptr;
};

class MenuPopup : public Menu {
public:
    // A new, empty pop-up menu, owned.
    MenuPopup();
    // Wraps an existing menu and loads its items.
    MenuPopup(HMENU handle, bool owned);
    ~MenuPopup() override;

    // Also false while the popup is the submenu of an item in a menu.
    bool mustDestroy() const override;
    // The item whose submenu this is, or null.
    virtual MenuItem* parentItem() const;
    // The menu that holds the parent item, or null.
    virtual Menu* parentMenu() const;

private:
    friend class Menu;
    friend class MenuItem;

    MenuItem* m_parentItem = nullptr;
};

class MenuItem : public Object {
public:
    // A new item in no menu: a string entry with no text, identifier 0,
    // enabled and unchecked.
    MenuItem();
    // Describes the entry already at the position of the menu.
    MenuItem(Menu& menu, std::int32_t position);
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;
    ~MenuItem() override;

    // "[bitmap]", "[separator]", or the text.
    std::string toString() const override;

    // Reads the entry back from the platform.
    virtual void refresh();
    // The holding menu, or null while the item is in no menu.
    virtual Menu* menu() const;
    virtual std::shared_ptr<Bitmap> bitmap() const;
    // Makes the entry a bitmap entry; requires a bitmap.
    virtual std::shared_ptr<Bitmap> bitmap(std::shared_ptr<Bitmap> bitmap);
    // Empty for a bitmap or separator entry.
    virtual std::string text() const;
    // Makes the entry a string entry.
    virtual const std::string& text(const std::string& text);
    virtual UINT id() const;
    virtual UINT id(UINT id);
    virtual std::shared_ptr<Bitmap> checkedBitmap() const;
    // Null for the platform's own check mark.
    virtual std::shared_ptr<Bitmap> checkedBitmap(std::shared_ptr<Bitmap> bitmap);
    virtual std::shared_ptr<Bitmap> uncheckedBitmap() const;
    virtual std::shared_ptr<Bitmap> uncheckedBitmap(std::shared_ptr<Bitmap> bitmap);
    virtual bool checked() const;
    virtual bool checked(bool checked);
    // False when either greyed bit is set.
    virtual bool enabled() const;
    // A disabled entry is also shown grey: both bits are set or cleared.
    virtual bool enabled(bool enabled);
    // Made on first request when the entry has a submenu, and the same
    // object ever after.
    virtual std::shared_ptr<MenuPopup> submenu();
    // Null, the current submenu, or a popup that is no item's submenu.
    virtual std::shared_ptr<MenuPopup> submenu(std::shared_ptr<MenuPopup> popup);
    // fType, raw.
    virtual UINT type() const;
    virtual UINT type(UINT type);
    // fState, raw.
    virtual UINT state() const;
    virtual UINT state(UINT state);
    // A copy of the description.
    virtual MENUITEMINFOA info() const;
    // Writes the description to the entry; nothing while in no menu.
    virtual void update();

    std::int32_t position() const { return m_position; }

private:
    friend class Menu;

    void pointAtBuffer();

    std::shared_ptr<MenuPopup> m_submenu;
    std::vector<char> m_buffer;
    std::shared_ptr<Bitmap> m_bitmap;
    std::shared_ptr<Bitmap> m_checkedBitmap;
    std::shared_ptr<Bitmap> m_uncheckedBitmap;
    Menu* m_menu = nullptr;
    std::int32_t m_position = 0;
    MENUITEMINFOA m_info {};
};

}
