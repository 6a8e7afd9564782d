// Choosing from a window's menu bar, with the mouse or the keyboard: the
// layout of the bar and of its drop-down menus, the modal loop that runs
// while a menu is open, and GetMenuItemRect.
//
// The loop, in the platform's order: WM_ENTERMENULOOP, WM_INITMENU for the
// bar, then WM_INITMENUPOPUP before each drop-down opens and
// WM_UNINITMENUPOPUP when it closes, WM_MENUSELECT as the selection moves;
// at the end WM_MENUSELECT with 0xFFFF (closed) and WM_EXITMENULOOP, and a
// chosen command is posted to the window as WM_COMMAND. Grayed and disabled
// items can be selected but not chosen.
//
// Keys: Left and Right move along the bar, Up and Down within a drop-down,
// Right opens a submenu, Enter chooses (or opens), a character chooses the
// item it is the mnemonic of, Escape closes one level, Alt or F10 closes
// all. The mouse: a press on a bar item opens its drop-down (a press on the
// open one closes the menu), a release on an item chooses it, a press
// outside every menu closes it.
#include "gdi/FontEngine.h"
#include "user/MenuTracking.h"
#include "user/ClassicLook.h"
#include "user/Menus.h"
#include "user/NonClient.h"
#include "user/State.h"

#include <cctype>

namespace winapi::user {
namespace {

struct Item {
    UINT type { 0 };
    UINT state { 0 };
    UINT id { 0 };
    HMENU submenu { nullptr };
    std::string label;       // without the ampersands
    std::string shown;       // with them, as drawn with the mnemonic underlined
    std::string accelerator; // the text after a tab
    char mnemonic { 0 };
    bool separator() const { return type & MFT_SEPARATOR; }
    bool choosable() const { return !separator() && !(state & (MFS_GRAYED | MFS_DISABLED)); }
};

// Reads each item by position into a snapshot that later changes to the menu do not reach; an item
// GetMenuItemInfoA fails on is skipped. Text is read through a 256-byte buffer, so anything past
// 255 characters is cut off.
std::vector<Item> readItems(HMENU menu)
{
    std::vector<Item> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        MENUITEMINFOA info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info))
            continue;
        Item item { info.fType, info.fState, info.wID, info.hSubMenu, {}, {}, {}, 0 };
        const std::string full = text;
        // With no tab, `tab` is npos and substr takes the whole text as `shown`.
        const std::size_t tab = full.find('\t');
        const std::string shown = full.substr(0, tab);
        item.shown = shown;
        if (tab != std::string::npos)
            item.accelerator = full.substr(tab + 1);
        // Example: "&File" gives label "File" and mnemonic 'F'; "Save && Exit" keeps one '&' in
        // the label and has no mnemonic; "A&b&c" gives "Abc" with mnemonic 'B', since only the
        // first one counts. A lone '&' at the very end is kept in the label.
        for (std::size_t c = 0; c < shown.size(); ++c) {
            if (shown[c] == '&' && c + 1 < shown.size()) {
                ++c;
                if (shown[c] != '&' && !item.mnemonic)
                    item.mnemonic = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[c])));
            }
            item.label += shown[c];
        }
        items.push_back(std::move(item));
    }
    return items;
}

HFONT menuFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int textWidthOf(const std::string& text)
{
    return gdi::textWidth(menuFont(), text);
}

// The row height is the larger of the font height and the check-mark height, plus 4; if the font
// can't be measured, 13 is used. Example: font 16 and check 13 give max(20, 17) = 20.
int itemHeight()
{
    gdi::FontMeasures measures;
    const int font = gdi::fontMeasures(menuFont(), measures) ? measures.height : 13;
    return std::max(font + 4, GetSystemMetrics(SM_CYMENUCHECK) + 4);
}

// The blank space on each side of a bar label, so a label 30 pixels wide takes 42.
constexpr int barPadding = 6;
constexpr int separatorHeight = 8;

