// Menus and accelerators: menus from templates, item states and their
// previous values, item descriptions, stale menu handles, menu bars of
// windows, and the translation of keys into commands (a grayed command is
// not delivered).
#include "WindowTesting.h"

#include <ResourceImage.h>
#include <resource.h>

using namespace testing_support;
namespace host = winapi::host;

namespace {

// Fixture for every menu test here and for MenuChoices below: on top of WindowTest it installs the
// resource image named vexloResourceImage, from which LoadMenuA and LoadAcceleratorsA take their
// templates by number.
class Menus : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        host::setResourceImage(vexloResourceImage, vexloResourceImageSize);
    }
};

// Reads an item's text through GetMenuStringA into a 64-byte buffer, with the same item and flags
// meaning as that call. A returned length below 0 is clamped to 0 before the cast to size_t. So a
// failed lookup gives an empty string rather than a huge size.
std::string itemText(HMENU menu, UINT item, UINT flags)
{
    char buffer[64];
    const int length = GetMenuStringA(menu, item, buffer, sizeof buffer, flags);
    return std::string(buffer, static_cast<std::size_t>(std::max(length, 0)));
}

TEST_F(Menus, TheProgramsMenuFromItsTemplate)
{
    // Menu 1 of the image is a bar with one popup item. That popup has five items, and its first
    // is itself a popup of six commands, 200 to 205.
    HMENU bar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_EQ(itemText(bar, 0, MF_BYPOSITION), "&Solver");
    HMENU solver = GetSubMenu(bar, 0);
    ASSERT_NE(solver, nullptr);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1)) << "a submenu's item has no command";
    ASSERT_EQ(GetMenuItemCount(solver), 5);
    HMENU random = GetSubMenu(solver, 0);
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(GetMenuItemCount(random), 6);
    // For a popup item, GetMenuState puts the submenu's item count in the high byte and MF_POPUP
    // in the low bits. The six items counted just above give 6 << 8, which is 0x600.
    EXPECT_EQ(GetMenuState(solver, 0, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (6 << 8)));
    for (UINT id = 200; id <= 205; ++id)
        EXPECT_EQ(GetMenuItemID(random, static_cast<int>(id - 200)), id);
    // MF_BYCOMMAND searches nested submenus, so command 205 is found from the bar although it sits
    // two levels down.
    EXPECT_EQ(itemText(bar, 205, MF_BYCOMMAND), "&Fully Random") << "found in a submenu";
    EXPECT_EQ(itemText(bar, 24323, MF_BYCOMMAND), "&Copy Solutions\tCtrl+C");
    EXPECT_EQ(GetMenuState(bar, 24323, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    // Position 2 is a separator, so positions 3 and 4 are the last two of the five items, both
    // plain commands.
    EXPECT_EQ(GetMenuState(solver, 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(GetMenuItemID(solver, 3), 24340U);
    EXPECT_EQ(GetMenuItemID(solver, 4), 24346U);

    // Destroying the bar takes its submenus with it. Each stale handle then fails with
    // ERROR_INVALID_MENU_HANDLE, and the SetLastError(0) before each call shows the error comes
    // from that call.
    EXPECT_TRUE(DestroyMenu(bar));
    for (HMENU gone : { bar, solver, random }) {
        EXPECT_FALSE(IsMenu(gone)) << "submenus go with their menu";
        SetLastError(0);
        EXPECT_EQ(GetMenuItemCount(gone), -1);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    }
    // A second destroy of the same handle is refused.
    EXPECT_FALSE(DestroyMenu(bar));
    SetLastError(0);
    // The image has no menu 77, so the load fails with ERROR_RESOURCE_NAME_NOT_FOUND.
    EXPECT_EQ(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(77)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(Menus, ItemStatesAnswerWithTheirPreviousValues)
{
    // The cases below run in order against this one menu: item 10, item 11 (grayed), and a nested
    // popup holding item 20 (checked). Each case's expected state includes what earlier cases left
    // behind.
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 10, "&Ten");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 11, "&Eleven");
    HMENU inner = CreatePopupMenu();
    AppendMenuA(inner, MF_STRING | MF_CHECKED, 20, "T&wenty");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "&More");
    // Each case has a call and its expected return, which is the item's previous enable or check
    // flag, or -1. It also has the item and flags to read back with GetMenuState, and the state
    // expected there.
    struct Case {
        const char* what;
        std::function<LONG()> call;
        LONG result;
        UINT item;
        UINT flags;
        UINT state;
    };
    // The cases chain together. "enable a grayed item" reaches item 11 by position 1 but reads it
    // back by command 11. "disable inside a submenu" finds 20 through the More popup, and 20 keeps
    // the MF_CHECKED it was appended with. "check" expects MF_GRAYED | MF_CHECKED on item 10
    // because the first case grayed it.
    const Case cases[] = {
        { "gray an enabled item", [&] { return static_cast<LONG>(EnableMenuItem(menu, 10, MF_GRAYED)); }, MF_ENABLED,
            10, MF_BYCOMMAND, MF_GRAYED },
        { "enable a grayed item", [&] { return static_cast<LONG>(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_ENABLED)); },
            MF_GRAYED, 11, MF_BYCOMMAND, 0 },
        { "disable inside a submenu", [&] { return static_cast<LONG>(EnableMenuItem(menu, 20, MF_DISABLED)); },
            MF_ENABLED, 20, MF_BYCOMMAND, MF_DISABLED | MF_CHECKED },
        { "uncheck", [&] { return static_cast<LONG>(CheckMenuItem(menu, 20, MF_UNCHECKED)); }, MF_CHECKED, 20,
            MF_BYCOMMAND, MF_DISABLED },
        { "check", [&] { return static_cast<LONG>(CheckMenuItem(menu, 10, MF_CHECKED)); }, MF_UNCHECKED, 10,
            MF_BYCOMMAND, MF_GRAYED | MF_CHECKED },
        { "a missing item", [&] { return static_cast<LONG>(EnableMenuItem(menu, 99, MF_GRAYED)); }, -1, 0,
            MF_BYPOSITION, 0 },
        { "a missing position", [&] { return static_cast<LONG>(CheckMenuItem(menu, 3, MF_BYPOSITION | MF_CHECKED)); },
            -1, 0, MF_BYPOSITION, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.what;
        // A result of -1 means no item was found, so there is no state to read back.
        if (c.result != -1) {
            EXPECT_EQ(GetMenuState(menu, c.item, c.flags), c.state) << c.what;
        }
    }
    // GetMenuState returns -1 as a UINT for a command that is in no menu.
    EXPECT_EQ(GetMenuState(menu, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
    {
        // Within this scope, EnableMenuItem is made to fail with ERROR_INVALID_MENU_HANDLE. The
        // check after the scope shows that the failed call left item 10 grayed.
        host::ScopedFailure failure("EnableMenuItem", 1, ERROR_INVALID_MENU_HANDLE);
        EXPECT_EQ(EnableMenuItem(menu, 10, MF_ENABLED), -1);
    }
    EXPECT_EQ(GetMenuState(menu, 10, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    DestroyMenu(menu);
}

TEST_F(Menus, ItemDescriptionsRoundTrip)
{
    HMENU menu = CreatePopupMenu();
    char text[] = "&Open...";
    // The round trip runs twice: once with the full MENUITEMINFOA size, and once with the size
    // ending before hbmpItem. Both sizes must be accepted. wID is 300 + size, so the two items
    // have different commands. The second insert at position 0 pushes the first item to position
    // 1, and by-command lookups still find each.
    for (const UINT size : { static_cast<UINT>(sizeof(MENUITEMINFOA)), static_cast<UINT>(offsetof(MENUITEMINFOA, hbmpItem)) }) {
        MENUITEMINFOA info {};
        info.cbSize = size;
        info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
        info.fType = MFT_STRING;
        info.fState = MFS_CHECKED;
        info.wID = 300 + size;
        info.dwItemData = 0xABCD;
        info.dwTypeData = text;
        ASSERT_TRUE(InsertMenuItemA(menu, 0, TRUE, &info)) << size;

        // With dwTypeData null, GetMenuItemInfoA reports in cch the text's length without the
        // terminator: "&Open..." is 8 characters.
        MENUITEMINFOA read {};
        read.cbSize = size;
        read.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
        EXPECT_TRUE(GetMenuItemInfoA(menu, 300 + size, FALSE, &read));
        EXPECT_EQ(read.cch, 8U) << "without a buffer, the text's length";
        char buffer[5];
        read.dwTypeData = buffer;
        read.cch = sizeof buffer;
        // Read by position 0, this is the item just inserted, the same one found by command above.
        // A 5-byte buffer holds four characters and the terminator.
        EXPECT_TRUE(GetMenuItemInfoA(menu, 0, TRUE, &read));
        EXPECT_STREQ(buffer, "&Ope");
        EXPECT_EQ(read.cch, 4U) << "cut off: the length copied, one less than the buffer";
        EXPECT_EQ(read.wID, 300 + size);
        EXPECT_EQ(read.fState, static_cast<UINT>(MFS_CHECKED));
        EXPECT_EQ(read.dwItemData, 0xABCDU);

        // Only MIIM_STATE is set, so only the state changes. The MFS_CHECKED given at insertion is
        // replaced, and GetMenuState returns exactly MFS_GRAYED.
        MENUITEMINFOA change {};
        change.cbSize = size;
        change.fMask = MIIM_STATE;
        change.fState = MFS_GRAYED;
        EXPECT_TRUE(SetMenuItemInfoA(menu, 300 + size, FALSE, &change));
        EXPECT_EQ(GetMenuState(menu, 300 + size, MF_BYCOMMAND), static_cast<UINT>(MFS_GRAYED));
    }
    MENUITEMINFOA bad {};
    // 40 is neither size accepted above, so the insert fails with ERROR_INVALID_PARAMETER.
    bad.cbSize = 40;
    SetLastError(0);
    EXPECT_FALSE(InsertMenuItemA(menu, 0, TRUE, &bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    MENUITEMINFOA missing {};
    missing.cbSize = sizeof missing;
    missing.fMask = MIIM_ID;
    EXPECT_FALSE(GetMenuItemInfoA(menu, 9999, FALSE, &missing));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));
    // Two items were inserted, one per round; removing one leaves one.
    EXPECT_TRUE(RemoveMenu(menu, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(menu), 1);
    DestroyMenu(menu);
}

TEST_F(Menus, EveryCallRefusesADestroyedMenu)
{
    // Every call in the list must refuse a destroyed menu with ERROR_INVALID_MENU_HANDLE,
    // including when it is only named as the submenu of an item in a live menu.
    const std::string name = recordingClass();
    HWND window = CreateWindowExA(0, name.c_str(), "w", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
        nullptr, nullptr);
    HMENU live = CreatePopupMenu();
    AppendMenuA(live, MF_STRING, 1, "one");
    HMENU gone = CreatePopupMenu();
    AppendMenuA(gone, MF_STRING, 1, "one");
    ASSERT_TRUE(DestroyMenu(gone));
    MENUITEMINFOA info {};
    // The shorter size is one the round trip above accepts, so each failure here comes from the
    // handle and not from the structure.
    info.cbSize = offsetof(MENUITEMINFOA, hbmpItem);
    info.fMask = MIIM_ID | MIIM_SUBMENU;
    struct Case {
        const char* call;
        std::function<bool()> fails;
    };
    const Case cases[] = {
        { "InsertMenuItemA", [&] { return !InsertMenuItemA(gone, 0, TRUE, &info); } },
        { "GetMenuItemInfoA", [&] { return !GetMenuItemInfoA(gone, 0, TRUE, &info); } },
        { "SetMenuItemInfoA", [&] { return !SetMenuItemInfoA(gone, 0, TRUE, &info); } },
        { "RemoveMenu", [&] { return !RemoveMenu(gone, 0, MF_BYPOSITION); } },
        { "DestroyMenu", [&] { return !DestroyMenu(gone); } },
        { "SetMenu", [&] { return !SetMenu(window, gone); } },
        { "GetMenuItemCount", [&] { return GetMenuItemCount(gone) == -1; } },
        { "EnableMenuItem", [&] { return EnableMenuItem(gone, 0, MF_BYPOSITION) == -1; } },
        { "a submenu that is gone", [&] {
             // Only this last case points hSubMenu at the destroyed menu, and it clears it
             // afterwards. The earlier cases pass a null submenu from the zeroed info.
             info.hSubMenu = gone;
             const bool failed = !SetMenuItemInfoA(live, 0, TRUE, &info);
             info.hSubMenu = nullptr;
             return failed;
         } },
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_TRUE(c.fails()) << c.call;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE)) << c.call;
    }
    // The refused SetMenu left the window without a menu.
    EXPECT_EQ(GetMenu(window), nullptr);
    DestroyMenu(live);
    DestroyWindow(window);
}

TEST_F(Menus, AMenuBarTakesPartOfTheFrame)
{
    // Setting a bar recomputes the frame with one WM_NCCALCSIZE, and the client area loses
    // SM_CYMENU at its bottom edge. In client coordinates that start at 0, a bottom of 170 with a
    // menu height of 19 becomes 151.
    const std::string name = recordingClass();
    HWND window = CreateWindowExA(0, name.c_str(), "w", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
        nullptr, nullptr);
    RECT before;
    GetClientRect(window, &before);
    HMENU bar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    log().clear();
    ASSERT_TRUE(SetMenu(window, bar));
    EXPECT_EQ(log().of(WM_NCCALCSIZE).size(), 1U);
    EXPECT_EQ(GetMenu(window), bar);
    RECT after;
    GetClientRect(window, &after);
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    // DrawMenuBar only marks the bar to be drawn again; menuBarMarked reads that mark.
    EXPECT_FALSE(host::menuBarMarked(window));
    EXPECT_TRUE(DrawMenuBar(window));
    EXPECT_TRUE(host::menuBarMarked(window)) << "the bar waits to be drawn again";
    {
        // With DrawMenuBar made to fail, it returns FALSE with the error given to ScopedFailure.
        host::ScopedFailure failure("DrawMenuBar", 1, ERROR_NOT_ENOUGH_MEMORY);
        EXPECT_FALSE(DrawMenuBar(window));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    }
    EXPECT_TRUE(SetMenu(window, nullptr));
    EXPECT_EQ(GetMenu(window), nullptr);
    EXPECT_TRUE(IsMenu(bar)) << "the window no longer owns it";
    // Given back to the window, so that DestroyWindow takes the menu along with it.
    SetMenu(window, bar);
    DestroyWindow(window);
    EXPECT_FALSE(IsMenu(bar)) << "destroyed with the window it belonged to";
    EXPECT_FALSE(host::menuBarMarked(window)) << "no mark outlives its window";

    HWND parent = CreateWindowExA(0, name.c_str(), "p", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, name.c_str(), "c", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    HMENU another = CreateMenu();
    // A child window cannot have a menu bar.
    EXPECT_FALSE(SetMenu(child, another));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CHILD_WINDOW_MENU));
    DestroyMenu(another);
    // another was destroyed on the line before, so this time the handle itself is refused.
    EXPECT_FALSE(SetMenu(parent, another));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    EXPECT_TRUE(DrawMenuBar(parent));
    EXPECT_FALSE(host::menuBarMarked(parent)) << "a window without a menu bar has nothing to draw";
    DestroyWindow(parent);
    // After the window is gone, DrawMenuBar fails with ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_FALSE(DrawMenuBar(parent));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Menus, AcceleratorsTranslateKeysIntoCommands)
{
    const std::string name = recordingClass();
    HWND window = CreateWindowExA(0, name.c_str(), "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
        LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1)), nullptr, nullptr);
    host::pumpMessages();
    // Accelerator table 1 of the image; a second load of the same table returns the same handle.
    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1)), table) << "loaded once";

    // Runs the keys through a loop that translates accelerators.
    const auto run = [&](const std::vector<UINT>& keys) {
        // Clears the log and presses the keys together. It then removes every waiting message,
        // letting TranslateAcceleratorA take it first; only untaken messages are translated to
        // characters and dispatched. It returns how many were taken, and the wParam of each
        // WM_COMMAND delivered.
        log().clear();
        pressTogether(keys);
        MSG message;
        int translated = 0;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAcceleratorA(window, table, &message)) {
                ++translated;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        std::vector<WPARAM> commands;
        for (const Delivery& d : log().of(WM_COMMAND))
            commands.push_back(d.wParam);
        return std::make_pair(translated, commands);
    };
    // Command 24323 in the low word, and 1 in the high word, which marks a command as coming from
    // an accelerator. The menu choices below carry 0 there.
    const WPARAM copy = MAKEWPARAM(24323, 1);
    struct Case {
        const char* what;
        std::vector<UINT> keys;
        bool enabled;
        int translated;
        std::vector<WPARAM> commands;
    };
    // Modifiers must match exactly. Adding Shift to Ctrl+Insert, or dropping Ctrl from either copy
    // key, matches nothing. In the last case the key is still taken by TranslateAcceleratorA (1
    // translated), but a grayed item's command is not delivered.
    const Case cases[] = {
        { "Ctrl+C, its character", { VK_CONTROL, 'C' }, true, 1, { copy } },
        { "Ctrl+Insert, its key", { VK_CONTROL, VK_INSERT }, true, 1, { copy } },
        { "Shift+Ctrl+Insert is another key", { VK_SHIFT, VK_CONTROL, VK_INSERT }, true, 0, {} },
        { "Insert alone", { VK_INSERT }, true, 0, {} },
        { "C alone", { 'C' }, true, 0, {} },
        { "grayed: swallowed, not delivered", { VK_CONTROL, 'C' }, false, 1, {} },
    };
    for (const Case& c : cases) {
        // Set before each case, so only the last case finds Copy Solutions grayed.
        EnableMenuItem(GetMenu(window), 24323, c.enabled ? MF_ENABLED : MF_GRAYED);
        const auto [translated, commands] = run(c.keys);
        EXPECT_EQ(translated, c.translated) << c.what;
        EXPECT_EQ(commands, c.commands) << c.what;
        // Only when a key was taken does the log hold the WM_INITMENU that comes before the
        // command.
        if (c.translated) {
            EXPECT_EQ(log().of(WM_INITMENU).size(), 1U) << "the menu is brought up to date first: " << c.what;
        }
    }

    // A command outside the menu is sent as it stands.
    ACCEL entries[] = { { FVIRTKEY | FCONTROL | FSHIFT, 'Z', 4711 }, { 0, 'q', 4712 } };
    // Two entries of its own. One is Shift+Ctrl+Z as a virtual key. The other, 'q' with no flags,
    // matches the typed character, so pressing Q alone delivers 4712.
    HACCEL own = CreateAcceleratorTableA(entries, 2);
    ASSERT_NE(own, nullptr);
    ACCEL copied[3] {};
    // A null destination asks for the entry count. A 3-entry buffer receives both entries and the
    // call again returns 2.
    EXPECT_EQ(CopyAcceleratorTableA(own, nullptr, 0), 2);
    EXPECT_EQ(CopyAcceleratorTableA(own, copied, 3), 2);
    EXPECT_EQ(copied[0].cmd, 4711);
    EXPECT_EQ(copied[1].key, 'q');
    // run reads table by reference, so the runs below use the new table.
    table = own;
    const auto [translated, commands] = run({ VK_SHIFT, VK_CONTROL, 'Z' });
    EXPECT_EQ(commands, (std::vector<WPARAM> { MAKEWPARAM(4711, 1) }));
    const auto [typed, typedCommands] = run({ 'Q' });
    EXPECT_EQ(typedCommands, (std::vector<WPARAM> { MAKEWPARAM(4712, 1) }));
    EXPECT_TRUE(DestroyAcceleratorTable(own));
    // A destroyed table is refused with ERROR_INVALID_ACCEL_HANDLE, and translating with it takes
    // nothing.
    EXPECT_FALSE(DestroyAcceleratorTable(own));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ACCEL_HANDLE));
    MSG key { window, WM_KEYDOWN, 'Z', 0, 0, {} };
    EXPECT_EQ(TranslateAcceleratorA(window, own, &key), 0);
    // A table of zero entries is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(CreateAcceleratorTableA(entries, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Runs one step each time the thread is about to wait, as a person acts
