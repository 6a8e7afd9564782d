// The program end to end, used by injected keys and clicks only.
#include "ProgramDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace vexlo::test {
namespace {

// Single-byte signs placed between operands in the expected solution lines below, kept as named
// constants so each expected line can be built by concatenation.
const std::string times = "\xD7";
const std::string divided = "\xF7";

TEST(SolverWindow, ClassicPuzzleFromTheKeyboard)
{
    ProgramDriver program;
    // The first step checks the starting state before anything is typed: the focus is in the
    // target box, and the copy item is grayed because there are no solutions yet.
    program.thenDo([&] {
        EXPECT_EQ(GetFocus(), program.item(IDC_TARGET)) << "the target box has the focus at start";
        EXPECT_TRUE(program.menuItemGrayed(IDM_COPY_SOLUTIONS));
        program.solve({ "100", "75", "50", "25", "6", "3" }, "952");
    });
    // This step holds only once the run has ended, so the lines checked next are the whole result
    // rather than those shown so far.
    program.then([&] { return program.idle(); });
    program.thenDo([&] {
        // The two solutions of 100, 75, 50, 25, 6, 3 for 952 must come in exactly this order.
        EXPECT_EQ(program.listLines(IDC_SOLUTIONS),
            (std::vector<std::string> {
                "(((100 + 6) " + times + " 75 " + times + " 3) - 50) " + divided + " 25 = 952",
                "((100 + 3) " + times + " 75 " + times + " 6 " + divided + " 50) + 25 = 952",
            }));
        EXPECT_EQ(program.text(IDC_COUNT), "2");
        // With an exact solution found, the nearest box shows the target itself.
        EXPECT_EQ(program.text(IDC_NEAREST), "952");
        EXPECT_TRUE(program.text(IDC_ELAPSED).ends_with(" sec")) << program.text(IDC_ELAPSED);
        EXPECT_FALSE(program.menuItemGrayed(IDM_COPY_SOLUTIONS));
        EXPECT_TRUE(IsWindowEnabled(program.item(IDC_RESET)));
        // The Solver menu's X item ends the program, and run then hands back its exit code,
        // checked to be 0 below.
        program.chooseMenu('S', 'X');
    });
    EXPECT_EQ(program.run(fixedDeals()), 0);
    // No message box came up at any point of the session.
    EXPECT_TRUE(program.boxes.empty());
}


TEST(SolverWindow, EnterWalksThroughTheEmptyBoxes)
{
    ProgramDriver program;
    program.thenDo([&] {
        // Enter in the target box with every number box still empty moves the focus on instead of
        // starting a run.
        program.typeInto(IDC_TARGET, "952");
        program.press(VK_RETURN);
        EXPECT_EQ(GetFocus(), program.item(IDC_NUMBER0));
        for (int i = 0; i < 6; ++i) {
            const char* numbers[] = { "100", "75", "50", "25", "6", "3" };
            // Nothing names a box here, so each number goes into whichever box the previous Enter
            // moved the focus to.
            winapi::host::typeText(numbers[i]);
            program.press(VK_RETURN);
            // After the sixth number every box is full, so that last Enter starts the run rather
            // than moving the focus. That is why i == 5 has no focus check.
            if (i < 5) {
                // This relies on the six number box ids being consecutive.
                EXPECT_EQ(GetFocus(), program.item(IDC_NUMBER1 + i)) << i;
            }
        }
    });
    // Both conditions are needed: the run must have ended and listed the two classic solutions
    // before the emptied-box check.
    program.then([&] { return program.idle() && program.listLines(IDC_SOLUTIONS).size() == 2; });
    program.thenDo([&] {
        EXPECT_TRUE(program.boxes.empty()) << "no message on the way";
        // A box left empty a second time in a row is an error.
        program.typeInto(IDC_NUMBER3, "");
        program.press(VK_RETURN);
        EXPECT_EQ(GetFocus(), program.item(IDC_NUMBER3));
        // The first Enter on the emptied box shows no message; the focus simply stays there.
        EXPECT_TRUE(program.boxes.empty());
        program.press(VK_RETURN);
        ASSERT_EQ(program.boxes.size(), 1U);
        EXPECT_EQ(program.boxes[0].text, "Please enter a positive integer.");
        EXPECT_EQ(GetFocus(), program.item(IDC_NUMBER3));
        // Posting WM_CLOSE ends the program the same way the close box does, so run still returns
        // 0.
        PostMessageA(program.mainWindow, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(program.run(fixedDeals()), 0);
}

TEST(SolverWindow, BadFieldsAreReportedAndSelected)
{
    // Values above 4294967295 are refused the same way (see the field value
    // tests), but no such value fits into these narrow boxes to be typed.
    struct Case {
        int box;
        std::string text;
        std::string shown; // the trimmed text left in the box
    };
    // The cases cover zero, zeros only, a sign, a decimal point, letters, an inner space and an
    // empty box. The last case shows that trimming happens before the value is refused, so " 0 "
    // is left as "0".
    const std::vector<Case> cases {
        { IDC_TARGET, "0", "0" }, { IDC_TARGET, "000", "000" }, { IDC_TARGET, "-5", "-5" }, { IDC_TARGET, "+5", "+5" }, { IDC_TARGET, "5.0", "5.0" },
        { IDC_TARGET, "12a", "12a" }, { IDC_TARGET, "1 000", "1 000" }, { IDC_TARGET, "", "" }, { IDC_NUMBER2, "x", "x" }, { IDC_NUMBER5, " 0 ", "0" },
    };
    ProgramDriver program;
    program.thenDo([&] {
        for (const Case& c : cases) {
            // Each case starts from a full valid puzzle, so only c.box holds bad text.
            program.enterPuzzle({ "100", "75", "50", "25", "6", "3" }, "952");
            program.typeInto(c.box, c.text);
            // Clearing the record first means the count below checks only the message this Enter
            // raised.
            program.boxes.clear();
            program.press(VK_RETURN);
            ASSERT_EQ(program.boxes.size(), 1U) << c.text;
            EXPECT_EQ(program.boxes[0].text, "Please enter a positive integer.");
            EXPECT_EQ(program.boxes[0].caption, "Tarvix Number Solver");
            // The masks keep only the icon and button bits of the style, so other style flags do
            // not affect the check.
            EXPECT_EQ(program.boxes[0].style & (MB_ICONMASK | MB_TYPEMASK), UINT { MB_ICONEXCLAMATION | MB_OK });
            EXPECT_EQ(program.boxes[0].owner, program.mainWindow);
            EXPECT_EQ(GetFocus(), program.item(c.box)) << c.text;
            EXPECT_EQ(program.text(c.box), c.shown);
            // The whole trimmed text is selected: for " 0 " that is (0, 1), and for the empty case
            // (0, 0).
            EXPECT_EQ(program.selection(c.box), std::make_pair(0, static_cast<int>(c.shown.size()))) << c.text;
            // The driver is still idle straight after the refusal, so no run was started.
            EXPECT_TRUE(program.idle()) << "no run starts";
        }
        // Spaces around a value are trimmed away.
        program.solve({ "100", "75", "50", "25", "6", "3" }, " 952 ");
    });
    program.then([&] { return program.idle(); });
    program.thenDo([&] {
        // The trimmed value is written back into the box.
        EXPECT_EQ(program.text(IDC_TARGET), "952");
        EXPECT_EQ(program.text(IDC_COUNT), "2");
        program.chooseMenu('S', 'X');
    });
    EXPECT_EQ(program.run(fixedDeals()), 0);
}

TEST(SolverWindow, ResetEmptiesEverything)
{
    ProgramDriver program;
    program.thenDo([&] {
        program.solve({ "100", "75", "50", "25", "6", "3" }, "952");
    });
    program.then([&] { return program.idle(); });
    program.thenDo([&] {
        EXPECT_FALSE(program.menuItemGrayed(IDM_COPY_SOLUTIONS));
        winapi::host::clickCentre(program.item(IDC_RESET));
        // Settling lets the window handle the injected click before the boxes are read.
        program.settle();
        // Reset empties the input boxes and also the elapsed, nearest and count boxes.
        for (const int id : { IDC_TARGET, IDC_NUMBER0, IDC_NUMBER1, IDC_NUMBER2, IDC_NUMBER3, IDC_NUMBER4, IDC_NUMBER5,
                 IDC_ELAPSED, IDC_NEAREST, IDC_COUNT })
            EXPECT_EQ(program.text(id), "") << id;
        EXPECT_TRUE(program.listLines(IDC_SOLUTIONS).empty());
        EXPECT_EQ(GetFocus(), program.item(IDC_TARGET));
        EXPECT_TRUE(program.menuItemGrayed(IDM_COPY_SOLUTIONS));
        PostMessageA(program.mainWindow, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(program.run(fixedDeals()), 0);
}

TEST(SolverWindow, DealsFillTheBoxes)
{
    ProgramDriver program;
    program.thenDo([&] {
        // "&Solver", "&Random Puzzle", "&Fully Random" with a generator that always says 0.
        program.typeInto(IDC_TARGET, "5");
        // Alt+S opens the Solver menu, and R and F then pick items by their mnemonics.
        winapi::host::pressKeys({ VK_MENU, 'S' });
        winapi::host::pressKey('R');
        winapi::host::pressKey('F');
        program.settle();
        // These are the numbers the fixed deals produce for a Fully Random deal.
        const std::vector<std::string> dealt { "1", "10", "10", "9", "9", "8" };
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(program.text(IDC_NUMBER0 + i), dealt[static_cast<std::size_t>(i)]);
        EXPECT_EQ(program.text(IDC_TARGET), "100");
        // After a deal the focus goes back to the target box, and copying stays grayed because the
        // deal cleared any solutions.
        EXPECT_EQ(GetFocus(), program.item(IDC_TARGET));
        EXPECT_TRUE(program.menuItemGrayed(IDM_COPY_SOLUTIONS));
        // "&4 Big Numbers": the four big numbers first.
        winapi::host::pressKeys({ VK_MENU, 'S' });
        winapi::host::pressKey('R');
        winapi::host::pressKey('4');
        program.settle();
        // The four big numbers fill the first four boxes in this order, followed by two small
        // ones.
        const std::vector<std::string> big { "25", "100", "75", "50", "1", "10" };
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(program.text(IDC_NUMBER0 + i), big[static_cast<std::size_t>(i)]);
        // The close box also ends the program with exit code 0.
        EXPECT_TRUE(winapi::host::clickCloseBox(program.mainWindow));
    });
    EXPECT_EQ(program.run(fixedDeals()), 0);
}

TEST(SolverWindow, StopAndEscapeEndALongRun)
{
    // Key 0 means clicking the Stop button; VK_ESCAPE means pressing Escape. Each way gets a fresh
    // program.
    for (const UINT key : { UINT { 0 }, UINT { VK_ESCAPE } }) {
        ProgramDriver program;
        program.thenDo([&] {
            // In full, this puzzle lists 2796 solutions (see the About box test), so the run lasts
            // long enough to be stopped partway.
            program.solve({ "2", "3", "4", "6", "8", "12" }, "12");
        });
        // Set in the next step, at the moment the stop is asked for, so the time to stop can be
        // measured.
        std::chrono::steady_clock::time_point asked;
        // The condition stays false until the count box shows something, that is, until the run
        // has reported at least once.
        program.then([&] {
            // Stop once the run has reported something.
            if (program.text(IDC_COUNT).empty())
                return false;
            EXPECT_FALSE(program.idle());
            // While the run goes on, the Stop button is shown and copying is grayed.
            EXPECT_TRUE(IsWindowVisible(program.item(IDC_STOP)));
            EXPECT_TRUE(program.menuItemGrayed(IDM_COPY_SOLUTIONS));
            asked = std::chrono::steady_clock::now();
            if (key == 0)
                winapi::host::clickCentre(program.item(IDC_STOP));
            else
                winapi::host::pressKey(key);
            return true;
        });
        program.then([&] { return program.idle(); });
        program.thenDo([&] {
            // The run must end within 500 ms of the request.
            EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
            const auto lines = program.listLines(IDC_SOLUTIONS);
            // Fewer lines than the full 2796 show that the stop took effect.
            EXPECT_LT(lines.size(), 2796U) << "the run was stopped";
            // The count box agrees with the lines actually listed after a stop.
            EXPECT_EQ(program.text(IDC_COUNT), std::to_string(lines.size()));
            EXPECT_TRUE(program.text(IDC_ELAPSED).ends_with(" sec"));
            EXPECT_FALSE(program.menuItemGrayed(IDM_COPY_SOLUTIONS));
            RECT solve, reset;
            GetWindowRect(program.item(IDC_SOLVE), &solve);
            GetWindowRect(program.item(IDC_RESET), &reset);
            // Once the run is over, Solve sits left of Reset again, clear of it.
            EXPECT_LT(solve.right, reset.left);
            PostMessageA(program.mainWindow, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(program.run(fixedDeals()), 0);
    }
}

// The rectangle of a control in the dialog's client coordinates.
RECT clientRect(HWND dialog, HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    // With a null source window, MapWindowPoints converts from screen coordinates. The RECT is
    // read as two POINTs (left/top and right/bottom), hence the count of 2.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(SolverWindow, ResizingMovesTheControls)
{
    ProgramDriver program;
    program.thenDo([&] {
        HWND dialog = program.mainWindow;
        std::map<int, RECT> before;
        for (const int id : { IDC_TARGET, IDC_NUMBER0, IDC_NUMBER5, IDC_SOLVE, IDC_RESET, IDC_SOLUTIONS, IDC_ELAPSED, IDC_NEAREST })
            before[id] = clientRect(dialog, program.item(id));
        RECT window;
        GetWindowRect(dialog, &window);
        // The window grows 100 pixels wider and 40 taller.
        MoveWindow(dialog, window.left, window.top, window.right - window.left + 100, window.bottom - window.top + 40, TRUE);
        const auto moved = [&](int id, int dx, int dy, int dw, int dh) {
            const RECT now = clientRect(dialog, program.item(id));
            const RECT& was = before[id];
            EXPECT_EQ(now.left - was.left, dx) << id;
            EXPECT_EQ(now.top - was.top, dy) << id;
            EXPECT_EQ((now.right - now.left) - (was.right - was.left), dw) << id;
            EXPECT_EQ((now.bottom - now.top) - (was.bottom - was.top), dh) << id;
        };
        // The target and number boxes move right by half the width gain (50). Solve and Reset move
        // by the full 100. The list takes the whole growth in both directions. The elapsed and
        // nearest boxes do not move, even though the window is 40 pixels taller.
        moved(IDC_TARGET, 50, 0, 0, 0);
        moved(IDC_NUMBER0, 50, 0, 0, 0);
        moved(IDC_NUMBER5, 50, 0, 0, 0);
        moved(IDC_SOLVE, 100, 0, 0, 0);
        moved(IDC_RESET, 100, 0, 0, 0);
        moved(IDC_SOLUTIONS, 0, 0, 100, 40);
        moved(IDC_ELAPSED, 0, 0, 0, 0);
        moved(IDC_NEAREST, 0, 0, 0, 0);
        program.solve({ "2", "3", "4", "6", "8", "12" }, "12");
    });
    // This records where Stop sits after a second widening of 60 made during the run.
    RECT stopAfterResize {};
    program.then([&] {
        if (program.text(IDC_COUNT).empty())
            return false;
        HWND dialog = program.mainWindow;
        RECT window;
        GetWindowRect(dialog, &window);
        // The window is widened mid-run while Stop is shown, so the relayout has to place Stop.
        MoveWindow(dialog, window.left, window.top, window.right - window.left + 60, window.bottom - window.top, TRUE);
        stopAfterResize = clientRect(dialog, program.item(IDC_STOP));
        winapi::host::clickCentre(program.item(IDC_STOP));
        return true;
    });
    program.then([&] { return program.idle(); });
    program.thenDo([&] {
        const RECT solve = clientRect(program.mainWindow, program.item(IDC_SOLVE));
        // When the run ends, Solve takes Stop's place, including its position after the mid-run
        // resize.
        EXPECT_EQ(solve.left, stopAfterResize.left);
        EXPECT_EQ(solve.top, stopAfterResize.top);
        PostMessageA(program.mainWindow, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(program.run(fixedDeals()), 0);
}

TEST(SolverWindow, AboutBoxWhileARunGoesOn)
{
    // OK, Escape and the close box each end the About box.
    for (int way = 0; way < 3; ++way) {
        ProgramDriver program;
        program.thenDo([&] {
            program.solve({ "2", "3", "4", "6", "8", "12" }, "12");
            // The About box is opened straight after starting the long run, while the run is still
            // going.
            program.chooseMenu('S', 'B');
        });
        HWND about = nullptr;
        program.then([&] {
            about = GetActiveWindow();
            // Until the About box appears, the main window is still the active one.
            if (about == program.mainWindow)
                return false;
            EXPECT_EQ(ProgramDriver::textOf(about), "About Tarvix Number Solver");
            // The About box is modal, so the main window is disabled while it is open.
            EXPECT_FALSE(IsWindowEnabled(program.mainWindow));
            winapi::host::clickCentre(GetDlgItem(about, IDC_VISIT_SITE));
            // Each of the two clicks on the site button must make its own shell call.
            winapi::host::clickCentre(GetDlgItem(about, IDC_VISIT_SITE));
            return true;
        });
        // This waits for at least two calls; the next step then checks that there are exactly two.
        program.then([&] { return winapi::host::shellExecuteCalls().size() >= 2; });
        program.thenDo([&] {
            const auto calls = winapi::host::shellExecuteCalls();
            EXPECT_EQ(calls.size(), 2U);
            for (const auto& call : calls) {
                // Each call has no owner window, an empty operation string and SW_SHOWDEFAULT.
                EXPECT_EQ(call.owner, nullptr);
                EXPECT_EQ(call.operation, "");
                EXPECT_EQ(call.file, "https://www.tarvix.example/");
                EXPECT_EQ(call.showCommand, SW_SHOWDEFAULT);
            }
            EXPECT_EQ(GetActiveWindow(), about) << "the About box stays open";
            if (way == 0)
                winapi::host::clickCentre(GetDlgItem(about, IDC_ABOUT_OK));
            else if (way == 1)
                winapi::host::pressKey(VK_ESCAPE);
            else
                EXPECT_TRUE(winapi::host::clickCloseBox(about));
        });
        // Both must hold: the About box has gone, giving the focus back, and the run has ended.
        program.then([&] { return GetActiveWindow() == program.mainWindow && program.idle(); });
        program.thenDo([&] {
            EXPECT_TRUE(IsWindowEnabled(program.mainWindow));
            // 2796 is this puzzle's full count, so the run was neither stopped nor slowed into
            // failing by the About box.
            EXPECT_EQ(program.text(IDC_COUNT), "2796") << "the run went on behind the About box";
            program.chooseMenu('S', 'X');
        });
        EXPECT_EQ(program.run(fixedDeals()), 0) << way;
    }
}

TEST(SolverWindow, ClosingDuringARunEndsAtOnce)
{
    ProgramDriver program;
    std::chrono::steady_clock::time_point closedAt;
    program.thenDo([&] {
        program.solve({ "2", "3", "4", "6", "8", "12" }, "12");
    });
    program.then([&] {
        if (program.text(IDC_COUNT).empty())
            return false;
        closedAt = std::chrono::steady_clock::now();
        // The close box is clicked while the run is still reporting.
        EXPECT_TRUE(winapi::host::clickCloseBox(program.mainWindow));
        return true;
    });
    EXPECT_EQ(program.run(fixedDeals()), 0);
    // run itself returns within 500 ms of the click, so the search does not hold the program open.
    EXPECT_LT(std::chrono::steady_clock::now() - closedAt, std::chrono::milliseconds(500));
    // Closing mid-run shows no message box.
    EXPECT_TRUE(program.boxes.empty());
}

// The end of the program during a run is the end of its process: a second
// start in the same process works as the first, whether the main window was
// closed deep into a run or the user answered No to a failure during it.
TEST(SolverWindow, StartsAgainAfterEndingDuringARun)
{
    enum class End { CloseBox, NoAfterAFailure };
    for (const End end : { End::CloseBox, End::NoAfterAFailure }) {
        SCOPED_TRACE(end == End::CloseBox ? "close box" : "No after a failure");
        {
            ProgramDriver program;
            // "Internal Error" boxes are answered No, which ends the program; any other box gets
            // OK.
            program.boxAnswer = [](const winapi::host::MessageBoxInfo& box) {
                return box.caption == "Internal Error" ? IDNO : IDOK;
            };
            program.thenDo([&] { program.solve({ "2", "3", "4", "6", "8", "12" }, "12"); });
            program.then([&] {
                // The condition waits for at least 300 listed lines, so the ending comes deep into
                // the run.
                if (SendMessageA(program.item(IDC_SOLUTIONS), LB_GETCOUNT, 0, 0) < 300)
                    return false;
                if (end == End::CloseBox) {
                    EXPECT_TRUE(winapi::host::clickCloseBox(program.mainWindow));
                } else {
                    // The next DialogBoxParamA call fails with ERROR_NOT_ENOUGH_MEMORY. Opening
                    // About therefore raises the Internal Error box, which is answered No.
                    winapi::host::failNext("DialogBoxParamA", 1, ERROR_NOT_ENOUGH_MEMORY);
                    program.chooseMenu('S', 'B');
                }
                return true;
            });
            EXPECT_EQ(program.run(fixedDeals()), 0);
            // Failures are cleared before the second start so they cannot reach it.
            winapi::host::clearFailures();
            // The No path records exactly its one error box; the close-box path records none.
            EXPECT_EQ(program.boxes.size(), end == End::CloseBox ? 0U : 1U);
        }
        // The first driver's scope has ended, so this is a fresh start in the same process.
        ProgramDriver again;
        again.thenDo([&] { again.solve({ "100", "75", "50", "25", "6", "3" }, "952"); });
        again.then([&] { return again.idle(); });
        again.thenDo([&] {
            EXPECT_EQ(again.listLines(IDC_SOLUTIONS).size(), 2U);
            again.chooseMenu('S', 'X');
        });
        EXPECT_EQ(again.run(fixedDeals()), 0);
        EXPECT_TRUE(again.boxes.empty());
    }
}

TEST(SolverWindow, AFailedRunEndsAndIsShownOnce)
{
    ProgramDriver program;
    program.thenDo([&] {
        program.enterPuzzle({ "1", "2", "3", "4", "5", "6" }, "100");
        // The next LB_ADDSTRING fails, so adding the run's first solution line fails.
        winapi::host::failNext("LB_ADDSTRING", 1, ERROR_NOT_ENOUGH_MEMORY);
        winapi::host::pressKey(VK_RETURN);
    });
    // This waits for both the end of the run and the error box, so the failure has been handled.
    program.then([&] { return program.idle() && !program.boxes.empty(); });
    program.thenDo([&] {
        winapi::host::clearFailures();
        ASSERT_EQ(program.boxes.size(), 1U);
        EXPECT_NE(program.boxes[0].text.find("ListBox.add"), std::string::npos) << program.boxes[0].text;
        // The dialog works again.
        winapi::host::pressKey(VK_RETURN);
    });
    // 153 is the full count for 1 to 6 aiming at 100, so the second run completes normally.
    program.then([&] { return program.idle() && program.text(IDC_COUNT) == "153"; });
    program.thenDo([&] { program.chooseMenu('S', 'X'); });
    EXPECT_EQ(program.run(fixedDeals()), 0);
    // The failure is shown once only, and no second box comes from the working run.
    EXPECT_EQ(program.boxes.size(), 1U);
}


// The classic puzzle's two lines as they are copied.
const std::string classicCopy = "(((100 + 6) " + times + " 75 " + times + " 3) - 50) " + divided + " 25 = 952\r\n"
    + "((100 + 3) " + times + " 75 " + times + " 6 " + divided + " 50) + 25 = 952\r\n" + std::string(1, '\0');

std::string clipboardText()
{
    // When there is no CF_TEXT data, "<nothing>" is returned, so a failed check prints something
    // readable.
    return winapi::host::clipboardBytes(CF_TEXT).value_or("<nothing>");
}

TEST(SolverWindow, CopyingSolutions)
{
    ProgramDriver program;
    program.thenDo([&] {
        // Gray: Ctrl+C is the edit box's own copy, not the solutions.
        winapi::host::putClipboardBytes(CF_TEXT, std::string_view("before\0", 7));
        program.typeInto(IDC_TARGET, "952");
        // Shift+Home selects the three digits just typed, from the end back to the start.
        winapi::host::pressKeys({ VK_SHIFT, VK_HOME });
        winapi::host::pressKeys({ VK_CONTROL, 'C' });
    });
    program.thenDo([&] {
        EXPECT_EQ(program.selection(IDC_TARGET), std::make_pair(0, 3)) << "the box keeps its selection";
        EXPECT_EQ(clipboardText(), std::string("before\0", 7)) << "nothing is copied at all";
        program.solve({ "100", "75", "50", "25", "6", "3" }, "952");
    });
    program.then([&] { return program.idle(); });
    program.thenDo([&] {
        // The focus moves into a number box, yet Ctrl+C now copies the solutions because the copy
        // item is enabled.
        winapi::host::clickCentre(program.item(IDC_NUMBER2));
        winapi::host::pressKeys({ VK_CONTROL, 'C' });
    });
    program.thenDo([&] {
        // The copied text is each line followed by CRLF, then a single NUL.
        EXPECT_EQ(clipboardText(), classicCopy);
        // Ctrl+Insert does the same; a failed Solve leaves the lines but copies nothing.
        winapi::host::putClipboardBytes(CF_TEXT, std::string_view("x\0", 2));
        winapi::host::pressKeys({ VK_CONTROL, VK_INSERT });
    });
    program.thenDo([&] {
        EXPECT_EQ(clipboardText(), classicCopy);
        program.typeInto(IDC_TARGET, "x");
        // Solve fails on the "x" target but leaves the earlier two lines in the list.
        program.press(VK_RETURN);
        EXPECT_EQ(program.listLines(IDC_SOLUTIONS).size(), 2U);
        winapi::host::pressKeys({ VK_CONTROL, 'C' });
    });
    program.thenDo([&] {
        // Copying after the failed Solve still replaces the clipboard, leaving only the
        // terminating NUL.
        EXPECT_EQ(clipboardText(), std::string(1, '\0'));
        program.chooseMenu('S', 'X');
    });
    EXPECT_EQ(program.run(fixedDeals()), 0);
}

TEST(SolverWindow, CopyAfterAStoppedRunTakesWhatWasShown)
{
    ProgramDriver program;
    program.thenDo([&] {
        program.solve({ "2", "3", "4", "6", "8", "12" }, "12");
    });
    program.then([&] {
        if (program.text(IDC_COUNT).empty())
            return false;
        winapi::host::pressKey(VK_ESCAPE);
        return true;
    });
    program.then([&] { return program.idle(); });
    // The Solver menu's C item copies the solutions, as Ctrl+C does.
    program.thenDo([&] { program.chooseMenu('S', 'C'); });
    program.thenDo([&] {
        std::string expected;
        // The expected text is built from whatever lines the stopped run left, in the same format
        // as classicCopy.
        for (const std::string& line : program.listLines(IDC_SOLUTIONS))
            expected += line + "\r\n";
        expected.push_back('\0');
        EXPECT_EQ(clipboardText(), expected);
        // This confirms that the run really was stopped, so the copy covered a partial list.
        EXPECT_LT(program.listLines(IDC_SOLUTIONS).size(), 2796U);
        program.chooseMenu('S', 'X');
    });
    EXPECT_EQ(program.run(fixedDeals()), 0);
}

TEST(SolverWindow, AnotherProgramHoldingTheClipboard)
{
    // Yes keeps the program working; No ends it, with exit code 0.
    for (const int answer : { IDYES, IDNO }) {
        ProgramDriver program;
        // The answer is captured by value, so each loop pass gets its own rule.
        program.boxAnswer = [answer](const winapi::host::MessageBoxInfo& box) {
            return box.caption == "Internal Error" ? answer : IDOK;
        };
        // An optional holder lets the clipboard be taken mid-test and released later.
        std::optional<winapi::host::ScopedClipboardHold> hold;
        program.thenDo([&] {
            program.solve({ "100", "75", "50", "25", "6", "3" }, "952");
        });
        program.then([&] { return program.idle(); });
        program.thenDo([&] {
            // While another holder has the clipboard, the copy fails at OpenClipboard and raises
            // the Yes/No error box.
            hold.emplace();
            program.chooseMenu('S', 'C');
        });
        // With No the program ends at that box, so no further steps are queued for that pass.
        if (answer == IDYES) {
            program.thenDo([&] {
                ASSERT_EQ(program.boxes.size(), 1U);
                const auto& box = program.boxes[0];
                EXPECT_NE(box.text.find("OpenClipboard"), std::string::npos) << box.text;
                EXPECT_NE(box.text.find("Clipboard.this"), std::string::npos) << box.text;
                EXPECT_TRUE(box.text.ends_with("\n\nContinue anyway?\n(Pressing No will exit, losing any unsaved data)"));
                EXPECT_EQ(box.style & (MB_ICONMASK | MB_TYPEMASK), UINT { MB_ICONEXCLAMATION | MB_YESNO });
                // Releasing the hold lets the second copy succeed.
                hold.reset();
                program.chooseMenu('S', 'C');
            });
            program.thenDo([&] {
                EXPECT_EQ(clipboardText(), classicCopy);
                program.chooseMenu('S', 'X');
            });
        }
        EXPECT_EQ(program.run(fixedDeals()), 0);
        // The hold is released here too, since on the No path no step released it.
        hold.reset();
        // In both passes exactly one box was shown: the clipboard error.
        EXPECT_EQ(program.boxes.size(), 1U);
    }
}

}
}
