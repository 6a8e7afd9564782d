// Menus against the layer's menus: the item list kept in step with the
// platform menu, texts of any length read back, bitmap and separator
// entries, state bits, submenus, writes that fail, who destroys which
// platform menu, the window's menu property, the program's own menu, and
// the failure of every checked platform call.
#include "TestWindowBaseFixture.h"

#include <wivel/gdiobject.h>
#include <wivel/menu.h>

#include <TestResourceIds.h>
#include <resource.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace windowtests;
using wivel::MenuBar;
using wivel::MenuItem;
using wivel::MenuPopup;

// Every test also checks that no platform menu was destroyed twice or
// while it was stale.
template<Image image>
class MenuFixture : public WindowFixture<image> {
protected:
    void SetUp() override
    {
        WindowFixture<image>::SetUp();
        // The release-failure count is recorded after the base setup, so TearDown judges only this
        // test's failures.
        m_releaseFailures = wivel::releaseFailureCount();
    }
    void TearDown() override
    {
        // The message names the call of the most recent failed release, to point at the menu
        // involved.
        EXPECT_EQ(wivel::releaseFailureCount(), m_releaseFailures)
            << "latest failed release: " << wivel::lastReleaseFailure().call;
        WindowFixture<image>::TearDown();
    }

private:
    // This is the release-failure count as it was when SetUp ran.
    std::size_t m_releaseFailures = 0;
};

using MenuTest = MenuFixture<Image::Test>;
using ProgramMenuTest = MenuFixture<Image::Program>;

// The helper makes an item in no menu, with id 0 unless one is given. Its text and id writes
// therefore change only the item's own copy until it is added.
std::shared_ptr<MenuItem> item(const std::string& text, UINT id = 0)
{
    auto made = std::make_shared<MenuItem>();
    made->text(text);
    made->id(id);
    return made;
}

// The platform's texts of a menu's entries, in order.
std::vector<std::string> entryTexts(HMENU menu)
{
    std::vector<std::string> texts;
    // GetMenuItemCount is read on every pass. If it fails, it returns -1 and the loop does not
    // run.
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        // The buffer is zero-filled, so an entry for which GetMenuStringA writes nothing, such as
        // a separator, reads as an empty string.
        char buffer[64] {};
        GetMenuStringA(menu, static_cast<UINT>(k), buffer, sizeof buffer, MF_BYPOSITION);
        texts.emplace_back(buffer);
    }
    return texts;
}

// The wrapper's texts, checking on the way that item k knows its menu and
// its position k.
std::vector<std::string> itemTexts(const wivel::Menu& menu)
{
    std::vector<std::string> texts;
    for (std::int32_t k = 0; k < menu.length(); ++k) {
        const auto entry = menu[k];
        // Each item must point back at this menu object and report index k, which catches
        // positions left stale after an insert or a remove.
        EXPECT_EQ(entry->menu(), &menu) << k;
        EXPECT_EQ(entry->position(), k);
        texts.push_back(entry->text());
    }
    return texts;
}

using Texts = std::vector<std::string>;

// Adding and removing at positions keeps three things in one order: the wrapper's list, each
// item's position and the platform's entries.
TEST_F(MenuTest, TheItemListKeepsInStepWithTheMenu)
{
    MenuPopup popup;
    const auto a = item("a");
    const auto b = item("b");
    // operator<< appends at the bottom and returns the menu, so calls chain.
    popup << a << b;
    EXPECT_EQ(popup.length(), 2);
    EXPECT_EQ(itemTexts(popup), (Texts { "a", "b" }));

    popup.add(0, item("c"));
    EXPECT_EQ(itemTexts(popup), (Texts { "c", "a", "b" })) << "the items after it move down";
    popup.add(2, item("d"));
    // Valid positions for add run from 0 to the length. After c, a, b the list is 3 long; add(2)
    // gives c, a, d, b, and add(4) then appends e.
    popup.add(4, item("e"));
    EXPECT_EQ(itemTexts(popup), (Texts { "c", "a", "d", "b", "e" }));
    EXPECT_EQ(entryTexts(popup.handle()), itemTexts(popup));

    // The reference keeps item c alive after it leaves the popup.
    const auto c = popup[0];
    popup.remove(0);
    EXPECT_EQ(itemTexts(popup), (Texts { "a", "d", "b", "e" }));
    EXPECT_EQ(c->menu(), nullptr);
    EXPECT_EQ(c->position(), 0) << "a removed item keeps its old position";
    // Position 3 is the last of a, d, b, e, so e is removed.
    popup.remove(3);
    EXPECT_EQ(entryTexts(popup.handle()), (Texts { "a", "d", "b" }));

    // A removed item can go into another menu; one in a menu cannot.
    MenuBar bar;
    // c can join the bar only because its removal had detached it.
    bar << c;
    EXPECT_EQ(c->menu(), &bar);
    EXPECT_EQ(entryTexts(bar.handle()), (Texts { "c" }));
    EXPECT_THROW(popup.addAtBottom(c), wivel::AssertionFailure);
    // a is still in the popup, so adding it again asserts.
    EXPECT_THROW(popup.add(0, a), wivel::AssertionFailure);

    // Positions outside the list change nothing.
    EXPECT_THROW(popup.add(4, item("x")), wivel::RangeError);
    EXPECT_THROW(popup.add(-1, item("x")), wivel::RangeError);
    EXPECT_THROW(popup.remove(3), wivel::RangeError);
    EXPECT_THROW(popup[3], wivel::RangeError);
    EXPECT_EQ(entryTexts(popup.handle()), (Texts { "a", "d", "b" }));
    EXPECT_EQ(itemTexts(popup), (Texts { "a", "d", "b" }));
}

