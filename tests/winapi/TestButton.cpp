// The BUTTON and STATIC classes: check states by kind, clicks by the
// mouse, by Space and by BM_CLICK, automatic check boxes and radio groups,
// the dialog codes the dialog manager asks for, and labels and icons.
#include "TestControlsFixture.h"

#include <ResourceImage.h>
#include <resource.h>

using namespace testing_support;
namespace host = winapi::host;

namespace {

// Fixture for BUTTON controls on top of ControlTest. Each button it makes is a WS_TABSTOP child
// 120 pixels wide and 24 high at x 10, so a test only chooses the kind, the id, the row and the
// label.
class Button : public ControlTest {
protected:
    HWND button(DWORD style, int id = 30, int y = 10, const char* text = "&Button")
    {
        return make("BUTTON", text, WS_TABSTOP | style, { 10, y, 130, y + 24 }, id);
    }
    // BM_GETCHECK answers BST_UNCHECKED (0), BST_CHECKED (1) or BST_INDETERMINATE (2), so the
    // tables below can give states as plain numbers.
    static LRESULT check(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0); }
    int clicks(HWND button) const
    {
        // Counts only BN_CLICKED among this button's recorded codes, so BN_SETFOCUS or
        // BN_DOUBLECLICKED from BS_NOTIFY buttons do not add to it.
        const std::vector<WORD> codes = notificationsOf(button);
        return static_cast<int>(std::count(codes.begin(), codes.end(), BN_CLICKED));
    }
};

TEST_F(Button, CheckStatesDependOnTheKind)
{
    // afterOne is the state after BM_SETCHECK with BST_CHECKED, and afterTwo the state after a
    // following BST_INDETERMINATE. Two-state boxes and radios stay at 1, only the three-state
    // kinds reach 2, and push buttons and group boxes keep 0.
    struct Case {
        DWORD kind;
        LRESULT afterOne;
        LRESULT afterTwo;
        LRESULT code;
    };
    const std::vector<Case> cases {
        { BS_PUSHBUTTON, 0, 0, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON },
        { BS_DEFPUSHBUTTON, 0, 0, DLGC_BUTTON | DLGC_DEFPUSHBUTTON },
        { BS_CHECKBOX, 1, 1, DLGC_BUTTON },
        { BS_AUTOCHECKBOX, 1, 1, DLGC_BUTTON },
        { BS_3STATE, 1, 2, DLGC_BUTTON },
        { BS_AUTO3STATE, 1, 2, DLGC_BUTTON },
        { BS_RADIOBUTTON, 1, 1, DLGC_BUTTON | DLGC_RADIOBUTTON },
        { BS_AUTORADIOBUTTON, 1, 1, DLGC_BUTTON | DLGC_RADIOBUTTON },
        { BS_GROUPBOX, 0, 0, DLGC_STATIC },
    };
    for (const Case& c : cases) {
        HWND b = button(c.kind);
        EXPECT_EQ(check(b), BST_UNCHECKED) << c.kind;
        SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
        EXPECT_EQ(check(b), c.afterOne) << c.kind;
        SendMessageA(b, BM_SETCHECK, BST_INDETERMINATE, 0);
        EXPECT_EQ(check(b), c.afterTwo) << c.kind;
        EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), c.code) << c.kind;
        SetFocus(b);
        // BM_GETSTATE carries the check state together with BST_FOCUS. For example, a BS_3STATE
        // box left indeterminate must answer 2 | BST_FOCUS, while a push button answers BST_FOCUS
        // alone.
        EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0), c.afterTwo | BST_FOCUS) << c.kind;
        // The pushed highlight is expected for every kind, group boxes included, not only for push
        // buttons.
        SendMessageA(b, BM_SETSTATE, TRUE, 0);
        EXPECT_NE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << c.kind;
        SendMessageA(b, BM_SETCHECK, BST_UNCHECKED, 0);
        EXPECT_EQ(check(b), BST_UNCHECKED) << c.kind;
        // Every row uses id 30, so each button is destroyed before the next one is made.
        DestroyWindow(b);
    }
}