// while a menu is open.
class Script {
public:
    // The handler is called each time the thread is about to wait. Each call runs the next step,
    // so the steps go in order, one per wait, even from inside a modal menu loop. The destructor
    // clears the handler so no step outlives the script.
    explicit Script(std::vector<std::function<void()>> steps)
        : m_steps(std::move(steps))
    {
        host::setIdleHandler([this] {
            // Calls after the last step do nothing, so m_next never passes the number of steps.
            if (m_next < m_steps.size())
                m_steps[m_next++]();
        });
    }
    ~Script() { host::setIdleHandler({}); }
    bool finished() const { return m_next == m_steps.size(); }

private:
    std::vector<std::function<void()>> m_steps;
    std::size_t m_next { 0 };
};

POINT centre(const RECT& r)
{
    // Integer midpoint of the rectangle: {10, 20, 30, 41} gives (20, 30).
    return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

class MenuChoices : public Menus {
protected:
    void SetUp() override
    {
        // Makes a visible window with menu 1 as its bar and pumps until its creation messages are
        // through. It keeps the bar and its first popup, and clears the log so each test sees only
        // what it causes.
        Menus::SetUp();
        const std::string name = recordingClass();
        window = CreateWindowExA(0, name.c_str(), "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, nullptr,
            LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1)), nullptr, nullptr);
        host::pumpMessages();
        bar = GetMenu(window);
        solver = GetSubMenu(bar, 0);
        log().clear();
    }
    void clickItem(HMENU menu, UINT position)
    {
        RECT r {};
        // On failure the ASSERT returns from this helper only, so the calling test goes on without
        // the click.
        ASSERT_TRUE(GetMenuItemRect(window, menu, position, &r)) << position;
        const POINT p = centre(r);
        host::click(p.x, p.y);
    }
    std::vector<WPARAM> commands() const
    {
        std::vector<WPARAM> result;
        for (const Delivery& d : log().of(WM_COMMAND))
            result.push_back(d.wParam);
        return result;
    }
    HWND window { nullptr };
    HMENU bar { nullptr };
    HMENU solver { nullptr };
};