TEST_F(MenuTest, WrappingAMenuLoadsItsEntries)
{
    const HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_TEST_MENU_PLAIN));
    ASSERT_NE(menu, nullptr);
    {
        // The second argument false makes the bar borrow the menu. The inner scope ends the
        // wrapper before the IsMenu check.
        MenuBar bar(menu, false);
        EXPECT_EQ(itemTexts(bar), (Texts { "&Edit", "&About" }));
        EXPECT_FALSE(bar[0]->enabled());
        EXPECT_EQ(bar[1]->id(), 203U);
        // The submenu is read from the platform entry and wrapped on the first read; later reads
        // return that same wrapper.
        const auto edit = bar[0]->submenu();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(bar[0]->submenu(), edit) << "the same wrapper on every read";
        EXPECT_EQ(edit->parentItem(), bar[0].get());
        EXPECT_EQ(edit->parentMenu(), &bar);
        EXPECT_FALSE(edit->owned()) << "owned as the holding menu is";
        // The middle entry is a separator, whose text reads as empty while toString names it.
        EXPECT_EQ(itemTexts(*edit), (Texts { "&Undo", "", "&Wrap" }));
        EXPECT_TRUE((*edit)[0]->checked());
        EXPECT_EQ((*edit)[1]->toString(), "[separator]");
        // About carries a command id and has no submenu.
        EXPECT_EQ(bar[1]->submenu(), nullptr);
    }
    EXPECT_TRUE(IsMenu(menu)) << "a borrowed menu stays";
    // The test, not the wrapper, destroys the borrowed menu.
    DestroyMenu(menu);
}

// The buffer grows to a text's length plus two when written; a text read
// back that fills the buffer, or any text read into an empty one, is read
// again in full.
TEST_F(MenuTest, TextsOfAnyLengthAreReadInFull)
{
    // The items' copies hold "abc". The loop then changes the texts behind the wrapper, so refresh
    // must read them from the platform.
    MenuPopup popup;
    popup << item("abc") << item("abc") << item("abc");
    // Writing "abc" leaves a buffer of 5. "abcd" with its terminator fills all 5 and is read
    // again. The long text is cut and read again, and the empty text fits at once.
    const std::vector<std::string> platformTexts { "abcd", "A text much longer than the buffer", "" };
    for (std::size_t k = 0; k < platformTexts.size(); ++k) {
        std::string text = platformTexts[k];
        MENUITEMINFOA change {};
        change.cbSize = sizeof change;
        // MIIM_TYPE with dwTypeData sets the text of a string entry.
        change.fMask = MIIM_TYPE;
        change.dwTypeData = text.data();
        ASSERT_TRUE(SetMenuItemInfoA(popup.handle(), static_cast<UINT>(k), TRUE, &change));
        const auto entry = popup[static_cast<std::int32_t>(k)];
        entry->refresh();
        EXPECT_EQ(entry->text(), platformTexts[k]);
        // After refresh, cch holds the text's length without the terminator: 4, 34 and 0.
        EXPECT_EQ(entry->info().cch, platformTexts[k].size());
    }

    // Items wrapped from a menu start with empty buffers.
    const std::string longText(300, 'x');
    // A 300-character entry with id 7 is appended behind the wrapper at position 3.
    AppendMenuA(popup.handle(), MF_STRING, 7, longText.c_str());
    // The new wrapper reads all four entries, and item 3 must return the whole text from an empty
    // starting buffer.
    MenuPopup wrapper(popup.handle(), false);
    EXPECT_EQ(wrapper[3]->text(), longText);
    EXPECT_EQ(wrapper[3]->id(), 7U);
    EXPECT_EQ(wrapper[0]->text(), "abcd");
}