// The bar's item rectangles, in screen coordinates, laid along the bar.
std::vector<RECT> barRects(HWND window, const std::vector<Item>& items)
{
    // The bar's rectangle is read under the system lock. Text is measured only after the lock is
    // released.
    RECT bar {};
    {
        core::LockGuard guard(system().lock);
        const Window* w = findWindow(window);
        // An empty result means no item lies under any point, so callers such as trackMenuBar give
        // up.
        if (!w || !w->menu)
            return {};
        const RECT rect = screenRect(w);
        bar = nonClientLayout(rect, w->style, w->exStyle, true).menuBar;
    }
    std::vector<RECT> rects;
    // Items are laid left to right with no wrapping. Items past the bar's right end still get
    // rectangles; paintMenuBar stops drawing at the first one that starts past the end.
    int x = bar.left;
    for (const Item& item : items) {
        const int width = textWidthOf(item.label) + 2 * barPadding;
        rects.push_back({ x, bar.top, x + width, bar.bottom });
        x += width;
    }
    return rects;
}

struct PopupLayout {
    SIZE client {};
    std::vector<RECT> rects; // in the popup's client coordinates
};

// Every row has the same width: the check column, the widest label, a 12-pixel gap and the widest
// accelerator, and the arrow column. Example: check 13 + 4 = 17, labels 60, accelerators 40 give
// 17 + 60 + 12 + 40 + 16 = 145. With no accelerator text the gap is left out. The height is the
// sum of the rows.
PopupLayout popupLayout(const std::vector<Item>& items)
{
    int labels = 0;
    int accelerators = 0;
    for (const Item& item : items) {
        labels = std::max(labels, textWidthOf(item.label));
        accelerators = std::max(accelerators, textWidthOf(item.accelerator));
    }
    const int check = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    const int arrow = 16;
    const int width = check + labels + (accelerators ? 12 + accelerators : 0) + arrow;
    PopupLayout layout;
    int y = 0;
    for (const Item& item : items) {
        const int h = item.separator() ? separatorHeight : itemHeight();
        layout.rects.push_back({ 0, y, width, y + h });
        y += h;
    }
    layout.client = { width, y };
    return layout;
}

// One open menu. Index 0 in the tracker is the bar, and each further entry is a drop-down opened
// from the selected item of the entry before it. A `selected` of -1 means nothing is highlighted.
struct Level {
    HMENU menu { nullptr };
    HWND window { nullptr }; // the drop-down's window; null for the bar
    std::vector<Item> items;
    std::vector<RECT> rects; // screen coordinates
    int selected { -1 };
};

class Tracker {
public:
    // Only the bar level is built here; open() adds drop-downs on top of it.
    Tracker(HWND owner, HMENU bar)
        : m_owner(owner)
    {
        Level top;
        top.menu = bar;
        top.items = readItems(bar);
        top.rects = barRects(owner, top.items);
        m_levels.push_back(std::move(top));
    }

    // Destroys any drop-down windows still open, for instance when trackMenuBar returns before
    // run(). Level 0 is never removed.
    ~Tracker() { closeFrom(1); }

    bool empty() const { return m_levels[0].items.empty(); }

    // Runs the loop; the chosen command, or nothing.
    std::optional<UINT> run(int barItem, bool openIt, bool mouse)
    {
        m_mouse = mouse;
        // The bar item is highlighted first. A keyboard start without a mnemonic opens nothing, so
        // only the bar is shown.
        select(0, barItem);
        if (openIt)
            open(0, barItem);
        // Opened from the keyboard, the drop-down starts at its first item.
        if (openIt && !mouse && m_levels.size() > 1)
            select(1, firstSelectable(m_levels[1], -1, 1));
        MSG message;
        while (!m_done) {
            // Peeking first means WM_ENTERIDLE is sent only when the queue is empty, just before
            // blocking. Its lParam is the deepest drop-down's window, or null while only the bar
            // is active.
            if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                SendMessageA(m_owner, WM_ENTERIDLE, MSGF_MENU,
                    reinterpret_cast<LPARAM>(m_levels.back().window));
                // GetMessageA returns 0 for WM_QUIT and -1 on error. A WM_QUIT is posted again so
                // the program's own loop still sees it after the menu ends.
                if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
                    if (message.message == WM_QUIT)
                        PostQuitMessage(static_cast<int>(message.wParam));
                    break;
                }
            } else if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            // A dispatched message can destroy the owner. The loop then ends with no command.
            if (!IsWindow(m_owner))
                break;
            // Keyboard and mouse messages for any window are consumed by the menu instead of being
            // dispatched. Capture, set by trackMenuBar, brings presses outside the owner here too.
            if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST)
                key(message);
            else if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST)
                mouseEvent(message);
            else
                DispatchMessageA(&message);
        }
        // Runs while activeTracker is still set, so the drop-downs close and their
        // WM_UNINITMENUPOPUP is sent before painting stops showing a selection.
        closeFrom(1);
        return m_chosen;
    }

    HWND owner() const { return m_owner; }
    const std::vector<Level>& levels() const { return m_levels; }

    // The rectangle of an item of a menu shown by this loop.
    bool itemRect(HMENU menu, UINT position, RECT& rect) const
    {
        // Levels are searched from the bar down, so a menu shown at two depths answers from the
        // shallower one. A position past its items fails.
        for (const Level& level : m_levels) {
            if (level.menu == menu && position < level.rects.size()) {
                rect = level.rects[position];
                return true;
            }
        }
        return false;
    }

