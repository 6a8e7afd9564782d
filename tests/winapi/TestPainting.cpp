// What the layer paints, read back from a window's surface: the focus
// rectangle, the default button's dark line, engraved disabled text, the
// list's highlighted line and scroll bar, the caret's blinking, grayed menu
// text, and that painting touches only what was invalidated.
#include "TestControlsFixture.h"

#include <chrono>
#include <thread>

using namespace testing_support;
namespace host = winapi::host;

namespace {

// Control IDs for the controls of the dialog template built in SetUp; kept apart from IDOK and
// IDCANCEL, which also appear in the template.
enum : int { listBox = 104, editBox = 105, offButton = 103 };

// Reads one pixel of a row-major image and repacks it as a COLORREF, so it compares directly with
// RGB() and GetSysColor values; x and y must lie inside the image, because nothing here checks
// them.
COLORREF at(const host::Image& image, int x, int y)
{
    const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Counts the pixels of exactly one colour inside a rectangle, after clamping the rectangle to the
// image; a rectangle wholly outside the image, or an empty one, counts 0. For example {-5, 0, 3,
// 2} on a 10-pixel-wide image scans x 0..2 and y 0..1, so at most 6 pixels.
int count(const host::Image& image, const RECT& area, COLORREF colour)
{
    int found = 0;
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, image.height); ++y) {
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, image.width); ++x)
            found += at(image, x, y) == colour ? 1 : 0;
    }
    return found;
}

// Unclamped width times height, so it equals count() only for a fully visible rectangle whose
// pixels all match; {14, 14, 56, 15} gives 42 × 1 = 42.
int area(const RECT& r)
{
    return (r.right - r.left) * (r.bottom - r.top);
}

class Painting : public WindowTest {
protected:
    // Builds a dialog in dialog units: OK is the default button and the first tab stop, so it
    // starts with the focus; Off is disabled; the list box gets a vertical scroll bar to draw.
    void SetUp() override
    {
        WindowTest::SetUp();
        TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | WS_VISIBLE, 10, 10, 200, 120,
            "Painting");
        t.font(8, "MS Sans Serif")
            .item("BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 10, 10, 50, 14)
            .item("BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 70, 10, 50, 14)
            .item("BUTTON", "Off", offButton, WS_VISIBLE | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON, 130, 10, 50, 14)
            .item("LISTBOX", "", listBox,
                WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, 10, 30, 100, 50)
            .item("EDIT", "", editBox, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 120, 30, 60, 12);
        m_dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.get(), nullptr, nullptr, 0);
        ASSERT_NE(m_dialog, nullptr);
        // Brings the dialog to the foreground so the focus and caret are shown, then pumps
        // messages so the first paint lands before any test reads pixels.
        SetForegroundWindow(m_dialog);
        host::pumpMessages(m_dialog);
    }
    void TearDown() override
    {
        // Puts the system-wide caret blink time back to 530 ms, because the caret test shortens it
        // for every window and not just this dialog.
        SetCaretBlinkTime(530);
        WindowTest::TearDown();
    }

    HWND item(int id) const { return GetDlgItem(m_dialog, id); }
    // Pumps first so pending WM_PAINT messages are handled before the capture; a failed capture
    // yields an empty Image rather than an error.
    host::Image shot() const
    {
        host::pumpMessages(m_dialog);
        return host::windowImage(m_dialog).value_or(host::Image {});
    }
    // A child's window rectangle in the dialog's image.
    RECT place(int id) const
    {
        RECT r {};
        RECT d {};
        GetWindowRect(item(id), &r);
        GetWindowRect(m_dialog, &d);
        OffsetRect(&r, -d.left, -d.top);
        return r;
    }
    // A rectangle of a child's client area in the dialog's image.
    RECT clientPlace(HWND window, RECT r) const
    {
        POINT corner { 0, 0 };
        ClientToScreen(window, &corner);
        RECT d {};
        GetWindowRect(m_dialog, &d);
        OffsetRect(&r, corner.x - d.left, corner.y - d.top);
        return r;
    }
    // The first row of the focus rectangle of a push button.
    static RECT focusRow(RECT button)
    {
        // The row four pixels inside the button's edges, one pixel tall: a button at {10, 10, 60,
        // 30} gives {14, 14, 56, 15}.
        return { button.left + 4, button.top + 4, button.right - 4, button.top + 5 };
    }
    // Paints straight through a DC without invalidating anything, so the colour survives until
    // something actually repaints there; this is what the invalidation tests use as a marker.
    void fillClient(HWND window, COLORREF colour) const
    {
        RECT client {};
        GetClientRect(window, &client);
        HDC dc = GetDC(window);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
    }