// A bitmap turns an item into a bitmap entry without text. The check-mark images read back as
// unowned Bitmap objects, and writing a type or text changes the entry back.
TEST_F(MenuTest, BitmapAndSeparatorEntries)
{
    MenuPopup popup;
    const auto entry = item("text");
    popup << entry;
    const auto picture = std::make_shared<wivel::Bitmap>(16, 16, 1, 32, nullptr);
    // The bitmap setter returns the image it was given.
    EXPECT_EQ(entry->bitmap(picture), picture);
    EXPECT_EQ(entry->bitmap(), picture);
    EXPECT_EQ(entry->text(), "");
    EXPECT_EQ(entry->toString(), "[bitmap]");
    EXPECT_EQ(GetMenuState(popup.handle(), 0, MF_BYPOSITION) & MF_BITMAP, static_cast<UINT>(MF_BITMAP));

    // Read back, the entry's images are wrapped without being owned.
    const auto check = std::make_shared<wivel::Bitmap>(8, 8, 1, 32, nullptr);
    entry->checkedBitmap(check);
    {
        // The wrapper wraps the handles it finds in the entry without owning them. Ending it at
        // the close of the scope therefore leaves the images alive.
        MenuPopup wrapper(popup.handle(), false);
        ASSERT_NE(wrapper[0]->bitmap(), nullptr);
        EXPECT_EQ(wrapper[0]->bitmap()->handle(), picture->handle());
        EXPECT_FALSE(wrapper[0]->bitmap()->owned());
        ASSERT_NE(wrapper[0]->checkedBitmap(), nullptr);
        EXPECT_EQ(wrapper[0]->checkedBitmap()->handle(), check->handle());
        // Only the checked image was set, so the unchecked one reads as null.
        EXPECT_EQ(wrapper[0]->uncheckedBitmap(), nullptr);
        EXPECT_EQ(wrapper[0]->bitmap()->width(), 16);
    }
    // GetObjectA with a null buffer returns nonzero only for a live GDI object.
    EXPECT_NE(GetObjectA(picture->handle(), 0, nullptr), 0) << "the wrappers left the images alone";

    entry->type(MFT_SEPARATOR);
    EXPECT_EQ(entry->toString(), "[separator]");
    EXPECT_EQ(entry->text(), "");
    // Writing text makes the entry a string again and drops the bitmap.
    entry->text("back");
    EXPECT_EQ(entry->bitmap(), nullptr);
    EXPECT_EQ(entry->toString(), "back");
    EXPECT_EQ(entryTexts(popup.handle()), (Texts { "back" }));
    entry->checkedBitmap(nullptr);
    EXPECT_EQ(entry->checkedBitmap(), nullptr);
    // bitmap(nullptr) asserts, whereas checkedBitmap(nullptr) clears the image.
    EXPECT_THROW(entry->bitmap(nullptr), wivel::AssertionFailure);
}

TEST_F(MenuTest, CheckedAndEnabledStates)
{
    MenuPopup popup;
    const auto entry = item("entry", 10);
    // In no menu, only the copy changes; adding transfers it.
    entry->checked(true);
    entry->enabled(false);
    // enabled(false) sets both MF_GRAYED and MF_DISABLED in the copy.
    EXPECT_EQ(entry->state(), static_cast<UINT>(MFS_CHECKED | MF_GRAYED | MF_DISABLED)) << "disabled is grey too";
    popup << entry;
    // MFS_GRAYED equals MF_GRAYED | MF_DISABLED, so adding the item carried the copy's bits to the
    // platform unchanged.
    EXPECT_EQ(GetMenuState(popup.handle(), 10, MF_BYCOMMAND), static_cast<UINT>(MFS_CHECKED | MFS_GRAYED));

    struct Case {
        UINT state;
        bool checked, enabled;
    };
    // Each case writes a state and expects it on the platform. MF_GRAYED alone or MF_DISABLED
    // alone both read as not enabled.
    const Case cases[] {
        { 0, false, true },
        { MF_GRAYED, false, false },
        { MF_DISABLED, false, false },
        { MFS_CHECKED | MFS_GRAYED, true, false },
    };
    for (const Case& c : cases) {
        entry->state(c.state);
        EXPECT_EQ(GetMenuState(popup.handle(), 10, MF_BYCOMMAND), c.state);
        EXPECT_EQ(entry->checked(), c.checked) << c.state;
        EXPECT_EQ(entry->enabled(), c.enabled) << c.state;
    }
    entry->enabled(true);
    entry->checked(false);
    // Enabling and unchecking leave no state bit set.
    EXPECT_EQ(GetMenuState(popup.handle(), 10, MF_BYCOMMAND), 0U);
}

