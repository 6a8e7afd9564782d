// vexlo-shots OUTDIR: runs the program on the headless backend, drives it
// with keys and clicks as a person would, and saves what the screen shows
// at each scene as a PNG file in OUTDIR. The scenes look the same on every
// run: the caret does not blink, the random deals are fixed, the running
// scene is taken at a fixed report of the run, and the elapsed time (the
// only clock the program shows) is set to one value before a picture.
#include <ScriptedProgram.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

using winapi::host::Image;

std::string outputDirectory;
int failures = 0;

void save(const Image& image, const char* name)
{
    const std::string path = outputDirectory + "/" + name;
    if (image.width <= 0 || !winapi::host::savePng(image, path)) {
        std::fprintf(stderr, "vexlo-shots: could not write %s\n", path.c_str());
        ++failures;
        return;
    }
    std::printf("%s\n", path.c_str());
}

Image crop(const Image& image, RECT area)
{
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min<LONG>(area.right, image.width);
    area.bottom = std::min<LONG>(area.bottom, image.height);
    Image part;
    part.width = std::max<int>(0, area.right - area.left);
    part.height = std::max<int>(0, area.bottom - area.top);
    part.pixels.reserve(static_cast<std::size_t>(part.width) * part.height);
    for (int y = area.top; y < area.bottom; ++y) {
        const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
        part.pixels.insert(part.pixels.end(), row + area.left, row + area.right);
    }
    return part;
}

void shootWindow(HWND window, const char* name)
{
    save(winapi::host::windowImage(window).value_or(Image {}), name);
}

// The screen around the program's windows: the main window and whatever
// pops up over it (menus).
void shootScreenAround(const std::vector<HWND>& windows, const char* name)
{
    RECT area {};
    for (HWND window : windows) {
        RECT r {};
        GetWindowRect(window, &r);
        UnionRect(&area, &area, &r);
    }
    save(crop(winapi::host::screenImage(), area), name);
}

// ---- The script ---------------------------------------------------------------

using vexlo::driving::ScriptedProgram;

// The one program the script drives; the count label's watcher reaches it here.
ScriptedProgram* program = nullptr;

HWND mainWindow()
{
    return program->mainWindow;
}

// The elapsed time is the only clock the program shows.
void fixElapsed()
{
    SetDlgItemTextA(mainWindow(), IDC_ELAPSED, "0.016 sec");
    UpdateWindow(mainWindow());
}

// The running scene is taken while the interface thread shows the count of
// the twentieth solution: the search waits for that to be shown, so the
// picture holds exactly the lines so far.
WNDPROC countProcedure = nullptr;
bool runningShot = false;

LRESULT CALLBACK countWatcher(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CallWindowProcA(countProcedure, window, message, wParam, lParam);
    if (message == WM_SETTEXT && !runningShot && lParam && std::string(reinterpret_cast<LPCSTR>(lParam)) == "20") {
        runningShot = true;
        // During a run the label still shows whatever came before it.
        fixElapsed();
        shootWindow(mainWindow(), "main-running.png");
    }
    return result;
}