TEST_F(Button, ClicksByMouseSpaceAndMessageChangeAutomaticBoxes)
{
    struct Case {
        DWORD kind;
        // The three clicks are by mouse, by Space and by BM_CLICK. BS_AUTO3STATE cycles 0, 1, 2,
        // 0, an automatic check box toggles 1, 0, 1, an automatic radio only ever checks, and the
        // manual kinds never change themselves.
        std::vector<LRESULT> states; // after each of the three clicks
    };
    const std::vector<Case> cases {
        { BS_PUSHBUTTON, { 0, 0, 0 } },
        { BS_CHECKBOX, { 0, 0, 0 } },
        { BS_AUTOCHECKBOX, { 1, 0, 1 } },
        { BS_AUTO3STATE, { 1, 2, 0 } },
        { BS_AUTORADIOBUTTON, { 1, 1, 1 } },
    };
    for (const Case& c : cases) {
        HWND b = button(c.kind | WS_GROUP);
        // Clearing the log makes clicks() count only this row's notifications.
        log().clear();
        clickAt(b, 10, 10);
        EXPECT_EQ(GetFocus(), b) << "a click gives a button the focus";
        EXPECT_EQ(check(b), c.states[0]) << c.kind;
        // Space reaches b only because the mouse click before gave it the focus, which is asserted
        // just above.
        press({ VK_SPACE });
        EXPECT_EQ(check(b), c.states[1]) << c.kind;
        SendMessageA(b, BM_CLICK, 0, 0);
        EXPECT_EQ(check(b), c.states[2]) << c.kind;
        // Each of the three ways sends exactly one BN_CLICKED, even for kinds whose state does not
        // change.
        EXPECT_EQ(clicks(b), 3) << c.kind;

        // Let go away from the button: no click.
        POINT on { 20, 12 }; // away from the click before, which would make a double click
        POINT off { 300, 300 };
        ClientToScreen(b, &on);
        ClientToScreen(b, &off);
        host::mouseMove(on.x, on.y);
        host::mouseDown();
        host::pumpMessages();
        // Pressing inside the button shows BST_PUSHED before the button is let go.
        EXPECT_NE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "held down";
        host::mouseMove(off.x, off.y);
        host::pumpMessages();
        EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "let out when the mouse leaves";
        // Releasing outside sends no BN_CLICKED and leaves the state as it was after the third
        // click.
        host::mouseUp();
        host::pumpMessages();
        EXPECT_EQ(clicks(b), 3) << c.kind;
        EXPECT_EQ(check(b), c.states[2]) << c.kind;

        // A disabled button takes no click.
        EnableWindow(b, FALSE);
        // BM_CLICK is ignored once the button is disabled.
        SendMessageA(b, BM_CLICK, 0, 0);
        EXPECT_EQ(clicks(b), 3) << c.kind;
        DestroyWindow(b);
    }
}