TEST_F(MenuTest, SubmenusBelongToOneItem)
{
    MenuBar bar;
    const auto file = item("&File");
    const auto edit = item("&Edit");
    bar << file << edit;
    const auto popup = std::make_shared<MenuPopup>();
    *popup << item("&Open", 1);
    // The setter returns the popup and puts its handle in the bar's first entry.
    EXPECT_EQ(file->submenu(popup), popup);
    EXPECT_EQ(GetSubMenu(bar.handle(), 0), popup->handle());
    EXPECT_EQ(popup->parentMenu(), &bar);
    // While the popup sits under an item in a menu, its wrapper leaves the destroying to that
    // menu.
    EXPECT_FALSE(popup->mustDestroy());

    EXPECT_THROW(edit->submenu(popup), wivel::AssertionFailure) << "another item's submenu";
    EXPECT_NO_THROW(file->submenu(popup)) << "its own submenu again";
    // A new wrapper of the same handle counts as the same submenu, so this does not assert. The
    // next line then sets the original wrapper back.
    EXPECT_NO_THROW(file->submenu(std::make_shared<MenuPopup>(popup->handle(), false))) << "the same menu";
    EXPECT_NO_THROW(file->submenu(popup));

    // Removed, the item keeps its submenu, which is then nobody's and can
    // go to another item.
    bar.remove(0);
    EXPECT_TRUE(IsMenu(popup->handle()));
    EXPECT_EQ(popup->parentMenu(), nullptr);
    // Now under an item in no menu, the popup has to be destroyed by its own wrapper.
    EXPECT_TRUE(popup->mustDestroy());
    MenuPopup other;
    // Adding file carries its submenu into the new menu's platform entry.
    other << file;
    EXPECT_EQ(GetSubMenu(other.handle(), 0), popup->handle());
    other.remove(0);
    // file is in no menu again, so edit, at position 0 of the bar, may take the popup.
    EXPECT_NO_THROW(edit->submenu(popup));
    EXPECT_EQ(GetSubMenu(bar.handle(), 0), popup->handle());
    // Setting null empties the entry's submenu and returns null.
    EXPECT_EQ(edit->submenu(nullptr), nullptr);
    EXPECT_EQ(GetSubMenu(bar.handle(), 0), nullptr);
    EXPECT_EQ(popup->parentItem(), nullptr);
}

// When SetMenuItemInfoA fails, the write throws, but the item's copy keeps the new value while the
// platform entry stays as it was. refresh then brings the copy back in step.
TEST_F(MenuTest, AFailedWriteChangesOnlyTheCopy)
{
    MenuPopup popup;
    const auto entry = item("old", 5);
    popup << entry;
    const auto picture = std::make_shared<wivel::Bitmap>(16, 16, 1, 32, nullptr);
    struct Case {
        const char* what;
        std::function<void()> write;
        // In the bitmap cases the copy takes the type or the handle in info(), but the bitmap
        // accessor stays null.
        std::function<bool()> copyChanged;
    };
    const std::vector<Case> cases {
        { "text", [&] { entry->text("new"); }, [&] { return entry->text() == "new"; } },
        { "id", [&] { entry->id(6); }, [&] { return entry->id() == 6; } },
        { "enabled", [&] { entry->enabled(false); }, [&] { return !entry->enabled(); } },
        { "bitmap", [&] { entry->bitmap(picture); },
            [&] { return entry->type() == MFT_BITMAP && entry->bitmap() == nullptr; } },
        { "checked bitmap", [&] { entry->checkedBitmap(picture); },
            [&] { return entry->info().hbmpChecked == picture->handle() && entry->checkedBitmap() == nullptr; } },
        { "unchecked bitmap", [&] { entry->uncheckedBitmap(picture); },
            [&] { return entry->info().hbmpUnchecked == picture->handle() && entry->uncheckedBitmap() == nullptr; } },
    };
    for (const Case& c : cases) {
        // Each case arms its own scoped failure of one SetMenuItemInfoA call.
        winapi::host::ScopedFailure failure("SetMenuItemInfoA", 1, ERROR_NOT_ENOUGH_MEMORY);
        EXPECT_THROW(c.write(), wivel::DefinedAPIException) << c.what;
        EXPECT_TRUE(c.copyChanged()) << c.what;
        // In every case the platform entry keeps its text, id 5 and state 0.
        EXPECT_EQ(entryTexts(popup.handle()), (Texts { "old" })) << c.what;
        EXPECT_EQ(GetMenuItemID(popup.handle(), 0), 5U) << c.what;
        EXPECT_EQ(GetMenuState(popup.handle(), 0, MF_BYPOSITION), 0U) << c.what;
    }
    // The copy holds the last failed writes until refresh reads the platform entry back.
    entry->refresh();
    EXPECT_EQ(entry->text(), "old") << "read back from the platform";
    EXPECT_EQ(entry->id(), 5U);
}