void writeScript(ScriptedProgram& script)
{
    script.thenDo([&] {
        script.settle();
        shootWindow(mainWindow(), "main-idle.png");
        script.enterPuzzle({ "100", "75", "50", "25", "6", "3" }, "952");
        winapi::host::pressKey(VK_RETURN);
    });
    script.then([&] { return script.idle(); });
    script.thenDo([&] {
        fixElapsed();
        shootWindow(mainWindow(), "main-results.png");
        script.enterPuzzle({ "1", "1", "1", "1", "1", "2" }, "11");
        winapi::host::pressKey(VK_RETURN);
    });
    script.then([&] { return script.idle(); });
    script.thenDo([&] {
        fixElapsed();
        shootWindow(mainWindow(), "main-nearest.png");
        countProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(script.item(IDC_COUNT), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countWatcher)));
        script.enterPuzzle({ "2", "3", "4", "6", "8", "12" }, "12");
        winapi::host::pressKey(VK_RETURN);
    });
    script.then([&] { return runningShot && script.idle(); });

    // The Solver menu with its Random Puzzle submenu open.
    script.thenDo([&] {
        SetWindowLongPtrA(script.item(IDC_COUNT), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countProcedure));
        winapi::host::pressKeys({ VK_MENU, 'S' });
    });
    script.thenDo([&] { winapi::host::pressKey(VK_RIGHT); });
    script.thenDo([&] {
        std::vector<HWND> windows { mainWindow() };
        EnumThreadWindows(GetCurrentThreadId(), [](HWND window, LPARAM list) {
            char name[16] = "";
            GetClassNameA(window, name, sizeof name);
            if (IsWindowVisible(window) && std::string(name) == "#32768")
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        }, reinterpret_cast<LPARAM>(&windows));
        shootScreenAround(windows, "menu-open.png");
        winapi::host::pressKey(VK_MENU);
    });

    // The About box, from the menu.
    script.thenDo([&] {
        winapi::host::pressKeys({ VK_MENU, 'S' });
        winapi::host::pressKey('B');
    });
    script.then([&] { return script.otherActive() != nullptr; });
    script.thenDo([&] {
        shootWindow(script.otherActive(), "about.png");
        winapi::host::pressKey(VK_RETURN);
    });
    script.then([&] { return script.otherActive() == nullptr; });

    // A field that holds no number.
    script.thenDo([&] {
        script.typeInto(IDC_NUMBER2, "x");
        winapi::host::pressKey(VK_RETURN);
    });
    script.then([&] { return script.otherActive() != nullptr; });
    script.thenDo([&] {
        shootWindow(script.otherActive(), "bad-field.png");
        winapi::host::pressKey(VK_RETURN);
    });
    script.then([&] { return script.otherActive() == nullptr; });

    // Wider by 200 pixels, dragged by the right border: the press starts
    // the sizing, whose own loop then takes the move and the release.
    static RECT before {};
    script.thenDo([&] {
        GetWindowRect(mainWindow(), &before);
        winapi::host::mouseMove(before.right - 2, (before.top + before.bottom) / 2);
        winapi::host::mouseDown();
    });
    script.thenDo([&] { winapi::host::mouseMove(before.right - 2 + 200, (before.top + before.bottom) / 2); });
    script.thenDo([&] { winapi::host::mouseUp(); });
    script.thenDo([&] {
        RECT now {};
        GetWindowRect(mainWindow(), &now);
        if (now.right - now.left != before.right - before.left + 200) {
            std::fprintf(stderr, "vexlo-shots: the window did not widen by dragging\n");
            ++failures;
        }
        fixElapsed();
        shootWindow(mainWindow(), "main-wide.png");
        PostMessageA(mainWindow(), WM_CLOSE, 0, 0);
    });
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vexlo-shots OUTDIR\n");
        return 2;
    }
    outputDirectory = argv[1];
    // A folder that is not there yet is made, as a person asking for the
    // pictures in a new place expects.
    std::error_code madeFolder;
    std::filesystem::create_directories(outputDirectory, madeFolder);
    if (madeFolder) {
        std::fprintf(stderr, "vexlo-shots: cannot make %s: %s\n", outputDirectory.c_str(), madeFolder.message().c_str());
        return 1;
    }
    winapi::host::selectBackend(winapi::host::Backend::Headless);
    winapi::host::setResourceImage(vexloResourceImage, vexloResourceImageSize);
    // Pictures never catch the caret between two blinks.
    SetCaretBlinkTime(INFINITE);

    ScriptedProgram script;
    program = &script;
    // The boxes are left to the script's keys.
    script.boxAnswer = [](const winapi::host::MessageBoxInfo&) { return 0; };
    writeScript(script);
    const int code = script.run(vexlo::driving::fixedDeals());
    if (!script.finished()) {
        std::fprintf(stderr, "vexlo-shots: the program ended before the script\n");
        return 1;
    }
    if (code != 0)
        std::fprintf(stderr, "vexlo-shots: the program ended with %d\n", code);
    return failures == 0 && code == 0 ? 0 : 1;
}