    HWND m_dialog { nullptr };
};

// ---- The order of painting --------------------------------------------------

class PaintOrder : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Static, so the recording class is registered once for all PaintOrder tests.
        static const std::string name = recordingClass();
        m_parent = CreateWindowExA(0, name.c_str(), "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
            nullptr, nullptr, nullptr);
        // The client edge gives the child a non-client frame, so it too receives WM_NCPAINT.
        m_child = CreateWindowExA(WS_EX_CLIENTEDGE, name.c_str(), "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, m_parent,
            nullptr, nullptr, nullptr);
        host::pumpMessages();
        // Clears the creation-time messages so each test sees only the painting it causes.
        log().clear();
    }
    // The log filtered to the three painting messages, in the order they were received.
    std::vector<std::pair<HWND, UINT>> painting() const
    {
        return log().sequence({ WM_NCPAINT, WM_ERASEBKGND, WM_PAINT });
    }
    HWND m_parent { nullptr };
    HWND m_child { nullptr };
};

TEST_F(PaintOrder, FrameThenBackgroundThenClientAndParentsBeforeChildren)
{
    RedrawWindow(m_parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    host::pumpMessages();
    // Each window's WM_PAINT is followed by its frame and then its background message, and all
    // three of the parent's come before any of the child's.
    const std::vector<std::pair<HWND, UINT>> expected {
        { m_parent, WM_PAINT },
        { m_parent, WM_NCPAINT },
        { m_parent, WM_ERASEBKGND },
        { m_child, WM_PAINT },
        { m_child, WM_NCPAINT },
        { m_child, WM_ERASEBKGND },
    };
    EXPECT_EQ(painting(), expected);
}

// Each case runs RedrawWindow on the parent alone and compares the painting messages it receives
// before and after pumping.
TEST_F(PaintOrder, RedrawFlags)
{
    struct Case {
        const char* what;
        UINT flags;
        bool now; // painted before RedrawWindow returns
        std::vector<UINT> messages;
    };
    const Case cases[] = {
        { "client only", RDW_INVALIDATE | RDW_NOCHILDREN, false, { WM_PAINT } },
        { "erased", RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN, false, { WM_PAINT, WM_ERASEBKGND } },
        { "with the frame", RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN, false, { WM_PAINT, WM_NCPAINT } },
        { "internal paint", RDW_INTERNALPAINT, false, { WM_PAINT } },
        { "validated again", RDW_INVALIDATE | RDW_ERASE | RDW_VALIDATE | RDW_NOCHILDREN, false, {} },
        { "erase taken back", RDW_INVALIDATE | RDW_ERASE | RDW_NOERASE | RDW_NOCHILDREN, false, { WM_PAINT } },
        { "now", RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN, true, { WM_PAINT, WM_ERASEBKGND } },
        { "erased now, painted later", RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_NOCHILDREN, false,
            { WM_ERASEBKGND, WM_PAINT } },
    };
    for (const Case& c : cases) {
        log().clear();
        RedrawWindow(m_parent, nullptr, nullptr, c.flags);
        // Counting WM_PAINT before pumping shows whether RDW_UPDATENOW painted synchronously;
        // RDW_ERASENOW sends only the erase early, so that case still expects no paint yet.
        const std::size_t before = log().sequence({ WM_PAINT }).size();
        EXPECT_EQ(before, c.now ? 1U : 0U) << c.what;
        host::pumpMessages();
        std::vector<UINT> seen;
        for (const auto& [window, message] : painting()) {
            if (window == m_parent)
                seen.push_back(message);
        }
        EXPECT_EQ(seen, c.messages) << c.what;
        MSG message;
        // Once pumped, nothing may stay queued; a leftover update region would show up here as a
        // pending WM_PAINT.
        EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) << c.what;
    }
}