TEST_F(MenuTest, FailuresThatThePlatformDidNotReportAreSuccesses)
{
    MenuPopup popup;
    const auto entry = item("x");
    {
        winapi::host::ScopedFailure failure("InsertMenuItemA", 1, ERROR_NOT_ENOUGH_MEMORY);
        // The failed insert leaves the item detached and the list empty, so the same item can be
        // added again.
        EXPECT_THROW(popup << entry, wivel::DefinedAPIException);
    }
    EXPECT_EQ(entry->menu(), nullptr) << "still in no menu";
    EXPECT_EQ(popup.length(), 0);
    popup << entry;
    {
        winapi::host::ScopedFailure failure("RemoveMenu", 1, ERROR_NOT_ENOUGH_MEMORY);
        // The failed remove keeps the item in the list and in its menu.
        EXPECT_THROW(popup.remove(0), wivel::DefinedAPIException);
    }
    EXPECT_EQ(popup.length(), 1);
    EXPECT_EQ(entry->menu(), &popup);
    {
        // A failure without a code passes the check: the list follows.
        winapi::host::ScopedFailure failure("RemoveMenu", 1, 0);
        EXPECT_NO_THROW(popup.remove(0));
    }
    EXPECT_EQ(popup.length(), 0);
    EXPECT_EQ(entry->menu(), nullptr);
}

// A wrapper must destroy its menu when it made the menu, or when it is a submenu under an item in
// no menu. Borrowed menus, a window's bar and submenus under an item in a menu are left alone.
TEST_F(MenuTest, WhichWrapperDestroysItsMenu)
{
    PlainWindow window(m_application);
    window.create();
    struct Case {
        const char* what;
        std::function<std::shared_ptr<wivel::Menu>()> make;
        bool mustDestroy;
    };
    // Items that hold submenus; the references of the case go before its
    // menu is looked at.
    std::vector<std::shared_ptr<MenuItem>> keep;
    // The test makes this borrowed handle itself and destroys it after the loop.
    const HMENU borrowed = CreateMenu();
    const std::vector<Case> cases {
        { "a new bar", [] { return std::make_shared<MenuBar>(); }, true },
        { "a new popup", [] { return std::make_shared<MenuPopup>(); }, true },
        { "a borrowed bar", [&] { return std::make_shared<MenuBar>(borrowed, false); }, false },
        { "a window's bar", [&] { return window.menu(std::make_shared<MenuBar>()); }, false },
        { "a submenu of an item in a menu",
            [&] {
                // The holder goes into the window's bar from the previous case, so its submenu
                // sits under an item in a menu.
                keep.push_back(item("holder"));
                *window.menu() << keep.back();
                return keep.back()->submenu(std::make_shared<MenuPopup>());
            },
            false },
        { "a submenu of an item in no menu",
            [&] {
                keep.push_back(item("alone"));
                return keep.back()->submenu(std::make_shared<MenuPopup>());
            },
            true },
    };
    for (const Case& c : cases) {
        std::shared_ptr<wivel::Menu> menu = c.make();
        const HMENU handle = menu->handle();
        EXPECT_EQ(menu->mustDestroy(), c.mustDestroy) << c.what;
        // For the destroying cases, the items that still refer to the submenu are dropped first.
        // Only then does resetting menu end the last reference.
        if (c.mustDestroy)
            keep.clear();
        menu.reset();
        // IsMenu turns false for exactly the menus that the wrapper had to destroy.
        EXPECT_EQ(IsMenu(handle) == FALSE, c.mustDestroy) << c.what;
    }
    DestroyMenu(borrowed);

    // The bar's own wrapper goes; its submenus go with the window.
    const HMENU bar = GetMenu(window.handle());
    const HMENU submenu = GetSubMenu(bar, 0);
    // With no test references left, the bar's first entry still holds the holder's submenu.
    keep.clear();
    EXPECT_TRUE(IsMenu(submenu));
    // Destroying the window destroys its bar and the bar's submenus.
    DestroyWindow(window.handle());
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(submenu));
}