private:
    // The selection is stored and repainted first, so an index of -1 clears the highlight without
    // sending WM_MENUSELECT.
    void select(std::size_t depth, int index)
    {
        Level& level = m_levels[depth];
        level.selected = index;
        showSelection(depth);
        if (index < 0 || static_cast<std::size_t>(index) >= level.items.size())
            return;
        const Item& item = level.items[static_cast<std::size_t>(index)];
        // For a submenu item, the low word is its position; otherwise it is its command id.
        // Example: a third item that opens a submenu gives low word 2 and flags with MF_POPUP and
        // MF_HILITE, plus MF_MOUSESELECT if the mouse made the choice.
        const UINT flags = item.state | (item.submenu ? MF_POPUP : 0) | MF_HILITE | (m_mouse ? MF_MOUSESELECT : 0);
        SendMessageA(m_owner, WM_MENUSELECT, MAKEWPARAM(item.submenu ? index : static_cast<int>(item.id), flags),
            reinterpret_cast<LPARAM>(level.menu));
    }

    // Repaints what shows a level's selection: the bar in the frame, or
    // the drop-down's window.
    void showSelection(std::size_t depth) const
    {
        if (depth == 0)
            paintFrame(m_owner);
        else if (m_levels[depth].window)
            InvalidateRect(m_levels[depth].window, nullptr, FALSE);
    }

    // Pops levels from the deepest up to `depth` but never the bar, so closeFrom(1) closes every
    // drop-down. Each window is destroyed before its WM_UNINITMENUPOPUP is sent.
    void closeFrom(std::size_t depth)
    {
        // Worked out before popping, because afterwards only the bar is left. It records whether
        // the first drop-down goes away, which changes the bar item from sunken to raised.
        const bool barChanges = depth <= 1 && m_levels.size() > 1;
        while (m_levels.size() > depth && m_levels.size() > 1) {
            Level level = std::move(m_levels.back());
            m_levels.pop_back();
            if (level.window)
                DestroyWindow(level.window);
            if (IsWindow(m_owner))
                SendMessageA(m_owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(level.menu), 0);
        }
        if (barChanges && IsWindow(m_owner))
            paintFrame(m_owner);
    }

    // Opens the drop-down of an item at a depth, closing deeper ones.
    void open(std::size_t depth, int index)
    {
        // Deeper levels are closed first, so each depth holds at most one drop-down.
        closeFrom(depth + 1);
        Level& parent = m_levels[depth];
        if (index < 0 || static_cast<std::size_t>(index) >= parent.items.size())
            return;
        const Item item = parent.items[static_cast<std::size_t>(index)];
        if (!item.submenu || !IsMenu(item.submenu))
            return;
        // Sent before the items are read, so a handler that fills or changes the submenu is
        // reflected in what opens.
        SendMessageA(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(item.submenu), MAKELPARAM(index, FALSE));
        Level level;
        level.menu = item.submenu;
        level.items = readItems(item.submenu);
        const PopupLayout layout = popupLayout(level.items);
        const DWORD style = WS_POPUP | WS_DLGFRAME;
        RECT frame { 0, 0, layout.client.cx, layout.client.cy };
        AdjustWindowRectEx(&frame, style, FALSE, WS_EX_TOOLWINDOW);
        const RECT at = m_levels[depth].rects[static_cast<std::size_t>(index)];
        // A bar item's drop-down opens below it at its left edge. A submenu opens at its item's
        // right edge, 3 pixels up and to the left. The corner is then kept on screen: a frame 150
        // wide at x 600 on a 640-wide screen moves to 490, and a frame wider than the screen is
        // pinned at 0.
        POINT corner = depth == 0 ? POINT { at.left, at.bottom } : POINT { at.right - 3, at.top - 3 };
        const int w = frame.right - frame.left;
        const int h = frame.bottom - frame.top;
        corner.x = std::max(0, std::min<int>(corner.x, GetSystemMetrics(SM_CXSCREEN) - w));
        corner.y = std::max(0, std::min<int>(corner.y, GetSystemMetrics(SM_CYSCREEN) - h));
        level.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MAKEINTATOM(0x8000), "", style, corner.x,
            corner.y, w, h, m_owner, nullptr, nullptr, nullptr);
        if (!level.window)
            return;
        // The rows are stored in screen coordinates so that locate() can compare them with message
        // points directly.
        POINT origin { 0, 0 };
        ClientToScreen(level.window, &origin);
        for (const RECT& r : layout.rects)
            level.rects.push_back(offsetBy(r, origin.x, origin.y));
        // The handle is kept aside because `level` is moved into m_levels just below.
        const HWND shown = level.window;
        m_levels.push_back(std::move(level));
        // Shown once its level is known, so that it paints its items.
        ShowWindow(shown, SW_SHOWNA);
        // Repaints the frame so the bar item shows as sunken while its drop-down is open.
        if (depth == 0)
            paintFrame(m_owner);
    }

    void finish(std::optional<UINT> chosen)
    {
        m_chosen = chosen;
        m_done = true;
    }

    // An item with a submenu opens it and selects its first non-separator. Any other item ends the
    // loop only if choosable(), so Enter on a grayed item does nothing.
    void choose(std::size_t depth, int index)
    {
        const Item& item = m_levels[depth].items[static_cast<std::size_t>(index)];
        if (item.submenu) {
            open(depth, index);
            if (m_levels.size() > depth + 1)
                select(depth + 1, firstSelectable(m_levels[depth + 1], -1, 1));
        } else if (item.choosable()) {
            finish(item.id);
        }
    }

    // Steps from `from` by `step`, wrapping around, and checks each item at most once; separators
    // are skipped but grayed items are not. From -1 with step 1 gives the first item, and from 0
    // with step -1 gives the last. Example: 4 items, from 3, step 1 gives 0. It returns -1 for an
    // empty level, without a modulo by zero, and for a level of separators only.
    static int firstSelectable(const Level& level, int from, int step)
    {
        const int count = static_cast<int>(level.items.size());
        for (int i = 1; i <= count; ++i) {
            const int index = ((from + step * i) % count + count) % count;
            if (!level.items[static_cast<std::size_t>(index)].separator())
                return index;
        }
        return -1;
    }

    void key(const MSG& message)
    {
        const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
        const bool character = message.message == WM_CHAR || message.message == WM_SYSCHAR;
        // A key press switches WM_MENUSELECT back to keyboard flags until the mouse moves again.
        if (down)
            m_mouse = false;
        const std::size_t depth = m_levels.size() - 1;
        Level& level = m_levels[depth];
        if (character) {
            // Only the deepest level is searched, in upper case, so 'f' matches "&File". On the
            // bar a match opens its drop-down and selects that drop-down's first item; in a
            // drop-down it chooses the item. No match beeps.
            const char wanted = static_cast<char>(std::toupper(static_cast<int>(message.wParam)));
            for (std::size_t i = 0; i < level.items.size(); ++i) {
                if (level.items[i].mnemonic == wanted) {
                    select(depth, static_cast<int>(i));
                    if (depth == 0)
                        open(0, static_cast<int>(i));
                    else
                        choose(depth, static_cast<int>(i));
                    if (depth == 0 && m_levels.size() > 1)
                        select(1, firstSelectable(m_levels[1], -1, 1));
                    return;
                }
            }
            MessageBeep(0);
            return;
        }
        // Key releases do nothing.
        if (!down)
            return;
        switch (message.wParam) {
        case VK_MENU:
        case VK_F10: finish(std::nullopt); return;
        // Escape closes only the deepest drop-down. On the bar alone it ends the loop.
        case VK_ESCAPE:
            if (depth == 0)
                finish(std::nullopt);
            else
                closeFrom(depth);
            return;
        // Right on a drop-down item with a submenu opens that submenu, and Left in a submenu
        // (depth 2 or more) closes it. Otherwise both move to the next bar item, wrapping at the
        // ends, and open its drop-down again if one was open. Example: 3 bar items with item 2
        // open; Right selects item 0 and opens its drop-down.
        case VK_LEFT:
        case VK_RIGHT: {
            const int step = message.wParam == VK_RIGHT ? 1 : -1;
            if (depth >= 1 && step > 0 && level.selected >= 0 && level.items[static_cast<std::size_t>(level.selected)].submenu) {
                choose(depth, level.selected);
                return;
            }
            if (depth >= 2 && step < 0) {
                closeFrom(depth);
                return;
            }
            Level& bar = m_levels[0];
            const bool wasOpen = m_levels.size() > 1;
            const int next = firstSelectable(bar, bar.selected, step);
            closeFrom(1);
            select(0, next);
            if (wasOpen) {
                open(0, next);
                if (m_levels.size() > 1)
                    select(1, firstSelectable(m_levels[1], -1, 1));
            }
            return;
        }
        // On the bar, both keys open the drop-down: Down selects its first item, Up its last. In a
        // drop-down they move the selection with wrap-around.
        case VK_UP:
        case VK_DOWN:
            if (depth == 0) {
                open(0, level.selected);
                if (m_levels.size() > 1)
                    select(1, firstSelectable(m_levels[1], message.wParam == VK_DOWN ? -1 : 0,
                                  message.wParam == VK_DOWN ? 1 : -1));
            } else {
                select(depth, firstSelectable(level, level.selected, message.wParam == VK_DOWN ? 1 : -1));
            }
            return;
        case VK_RETURN:
            if (depth == 0) {
                open(0, level.selected);
                if (m_levels.size() > 1)
                    select(1, firstSelectable(m_levels[1], -1, 1));
            } else if (level.selected >= 0) {
                choose(depth, level.selected);
            }
            return;
        default:
            // Other keys may make the characters of mnemonics.
            TranslateMessage(&message);
            return;
        }
    }

    // Where a screen point falls: the deepest level and item under it.
    bool locate(POINT p, std::size_t& depth, int& index) const
    {
        // Levels are searched deepest first, so a drop-down wins over whatever lies under it. A
        // point on a drop-down's frame but on no row gives index -1, which still counts as inside.
        for (std::size_t d = m_levels.size(); d-- > 0;) {
            const Level& level = m_levels[d];
            for (std::size_t i = 0; i < level.rects.size(); ++i) {
                if (contains(level.rects[i], p)) {
                    depth = d;
                    index = static_cast<int>(i);
                    return true;
                }
            }
            if (level.window) {
                RECT frame;
                GetWindowRect(level.window, &frame);
                if (contains(frame, p)) {
                    depth = d;
                    index = -1;
                    return true;
                }
            }
        }
        return false;
    }

    void mouseEvent(const MSG& message)
    {
        m_mouse = true;
        std::size_t depth = 0;
        int index = -1;
        const bool inside = locate(message.pt, depth, index);
        switch (message.message) {
        // Outside every menu, a press ends the loop. Pressing the bar item whose drop-down is open
        // also ends it; any other bar item is selected and opened. In a drop-down, the item is
        // selected and its submenu, if any, opened.
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (!inside) {
                finish(std::nullopt);
            } else if (depth == 0 && index >= 0) {
                if (index == m_levels[0].selected && m_levels.size() > 1) {
                    finish(std::nullopt);
                } else {
                    select(0, index);
                    open(0, index);
                }
            } else if (index >= 0) {
                select(depth, index);
                if (m_levels[depth].items[static_cast<std::size_t>(index)].submenu)
                    open(depth, index);
            }
            return;
        // Only a release on a drop-down item without a submenu chooses it. This lets a press on
        // the bar, a drag and a release on an item choose in one movement.
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (inside && depth > 0 && index >= 0) {
                const Item& item = m_levels[depth].items[static_cast<std::size_t>(index)];
                if (!item.submenu)
                    choose(depth, index);
            }
            return;
        // Over the bar, moving changes the item only while a drop-down is open. In a drop-down it
        // closes deeper submenus and highlights the row without opening its submenu.
        case WM_MOUSEMOVE:
            if (inside && index >= 0 && m_levels[depth].selected != index) {
                if (depth == 0 && m_levels.size() > 1) {
                    select(0, index);
                    open(0, index);
                } else if (depth > 0) {
                    closeFrom(depth + 1);
                    select(depth, index);
                }
            }
            return;
        default: return;
        }
    }

    HWND m_owner;
    std::vector<Level> m_levels;
    bool m_done { false };
    // Whether the last input was the mouse; it adds MF_MOUSESELECT to WM_MENUSELECT.
    bool m_mouse { false };
    std::optional<UINT> m_chosen;
};