TEST_F(PaintOrder, BeginPaintGivesTheUnionAndWhetherToErase)
{
    const RECT first { 5, 5, 20, 20 };
    const RECT second { 40, 10, 50, 60 };
    // The first rectangle is invalidated without erasing and the second with it; the update
    // rectangle is their bounding box, {5, 5, 50, 60}.
    InvalidateRect(m_parent, &first, FALSE);
    InvalidateRect(m_parent, &second, TRUE);
    RECT update {};
    EXPECT_TRUE(GetUpdateRect(m_parent, &update, FALSE));
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.top, 5);
    EXPECT_EQ(update.right, 50);
    EXPECT_EQ(update.bottom, 60);
    // The window says it did not erase: BeginPaint tells it to.
    answer(WM_ERASEBKGND, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    PAINTSTRUCT paint {};
    // Because the handler returned 0 from WM_ERASEBKGND, fErase stays TRUE, and BeginPaint
    // validates the whole region.
    HDC dc = BeginPaint(m_parent, &paint);
    EXPECT_NE(dc, nullptr);
    EXPECT_TRUE(EqualRect(&paint.rcPaint, &update));
    EXPECT_TRUE(paint.fErase);
    EXPECT_FALSE(GetUpdateRect(m_parent, &update, FALSE)) << "validated";
    EndPaint(m_parent, &paint);

    // GetUpdateRect can erase at once; the paint itself comes later.
    InvalidateRect(m_parent, &first, TRUE);
    log().clear();
    // Asking for the erase sends WM_ERASEBKGND at once, but the region is not validated, so the
    // second query still reports it.
    EXPECT_TRUE(GetUpdateRect(m_parent, &update, TRUE));
    EXPECT_EQ(log().of(WM_ERASEBKGND).size(), 1U);
    EXPECT_TRUE(GetUpdateRect(m_parent, &update, FALSE));
}

// ---- Pixels ------------------------------------------------------------------

const COLORREF face = RGB(192, 192, 192);
const COLORREF magenta = RGB(255, 0, 255);

// A dotted focus row is only partly button face, whereas a button without the focus has a solid
// face row there.
TEST_F(Painting, TheFocusRectangleFollowsTab)
{
    ASSERT_EQ(GetFocus(), item(IDOK));
    host::Image image = shot();
    EXPECT_LT(count(image, focusRow(place(IDOK)), face), area(focusRow(place(IDOK)))) << "dots around OK";
    EXPECT_EQ(count(image, focusRow(place(IDCANCEL)), face), area(focusRow(place(IDCANCEL))));

    host::pressKey(VK_TAB);
    image = shot();
    ASSERT_EQ(GetFocus(), item(IDCANCEL));
    EXPECT_EQ(count(image, focusRow(place(IDOK)), face), area(focusRow(place(IDOK))));
    EXPECT_LT(count(image, focusRow(place(IDCANCEL)), face), area(focusRow(place(IDCANCEL)))) << "dots around Cancel";
}

TEST_F(Painting, TheDefaultButtonsDarkLineFollowsTheDefault)
{
    // Samples the left edge at mid-height: black where the default button's dark outer line is
    // drawn, white on an ordinary button's highlight edge.
    const auto outerLeft = [&](const host::Image& image, int id) {
        const RECT r = place(id);
        return at(image, r.left, (r.top + r.bottom) / 2);
    };
    host::Image image = shot();
    EXPECT_EQ(outerLeft(image, IDOK), RGB(0, 0, 0));
    EXPECT_EQ(outerLeft(image, IDCANCEL), RGB(255, 255, 255));
    // A focused push button is the default while it has the focus.
    host::pressKey(VK_TAB);
    image = shot();
    EXPECT_EQ(outerLeft(image, IDOK), RGB(255, 255, 255));
    EXPECT_EQ(outerLeft(image, IDCANCEL), RGB(0, 0, 0));
}