// An item change calls DrawMenuBar only when the item's menu is a bar attached to a window. An
// armed DrawMenuBar failure shows which changes make the call.
TEST_F(MenuTest, AChangedItemRedrawsItsWindowsBarOnly)
{
    PlainWindow window(m_application);
    window.create();
    const auto attached = window.menu(std::make_shared<MenuBar>());
    const auto entry = item("a");
    *attached << entry;
    const auto loose = std::make_shared<MenuBar>();
    const auto looseEntry = item("b");
    *loose << looseEntry;
    MenuPopup popup;
    const auto popupEntry = item("c");
    popup << popupEntry;

    struct Case {
        const char* what;
        std::shared_ptr<MenuItem> entry;
        bool redraws;
    };
    const Case cases[] {
        { "a window's bar", entry, true },
        { "a bar without a window", looseEntry, false },
        { "a popup", popupEntry, false },
    };
    for (const Case& c : cases) {
        // A redraw uses up the armed failure and throws. Otherwise the failure stays pending, so
        // the count reads 1.
        winapi::host::ScopedFailure failure("DrawMenuBar", 1, ERROR_INVALID_WINDOW_HANDLE);
        if (c.redraws) {
            EXPECT_THROW(c.entry->checked(true), wivel::DefinedAPIException) << c.what;
        } else {
            EXPECT_NO_THROW(c.entry->checked(true)) << c.what;
        }
        EXPECT_EQ(winapi::host::pendingFailures("DrawMenuBar"), c.redraws ? 0U : 1U) << c.what;
    }
    // With no failure armed, the redraw succeeds and marks the window's bar to be drawn.
    entry->text("changed");
    EXPECT_TRUE(winapi::host::menuBarMarked(window.handle())) << "the bar waits to be drawn again";
}

TEST_F(MenuTest, TheWindowsMenuProperty)
{
    PlainWindow window(m_application);
    EXPECT_EQ(window.menu(), nullptr) << "no window, no menu";
    // Both kinds of write need a window, so before create they assert.
    EXPECT_THROW(window.menu(std::make_shared<MenuBar>()), wivel::AssertionFailure);
    EXPECT_THROW(window.menu(IDR_TEST_MENU_PLAIN), wivel::AssertionFailure);
    window.create();
    EXPECT_EQ(window.menu(), nullptr);

    // From a resource: by number or name; a missing one changes nothing.
    EXPECT_EQ(window.menu(IDR_TEST_MENU_PLAIN), static_cast<UINT>(IDR_TEST_MENU_PLAIN));
    const HMENU loaded = GetMenu(window.handle());
    ASSERT_NE(loaded, nullptr);
    // One missing menu is given by number and one by name. Both throw MenuException and leave the
    // loaded menu in place.
    for (const std::function<void()>& missing : { std::function<void()>([&] { window.menu(4711u); }),
             std::function<void()>([&] { window.menu("NoSuchMenu"); }) }) {
        try {
            missing();
            ADD_FAILURE() << "no exception";
        } catch (const wivel::MenuException& e) {
            EXPECT_STREQ(e.what(), "Could not load menu - possibly invalid resource ID");
        }
        EXPECT_EQ(GetMenu(window.handle()), loaded);
    }

    // The first read wraps the window's menu once.
    const auto first = window.menu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(window.menu(), first);
    EXPECT_EQ(first->handle(), loaded);
    EXPECT_EQ(first->window(), &window);
    EXPECT_TRUE(first->owned());
    EXPECT_EQ(itemTexts(*first), (Texts { "&Edit", "&About" }));

    // Writing a bar detaches the old object, which then destroys its menu.
    const auto second = std::make_shared<MenuBar>();
    // The write returns the bar that is now attached.
    EXPECT_EQ(window.menu(second), second);
    EXPECT_EQ(GetMenu(window.handle()), second->handle());
    EXPECT_EQ(first->window(), nullptr);
    EXPECT_EQ(second->window(), &window);
    EXPECT_EQ(window.menu(), second);
    EXPECT_TRUE(IsMenu(loaded)) << "destroyed by its wrapper, not by the property";
    // Detached from the window, the old wrapper must now destroy the loaded menu when it goes.
    EXPECT_TRUE(first->mustDestroy());

    // Without a bar object, the replaced menu is destroyed at once.
    PlainWindow another(m_application);
    another.create();
    // A name of the form "#11" is accepted and returned as given; the platform reads such names as
    // numeric IDs.
    EXPECT_EQ(another.menu("#11"), "#11");
    const HMENU replaced = GetMenu(another.handle());
    ASSERT_NE(replaced, nullptr);
    const auto third = std::make_shared<MenuBar>();
    // The menu loaded from a resource had no wrapper, so the property destroyed it when it was
    // replaced.
    another.menu(third);
    EXPECT_FALSE(IsMenu(replaced));

    // A failed write leaves the old bar attached.
    {
        winapi::host::ScopedFailure failure("SetMenu", 1, ERROR_NOT_ENOUGH_MEMORY);
        // SetMenu fails, so the property throws and third stays attached.
        EXPECT_THROW(another.menu(std::make_shared<MenuBar>()), wivel::DefinedAPIException);
    }
    EXPECT_EQ(third->window(), &another);
    EXPECT_EQ(another.menu(), third);

    // The window takes its bar along; the objects stay, detached.
    const HMENU secondHandle = second->handle();
    DestroyWindow(window.handle());
    EXPECT_FALSE(IsMenu(secondHandle));
    EXPECT_EQ(second->window(), nullptr);
    // A second destroy would also raise the release count that TearDown checks.
    EXPECT_FALSE(second->mustDestroy()) << "the window destroyed it";
}