// The loop running on this thread, if any. Painting and GetMenuItemRect read it, and trackMenuBar
// starts no second loop while it is set.
thread_local Tracker* activeTracker = nullptr;

}

void trackMenuBar(HWND window, LPARAM how, bool mouse)
{
    HMENU bar = GetMenu(window);
    if (!bar || activeTracker || !IsWindowEnabled(window))
        return;
    Tracker tracker(window, bar);
    if (tracker.empty())
        return;
    // With Alt or F10 alone (`how` 0), bar item 0 is selected and nothing opens.
    int item = 0;
    bool openIt = false;
    if (mouse) {
        const POINT p { GET_X_LPARAM(how), GET_Y_LPARAM(how) };
        const std::vector<RECT> rects = barRects(window, readItems(bar));
        item = -1;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (contains(rects[i], p))
                item = static_cast<int>(i);
        }
        if (item < 0)
            return;
        openIt = true;
    } else if (how) {
        // Alt and a letter: the bar item that the letter is the mnemonic of.
        const char wanted = static_cast<char>(std::toupper(static_cast<int>(how)));
        const std::vector<Item> items = readItems(bar);
        item = -1;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].mnemonic == wanted) {
                item = static_cast<int>(i);
                break;
            }
        }
        if (item < 0) {
            MessageBeep(0);
            return;
        }
        openIt = true;
    }
    // Capture sends mouse input to the owner's queue, so presses anywhere reach mouseEvent.
    SendMessageA(window, WM_ENTERMENULOOP, FALSE, 0);
    SetCapture(window);
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    // Set only around run(), so painting outside the loop never shows a selection.
    activeTracker = &tracker;
    std::optional<UINT> chosen = tracker.run(item, openIt, mouse);
    activeTracker = nullptr;
    ReleaseCapture();
    // Runs after activeTracker is cleared, so the bar is drawn with no item raised or sunken.
    if (IsWindow(window))
        paintFrame(window);
    if (IsWindow(window)) {
        SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessageA(window, WM_EXITMENULOOP, FALSE, 0);
        // Posted, not sent, so the command is handled after the loop has fully ended.
        if (chosen)
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(*chosen, 0), 0);
    }
}