TEST_F(Painting, ADisabledButtonsTextIsEngraved)
{
    const host::Image image = shot();
    // Shrinking by 3 pixels on each side leaves the borders out, so only the text is measured.
    const auto inside = [&](int id) {
        RECT r = place(id);
        InflateRect(&r, -3, -3);
        return r;
    };
    EXPECT_GT(count(image, inside(IDCANCEL), RGB(0, 0, 0)), 10) << "enabled text is black";
    EXPECT_EQ(count(image, inside(offButton), RGB(0, 0, 0)), 0);
    EXPECT_GT(count(image, inside(offButton), RGB(128, 128, 128)), 10) << "shadow";
    EXPECT_GT(count(image, inside(offButton), RGB(255, 255, 255)), 5) << "highlight beneath";
}

TEST_F(Painting, TheSelectedLineIsInTheHighlightColours)
{
    HWND list = item(listBox);
    for (int i = 0; i < 30; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("line"));
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    const host::Image image = shot();
    RECT line {};
    // Item rectangles come back in the list's client coordinates, and clientPlace maps them into
    // the dialog's image.
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&line));
    const RECT selected = clientPlace(list, line);
    SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&line));
    const RECT other = clientPlace(list, line);
    EXPECT_GT(count(image, selected, GetSysColor(COLOR_HIGHLIGHT)), area(selected) / 2);
    EXPECT_GT(count(image, selected, GetSysColor(COLOR_HIGHLIGHTTEXT)), 5) << "the text";
    EXPECT_EQ(count(image, other, GetSysColor(COLOR_HIGHLIGHT)), 0);
    EXPECT_GT(count(image, other, GetSysColor(COLOR_WINDOW)), area(other) / 2);
}

TEST_F(Painting, TheScrollThumbFollowsTheTopLine)
{
    HWND list = item(listBox);
    for (int i = 0; i < 60; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("line"));
    // The thumb's bottom edge is the one dark row between the two arrows.
    const auto thumbBottom = [&] {
        const host::Image image = shot();
        const RECT r = place(listBox);
        const int x = r.right - 2 - GetSystemMetrics(SM_CXVSCROLL) / 2;
        const int arrow = GetSystemMetrics(SM_CYVSCROLL);
        for (int y = r.top + 2 + arrow; y < r.bottom - 2 - arrow; ++y) {
            if (at(image, x, y) == RGB(0, 0, 0))
                return y;
        }
        return -1;
    };
    const int atTop = thumbBottom();
    ASSERT_GT(atTop, 0);
    SendMessageA(list, LB_SETTOPINDEX, 20, 0);
    const int lower = thumbBottom();
    EXPECT_GT(lower, atTop);
    // With 60 lines, index 59 is the last line, so the thumb reaches its lowest position.
    SendMessageA(list, LB_SETTOPINDEX, 59, 0);
    EXPECT_GT(thumbBottom(), lower);
}