// The solver template's window comes with a bar whose nested entries the wrappers read. Its
// framework calls by command and the wrappers act on the same platform menu.
TEST_F(ProgramMenuTest, TheProgramsMenuThroughItsWindow)
{
    registerVexloClass(m_application);
    RecordingDialog window(IDD_SOLVER, m_application);
    window.create();
    const auto bar = window.menu();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->window(), &window);
    ASSERT_EQ(bar->length(), 1);
    // The bar has one top-level entry, whose submenu holds the solver commands.
    EXPECT_EQ((*bar)[0]->text(), "&Solver");
    const auto solver = (*bar)[0]->submenu();
    ASSERT_NE(solver, nullptr);

    struct Entry {
        std::string text;
        UINT id;
        bool enabled;
    };
    const auto entries = [](const wivel::Menu& menu) {
        std::vector<Entry> found;
        // toString gives the text of a string entry and "[separator]" for a separator.
        for (std::int32_t k = 0; k < menu.length(); ++k)
            found.push_back({ menu[k]->toString(), menu[k]->id(), menu[k]->enabled() });
        return found;
    };
    const std::vector<Entry> solverEntries = entries(*solver);
    const std::vector<Entry> expected {
        { "&Random Puzzle", 0, true },
        { "&Copy Solutions\tCtrl+C", IDM_COPY_SOLUTIONS, false },
        { "[separator]", 0, true },
        { "E&xit", IDM_EXIT, true },
        { "A&bout...", IDM_ABOUT, true },
    };
    ASSERT_EQ(solverEntries.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(solverEntries[k].text, expected[k].text) << k;
        // Entry 0 opens a submenu, so its id is not compared.
        if (k != 0) {
            EXPECT_EQ(solverEntries[k].id, expected[k].id) << k;
        }
        EXPECT_EQ(solverEntries[k].enabled, expected[k].enabled) << k;
    }
    const auto random = (*solver)[0]->submenu();
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(itemTexts(*random),
        (Texts { "&0 Big Numbers", "&1 Big Numbers", "&2 Big Numbers", "&3 Big Numbers", "&4 Big Numbers",
            "&Fully Random" }));
    // The random-puzzle ids run consecutively from IDM_RANDOM_0_BIG, in entry order.
    for (std::int32_t k = 0; k < random->length(); ++k)
        EXPECT_EQ((*random)[k]->id(), static_cast<UINT>(IDM_RANDOM_0_BIG + k));
    EXPECT_EQ((*solver)[1]->submenu(), nullptr);

    // The framework's operations by command and the wrappers see one menu.
    window.enableMenuItem(IDM_COPY_SOLUTIONS, MF_ENABLED);
    (*solver)[1]->refresh();
    // The wrapper's copy shows the framework's enable only after refresh has read the platform
    // entry.
    EXPECT_TRUE((*solver)[1]->enabled());

    const HMENU menu = bar->handle();
    // Closing the dialog destroys its window and the bar along with it.
    window.close(0);
    EXPECT_FALSE(IsMenu(menu)) << "gone with the window";
    EXPECT_EQ(bar->window(), nullptr);
    EXPECT_FALSE(bar->mustDestroy());
}