// ---- Painting -----------------------------------------------------------------
// The bar's items are flat; the selected one is raised while the keyboard
// walks the bar and sunken while its drop-down is open. A drop-down shows
// each item's label after the column of check marks, the accelerator text
// right-aligned before the column of submenu arrows, separators as etched
// lines and the selected item in the highlight colours. Grayed items are
// engraved (gray on the highlight); mnemonics are underlined.

namespace {

// The width of the arrow column, the same 16 that popupLayout reserves.
constexpr int arrowColumn = 16;

// `selected` only picks the colour. paintMenuBar always passes false.
void itemText(HDC dc, const std::string& text, const RECT& area, UINT format, bool grayed, bool selected)
{
    if (!grayed)
        look::text(dc, text, area, format, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    else if (selected)
        look::text(dc, text, area, format, GetSysColor(COLOR_GRAYTEXT));
    else
        look::engravedText(dc, text, area, format);
}

bool grayed(const Item& item)
{
    return item.state & (MFS_GRAYED | MFS_DISABLED);
}

// Rows are stored in screen coordinates, so subtracting the client origin turns them into paint
// coordinates. The accelerator shares the label's rectangle, right-aligned, with DT_NOPREFIX so
// its ampersands are drawn as they are.
void paintPopupItems(HDC dc, const Level& level, POINT origin)
{
    SelectObject(dc, menuFont());
    const int check = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    for (std::size_t i = 0; i < level.items.size() && i < level.rects.size(); ++i) {
        const Item& item = level.items[i];
        const RECT r = offsetBy(level.rects[i], -origin.x, -origin.y);
        if (item.separator()) {
            // Example: a separator row from 40 to 48 draws the shadow line at 43 and the highlight
            // at 44.
            const int y = r.top + height(r) / 2 - 1;
            look::fill(dc, RECT { r.left + 1, y, r.right - 1, y + 1 }, COLOR_3DSHADOW);
            look::fill(dc, RECT { r.left + 1, y + 1, r.right - 1, y + 2 }, COLOR_3DHILIGHT);
            continue;
        }
        const bool selected = static_cast<int>(i) == level.selected;
        look::fill(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
        const COLORREF mark = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : grayed(item) ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
        if (item.state & MFS_CHECKED)
            look::tick(dc, RECT { r.left, r.top, r.left + check, r.bottom }, mark);
        const RECT label { r.left + check, r.top, r.right - arrowColumn, r.bottom };
        itemText(dc, item.shown, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE, grayed(item), selected);
        if (!item.accelerator.empty())
            itemText(dc, item.accelerator, label, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, grayed(item),
                selected);
        if (item.submenu)
            look::arrow(dc, RECT { r.right - arrowColumn, r.top, r.right, r.bottom }, look::Direction::Right, 7, mark);
    }
}

}

// The item rectangles are worked out again on every paint, moved from screen into window
// coordinates, and cut at the bar's bottom.
void paintMenuBar(HWND window, HDC dc, const RECT& bar)
{
    look::fill(dc, bar, COLOR_MENU);
    HMENU menu = GetMenu(window);
    if (!menu)
        return;
    const std::vector<Item> items = readItems(menu);
    const std::vector<RECT> rects = barRects(window, items);
    RECT frame {};
    GetWindowRect(window, &frame);
    int selected = -1;
    bool open = false;
    // A selection is shown only while the loop is running for this same window.
    if (activeTracker && activeTracker->owner() == window) {
        selected = activeTracker->levels()[0].selected;
        open = activeTracker->levels().size() > 1;
    }
    HGDIOBJ previous = SelectObject(dc, menuFont());
    for (std::size_t i = 0; i < items.size() && i < rects.size(); ++i) {
        RECT r = offsetBy(rects[i], -frame.left, -frame.top);
        r.bottom = std::min(r.bottom, bar.bottom);
        if (r.left >= bar.right)
            break;
        // Raised while only selected, sunken while its drop-down is open.
        if (static_cast<int>(i) == selected) {
            RECT edge = r;
            if (open)
                look::bevel(dc, edge, COLOR_3DSHADOW, COLOR_3DHILIGHT);
            else
                look::bevel(dc, edge, COLOR_3DHILIGHT, COLOR_3DSHADOW);
        }
        // The text of an open item moves 1 pixel right and down so it looks pressed.
        RECT text = r;
        if (open && static_cast<int>(i) == selected)
            OffsetRect(&text, 1, 1);
        itemText(dc, items[i].shown, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, grayed(items[i]), false);
    }
    SelectObject(dc, previous);
}

LRESULT CALLBACK popupMenuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // A click does not activate the drop-down, so the owner stays the active window.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        // Only the level whose window this is gets drawn. Outside a loop the window paints nothing
        // but its background.
        if (dc && activeTracker) {
            POINT origin { 0, 0 };
            ClientToScreen(window, &origin);
            for (const Level& level : activeTracker->levels()) {
                if (level.window == window)
                    paintPopupItems(dc, level, origin);
            }
        }
        EndPaint(window, &paint);
        return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}

using namespace winapi::user;

// Menus shown by the running loop answer first, in screen coordinates and whatever `window` is.
// Otherwise only the window's own menu bar answers, with `item` counted by position.
extern "C" BOOL WINAPI GetMenuItemRect(HWND window, HMENU menu, UINT item, LPRECT rect)
{
    if (!rect) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    if (activeTracker && activeTracker->itemRect(menu, item, *rect))
        return TRUE;
    if (!checkWindow(window))
        return FALSE;
    if (!checkMenu(menu))
        return FALSE;
    if (GetMenu(window) != menu)
        return FALSE;
    const std::vector<RECT> rects = barRects(window, readItems(menu));
    if (item >= rects.size())
        return FALSE;
    *rect = rects[item];
    return TRUE;
}