TEST_F(Button, AnAutomaticRadioButtonUnchecksTheRestOfItsGroup)
{
    // first starts a group that second and the manual third join, and other starts a new group, so
    // clicking second must clear first and third but leave other checked.
    HWND first = button(BS_AUTORADIOBUTTON | WS_GROUP, 31, 10, "&One");
    HWND second = button(BS_AUTORADIOBUTTON, 32, 40, "&Two");
    HWND third = button(BS_RADIOBUTTON, 33, 70, "T&hree");
    HWND other = button(BS_AUTORADIOBUTTON | WS_GROUP, 34, 100, "&Other");
    SendMessageA(first, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(third, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
    clickAt(second, 20, 12);
    EXPECT_EQ(std::vector<LRESULT>({ check(first), check(second), check(third), check(other) }),
        std::vector<LRESULT>({ 0, 1, 0, 1 }));
    // After the click the tab stop moves to the checked radio of the group.
    EXPECT_EQ(GetWindowLongA(first, GWL_STYLE) & WS_TABSTOP, 0) << "only the checked one of the group is a tab stop";
    EXPECT_NE(GetWindowLongA(second, GWL_STYLE) & WS_TABSTOP, 0);

    log().clear();
    // Two clicks at one point count as a double click, and an automatic radio reports
    // BN_DOUBLECLICKED even without BS_NOTIFY.
    clickAt(second, 10, 10);
    clickAt(second, 10, 10);
    const std::vector<WORD> codes = notificationsOf(second);
    EXPECT_EQ(codes, (std::vector<WORD> { BN_CLICKED, BN_DOUBLECLICKED }));
    log().clear();
    HWND plain = button(BS_PUSHBUTTON, 35, 130);
    clickAt(plain, 10, 10);
    clickAt(plain, 10, 10);
    // A plain push button reports no double click, only two BN_CLICKED.
    EXPECT_EQ(clicks(plain), 2) << "a push button's double click is a second click";
    HWND notifying = button(BS_PUSHBUTTON | BS_NOTIFY, 36, 160);
    log().clear();
    clickAt(notifying, 10, 10);
    clickAt(notifying, 10, 10);
    // With BS_NOTIFY, the first click also reports BN_SETFOCUS as the button takes the focus, and
    // the second click becomes BN_DOUBLECLICKED instead of a second BN_CLICKED.
    EXPECT_EQ(notificationsOf(notifying), (std::vector<WORD> { BN_SETFOCUS, BN_CLICKED, BN_DOUBLECLICKED }));
}

TEST_F(Button, AGroupBoxLetsClicksThroughToWhatItFrames)
{
    // Made first, so the box lies above the buttons it frames.
    HWND box = button(BS_GROUPBOX, 30, 0, "Choice");
    // 150 by 110 covers both radios, rows 30 to 84. SWP_NOZORDER keeps the box above them.
    SetWindowPos(box, nullptr, 0, 0, 150, 110, SWP_NOMOVE | SWP_NOZORDER);
    HWND first = button(BS_AUTORADIOBUTTON | WS_GROUP, 31, 30, "&One");
    HWND second = button(BS_AUTORADIOBUTTON, 32, 60, "&Two");
    SendMessageA(first, BM_SETCHECK, BST_CHECKED, 0);
    log().clear();
    // The click lands on second even though the box lies above it.
    clickAt(second, 20, 12);
    EXPECT_EQ(check(second), BST_CHECKED);
    EXPECT_EQ(check(first), BST_UNCHECKED);
    EXPECT_EQ(clicks(second), 1);
    // Where the box frames nothing, the click reaches the window it lies on.
    clickAt(box, 5, 100);
    // (5, 100) is inside the box but below both buttons. The single press is logged for m_parent,
    // so the box itself takes no mouse input there.
    const std::vector<Delivery> presses = log().of(WM_LBUTTONDOWN);
    ASSERT_EQ(presses.size(), 1U);
    EXPECT_EQ(presses[0].window, m_parent);
    EXPECT_EQ(check(second), BST_CHECKED);
}

TEST_F(Button, BmSetStyleChangesOnlyTheKind)
{
    HWND b = button(BS_PUSHBUTTON | BS_NOTIFY);
    // The TRUE in lParam asks for a redraw after the change.
    SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    const LONG style = GetWindowLongA(b, GWL_STYLE);
    EXPECT_EQ(style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    // BS_NOTIFY and WS_TABSTOP outside BS_TYPEMASK survive, while the dialog code follows the new
    // kind.
    EXPECT_NE(style & BS_NOTIFY, 0);
    EXPECT_NE(style & WS_TABSTOP, 0);
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    SendMessageA(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

class Static : public ControlTest {
protected:
    void SetUp() override
    {
        // The base setup must run first. The resource image is then loaded so that icons named by
        // number, as in the icon test, can be found.
        ControlTest::SetUp();
        host::setResourceImage(vexloResourceImage, vexloResourceImageSize);
    }
};

TEST_F(Static, LabelsPassTheMouseOnUnlessTheyNotify)
{
    // A right-aligned label in the dialog font, made without SS_NOTIFY.
    HWND label = make("STATIC", "Elapsed time:", SS_RIGHT, { 10, 10, 110, 30 }, 40, dialogFont());
    HWND notifying = make("STATIC", "Press", SS_NOTIFY, { 10, 40, 110, 60 }, 41);
    EXPECT_EQ(SendMessageA(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    // HTTRANSPARENT passes the mouse to the window beneath, which is why the click below produces
    // no notification and no focus.
    EXPECT_EQ(SendMessageA(label, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    EXPECT_EQ(SendMessageA(label, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(dialogFont()));
    EXPECT_EQ(SetWindowTextA(label, "1.234 sec\r\nsecond line"), TRUE);
    // Multi-line text comes back exactly as set, CR LF included.
    EXPECT_EQ(textOf(label), "1.234 sec\r\nsecond line");

    clickAt(label, 5, 5);
    EXPECT_EQ(notificationsOf(label), std::vector<WORD> {});
    EXPECT_NE(GetFocus(), label) << "a label takes no focus";
    clickAt(notifying, 5, 5);
    clickAt(notifying, 5, 5);
    // With SS_NOTIFY the control reports STN_CLICKED and then STN_DBLCLK for the second click at
    // the same point.
    EXPECT_EQ(notificationsOf(notifying), (std::vector<WORD> { STN_CLICKED, STN_DBLCLK }));
    EnableWindow(notifying, FALSE);
    // Disabling the control also notifies, with STN_DISABLE as the latest code.
    EXPECT_EQ(notificationsOf(notifying).back(), STN_DISABLE);
}

TEST_F(Static, AnIconControlLoadsTheIconItsTextNamesAndTakesItsSize)
{
    // 0xFF followed by the resource number as low byte then high byte names the icon by number.
    // Because the high byte is written as 0, this works only while IDI_SOLVER is below 256.
    const char byNumber[] = { '\xFF', static_cast<char>(IDI_SOLVER), 0, 0 };
    // The 5 by 5 size is deliberate: the checks below expect the control to take the icon's own
    // size instead.
    HWND icon = CreateWindowExA(0, "STATIC", byNumber, WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 5, 5, m_parent,
        reinterpret_cast<HMENU>(42), GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(icon, nullptr);
    const auto loaded = reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0));
    EXPECT_EQ(loaded, LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_SOLVER)));
    RECT rect {};
    GetClientRect(icon, &rect);
    EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(rect.bottom, GetSystemMetrics(SM_CYICON));
    EXPECT_EQ(textOf(icon), "") << "a resource number is no text";

    HICON other = LoadIconA(nullptr, IDI_EXCLAMATION);
    // STM_SETICON answers the icon it replaces.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(other), 0)), loaded);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETIMAGE, IMAGE_ICON, 0)), other);

    HWND missing = CreateWindowExA(0, "STATIC", "NoSuchIcon", WS_CHILD | SS_ICON, 10, 60, 5, 5, m_parent,
        reinterpret_cast<HMENU>(43), GetModuleHandleA(nullptr), nullptr);
    // A name that no resource has still creates the control, with no icon in it.
    ASSERT_NE(missing, nullptr) << "a missing icon leaves the control empty";
    EXPECT_EQ(SendMessageA(missing, STM_GETICON, 0, 0), 0);
}

}