// One case a checked call: the call fails with code 1401 and the operation
// throws with the call's and the operation's names.
TEST_F(MenuTest, EveryCheckedCallNamesItselfAndItsOperation)
{
    // window gives a bar whose redraw can fail. plain gets a raw menu for the last case to
    // replace.
    PlainWindow window(m_application);
    window.create();
    MenuPopup popup;
    const auto entry = item("entry");
    popup << entry;
    const auto windowBar = window.menu(std::make_shared<MenuBar>());
    const auto barEntry = item("bar entry");
    *windowBar << barEntry;
    // The last case sets this handle. Its DestroyMenu fails, so the test destroys the menu at the
    // end.
    HMENU leftOver = nullptr;
    PlainWindow plain(m_application);
    plain.create();

    enum class Kind { Defined, Unknown };
    struct Case {
        const char* call;
        const char* operation;
        Kind kind;
        std::function<void()> run;
    };
    // Failing menu constructors throw UnknownAPIException, whose text has no code. The other calls
    // throw DefinedAPIException carrying the code. Wrapping reads each entry through refresh, so a
    // failing GetMenuItemInfoA names that method.
    const std::vector<Case> cases {
        { "CreateMenu", "MenuBar.this", Kind::Unknown, [] { MenuBar bar; } },
        { "CreatePopupMenu", "MenuPopup.this", Kind::Unknown, [] { MenuPopup made; } },
        { "InsertMenuItemA", "Menu.addAtBottom", Kind::Defined, [&] { popup.addAtBottom(item("more")); } },
        { "InsertMenuItemA", "Menu.add", Kind::Defined, [&] { popup.add(0, item("more")); } },
        { "RemoveMenu", "Menu.remove", Kind::Defined, [&] { popup.remove(0); } },
        { "SetMenuItemInfoA", "MenuItem.update", Kind::Defined, [&] { entry->id(9); } },
        { "GetMenuItemInfoA", "MenuItem.refresh", Kind::Defined, [&] { entry->refresh(); } },
        { "GetMenuItemInfoA", "MenuItem.refresh", Kind::Defined, [&] { MenuPopup wrapper(popup.handle(), false); } },
        { "DrawMenuBar", "MenuBar.updateDisplay", Kind::Defined, [&] { barEntry->checked(true); } },
        { "SetMenu", "WindowBase.menu", Kind::Defined, [&] { window.menu(std::make_shared<MenuBar>()); } },
        { "SetMenu", "WindowBase.menu", Kind::Defined, [&] { window.menu(IDR_TEST_MENU_PLAIN); } },
        { "DestroyMenu", "WindowBase.menu", Kind::Defined,
            [&] {
                leftOver = CreateMenu();
                SetMenu(plain.handle(), leftOver);
                // SetMenu of the new bar succeeds. Destroying the replaced raw menu is the call
                // that fails.
                plain.menu(std::make_shared<MenuBar>());
            } },
    };
    for (const Case& c : cases) {
        // For example, "RemoveMenu in Menu.remove" yields "Exception 1401 in Windows API call
        // RemoveMenu in Menu.remove:" followed by a newline.
        const std::string what = std::string(c.call) + " in " + c.operation;
        winapi::host::failNext(c.call, 1, ERROR_INVALID_MENU_HANDLE);
        try {
            c.run();
            ADD_FAILURE() << "no exception: " << what;
        } catch (const wivel::DefinedAPIException& e) {
            EXPECT_EQ(c.kind, Kind::Defined) << what;
            EXPECT_EQ(e.errorCode(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE)) << what;
            const std::string expected = "Exception 1401 in Windows API call " + what + ":\n";
            EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
        } catch (const wivel::UnknownAPIException& e) {
            EXPECT_EQ(c.kind, Kind::Unknown) << what;
            EXPECT_EQ(e.what(), "Unknown exception in Windows API call " + what);
        }
        // Clearing drops any failure a case left unused, so it cannot reach the next case.
        winapi::host::clearFailures();
    }
    // DestroyMenu succeeding here proves that the failed call left the menu alive.
    EXPECT_TRUE(DestroyMenu(leftOver)) << "the menu that the failed call left";
    // The add cases failed as well, so the popup still holds only its one item.
    EXPECT_EQ(popup.length(), 1) << "the failed remove changed nothing";
    EXPECT_EQ(GetMenuItemCount(popup.handle()), 1);
}

}