TEST_F(Painting, TheCaretBlinksAndGoesWithTheFocus)
{
    // A 60 ms blink sampled 12 times at 25 ms intervals spans about 300 ms, covering several on
    // and off phases.
    SetCaretBlinkTime(60);
    SetFocus(item(editBox));
    host::pumpMessages(m_dialog);
    POINT caret {};
    GetCaretPos(&caret);
    // A single pixel two rows below the caret's top, moved into image coordinates.
    const RECT spot = clientPlace(item(editBox), RECT { caret.x, caret.y + 2, caret.x + 1, caret.y + 3 });
    std::vector<COLORREF> seen;
    for (int i = 0; i < 12; ++i) {
        seen.push_back(at(shot(), spot.left, spot.top));
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_NE(std::count(seen.begin(), seen.end(), RGB(0, 0, 0)), 0) << "shown";
    EXPECT_NE(std::count(seen.begin(), seen.end(), RGB(255, 255, 255)), 0) << "hidden";

    // Another window takes the activation: the box loses the focus and its caret.
    HWND other = CreateWindowExA(0, "STATIC", "Other", WS_POPUP | WS_VISIBLE | WS_CAPTION, 300, 300, 100, 60, nullptr,
        nullptr, nullptr, nullptr);
    // After the activation moves away, every sample must show the caret hidden.
    SetActiveWindow(other);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(at(shot(), spot.left, spot.top), RGB(255, 255, 255)) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    DestroyWindow(other);
}

TEST_F(Painting, AGrayedMenuItemIsGray)
{
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&File");
    AppendMenuA(bar, MF_STRING | MF_GRAYED, 2, "&Gray");
    HWND window = CreateWindowExA(0, "STATIC", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, nullptr,
        bar, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    host::pumpMessages();
    const host::Image image = host::windowImage(window).value_or(host::Image {});
    RECT frame {};
    GetWindowRect(window, &frame);
    const auto itemArea = [&](UINT position) {
        RECT r {};
        // GetMenuItemRect returns screen coordinates, so they are shifted by the window's corner
        // into the image.
        GetMenuItemRect(window, bar, position, &r);
        OffsetRect(&r, -frame.left, -frame.top);
        return r;
    };
    EXPECT_GT(count(image, itemArea(0), GetSysColor(COLOR_MENUTEXT)), 10);
    EXPECT_EQ(count(image, itemArea(1), GetSysColor(COLOR_MENUTEXT)), 0);
    EXPECT_GT(count(image, itemArea(1), GetSysColor(COLOR_GRAYTEXT)), 10);
    DestroyWindow(window);
}

TEST_F(Painting, OnlyWhatWasInvalidatedIsPainted)
{
    // Marked pixels stay wherever nothing paints again.
    shot();
    RECT client {};
    GetClientRect(m_dialog, &client);
    const RECT inImage = clientPlace(m_dialog, client);
    fillClient(m_dialog, magenta);
    const RECT part { 8, client.bottom - 30, 48, client.bottom - 10 };
    InvalidateRect(m_dialog, &part, TRUE);
    host::Image after = shot();
    // Only the invalidated 40 × 20 part is redrawn, so exactly 800 pixels of the client stop being
    // magenta, and all of them are button face.
    EXPECT_EQ(area(inImage) - count(after, inImage, magenta), area(part));
    EXPECT_EQ(count(after, clientPlace(m_dialog, part), face), area(part));

    // A line added to a list paints that line (and the scroll bar outside the client area).
    HWND list = item(listBox);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
    shot();
    fillClient(list, magenta);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
    after = shot();
    RECT listClient {};
    GetClientRect(list, &listClient);
    RECT line {};
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&line));
    EXPECT_EQ(area(listClient) - count(after, clientPlace(list, listClient), magenta), area(line));

    // Emptied, it paints its two lines, and nothing below them.
    fillClient(list, magenta);
    // Emptying the list repaints the two former lines and nothing below them.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    after = shot();
    EXPECT_EQ(area(listClient) - count(after, clientPlace(list, listClient), magenta), 2 * area(line));
    EXPECT_EQ(count(after, clientPlace(list, line), magenta), 0);
}

TEST_F(Painting, TheScrollBarIsRepaintedOnlyWhenItChanges)
{
    // A long list's thumb is at its smallest: one more line below the page
    // changes nothing that shows, so nothing of the list paints again.
    HWND list = item(listBox);
    // With 300 lines the thumb is at its smallest size, so one more line leaves the thumb visibly
    // unchanged.
    for (int i = 0; i < 300; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("line"));
    shot();
    // Marks the whole window, frame and scroll bar included, through a window DC; the rectangle is
    // moved to the window's own origin because window DC coordinates start at its corner.
    const auto markWhole = [&] {
        RECT whole {};
        GetWindowRect(list, &whole);
        OffsetRect(&whole, -whole.left, -whole.top);
        HDC dc = GetWindowDC(list);
        HBRUSH brush = CreateSolidBrush(magenta);
        FillRect(dc, &whole, brush);
        DeleteObject(brush);
        ReleaseDC(list, dc);
    };
    markWhole();
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one more"));
    // Every pixel still magenta means nothing of the list, client or frame, was painted again.
    EXPECT_EQ(count(shot(), place(listBox), magenta), area(place(listBox)));

    // A thumb that moves is drawn again.
    markWhole();
    SendMessageA(list, LB_SETTOPINDEX, 150, 0);
    EXPECT_EQ(count(shot(), place(listBox), magenta), 0);
}

}