TEST_F(MenuChoices, AClickOnAnItemPostsItsCommand)
{
    // Clicking the bar's first item opens a menu loop that the thread stays in. The script's
    // single step then clicks item 3 of the open popup from inside that loop.
    Script script({ [&] { clickItem(solver, 3); } });
    clickItem(bar, 0);
    host::pumpMessages();
    EXPECT_TRUE(script.finished());
    // A command chosen from a menu has 0 in the high word and lParam 0, unlike an accelerator's 1.
    EXPECT_EQ(commands(), (std::vector<WPARAM> { MAKEWPARAM(24340, 0) }));
    EXPECT_EQ(log().of(WM_COMMAND)[0].lParam, 0);
    const std::vector<UINT> loop { WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP,
        WM_EXITMENULOOP, WM_COMMAND };
    std::vector<UINT> order;
    // sequence gives the listed messages in delivery order. Those of other windows are dropped,
    // and the window's own must come exactly in the listed order, with the command after the loop
    // has ended.
    for (const auto& [w, message] : log().sequence(loop)) {
        if (w == window)
            order.push_back(message);
    }
    EXPECT_EQ(order, loop);
    EXPECT_EQ(reinterpret_cast<HMENU>(log().of(WM_INITMENU)[0].wParam), bar);
    EXPECT_EQ(reinterpret_cast<HMENU>(log().of(WM_INITMENUPOPUP)[0].wParam), solver);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuChoices, KeysWalkTheMenus)
{
    struct Case {
        const char* what;
        std::vector<std::vector<UINT>> presses; // each group pressed together
        std::vector<WPARAM> commands;
    };
    // The first group of each case is pressed by the test; the rest are pressed by the script, one
    // per wait inside the menu loop. 'C' lands on the grayed &Copy Solutions item, which is not
    // chosen, and two Escapes then close the popup and the bar.
    const Case cases[] = {
        { "Alt, then arrows into the submenu", { { VK_MENU }, { VK_DOWN }, { VK_RIGHT }, { VK_DOWN }, { VK_RETURN } },
            { MAKEWPARAM(201, 0) } },
        { "Alt and mnemonics", { { VK_MENU, 'S' }, { 'X' } }, { MAKEWPARAM(24340, 0) } },
        { "F10 and a mnemonic inside a submenu", { { VK_F10 }, { VK_DOWN }, { 'R' }, { 'F' } }, { MAKEWPARAM(205, 0) } },
        { "a grayed item is not chosen", { { VK_MENU, 'S' }, { 'C' }, { VK_ESCAPE }, { VK_ESCAPE } }, {} },
        { "Escape backs out", { { VK_MENU }, { VK_ESCAPE } }, {} },
    };
    for (const Case& c : cases) {
        log().clear();
        std::vector<std::function<void()>> steps;
        for (std::size_t i = 1; i < c.presses.size(); ++i)
            steps.push_back([keys = c.presses[i]] { pressTogether(keys); });
        Script script(steps);
        pressTogether(c.presses[0]);
        host::pumpMessages();
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_EQ(commands(), c.commands) << c.what;
        // Every case leaves the menu loop, whether a command was chosen or not.
        EXPECT_FALSE(log().of(WM_EXITMENULOOP).empty()) << c.what;
    }
}

TEST_F(MenuChoices, APressOutsideClosesTheMenu)
{
    RECT client;
    // Screen coordinates of the whole window, so the click falls 20 pixels inside its lower right
    // corner, away from the bar.
    GetWindowRect(window, &client);
    Script script({ [&] { host::click(client.right - 20, client.bottom - 20); } });
    clickItem(bar, 0);
    host::pumpMessages();
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(log().of(WM_EXITMENULOOP).size(), 1U);
    RECT r;
    // GetMenuItemRect fails for a popup that is no longer open.
    EXPECT_FALSE(GetMenuItemRect(window, solver, 0, &r)) << "no drop-down is open";
}

}
