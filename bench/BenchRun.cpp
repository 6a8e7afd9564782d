// Whole runs of the program on the headless backend, watched from a third
// thread: the time of a Solve from the Enter that presses it to the dialog
// being idle again (worker start, every report crossing to the interface
// thread, the end of the run), and the time Stop takes in a run that
// reports thousands of lines.
#include "vexlo.h"

#include <ResourceImage.h>
#include <resource.h>
#include <windows.h>
#include <winapi/host.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct BenchPuzzle {
    std::array<const char*, 6> numbers;
    const char* target;
};

const BenchPuzzle puzzles[] = {
    { { "100", "75", "50", "25", "6", "3" }, "952" }, // 2 lines
    { { "1", "2", "3", "4", "5", "6" }, "100" },      // 153 lines
    { { "2", "3", "4", "6", "8", "12" }, "12" },      // 2796 lines
};

// Reads window and menu state only, so it may look from any thread without
// sending anything to the dialog.
bool idle(HWND dialog)
{
    return IsWindowVisible(GetDlgItem(dialog, IDC_SOLVE)) && IsWindowEnabled(GetDlgItem(dialog, IDC_RESET))
        && !(GetMenuState(GetMenu(dialog), IDM_RANDOM_ANY, MF_BYCOMMAND) & MF_GRAYED);
}

void waitWhile(HWND dialog, bool wanted)
{
    while (idle(dialog) == wanted)
        std::this_thread::sleep_for(std::chrono::microseconds(10));
}

// Runs the program once: enters the puzzle, presses Solve, and hands the
// dialog and the moment of the press to `watch` on a thread of its own,
// which returns the seconds to report. The dialog is closed afterwards.
template<typename Watch>
double runOnce(const BenchPuzzle& puzzle, Watch watch)
{
    std::thread watcher;
    double seconds = 0;
    winapi::host::setIdleHandler([&] {
        HWND dialog = FindWindowA("Vexlo", nullptr);
        if (!dialog || watcher.joinable())
            return;
        const auto type = [dialog](int id, const char* text) {
            winapi::host::clickCentre(GetDlgItem(dialog, id));
            winapi::host::typeText(text);
        };
        type(IDC_TARGET, puzzle.target);
        for (int i = 0; i < 6; ++i)
            type(IDC_NUMBER0 + i, puzzle.numbers[static_cast<std::size_t>(i)]);
        const auto pressed = Clock::now();
        winapi::host::pressKey(VK_RETURN);
        // Watching from the interface thread would either keep it busy
        // against the worker or make the worker's reports wait for it.
        watcher = std::thread([dialog, pressed, &seconds, &watch] {
            seconds = watch(dialog, pressed);
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        });
    });
    vexlo::runProgram([] { return 0U; });
    watcher.join();
    winapi::host::setIdleHandler({});
    UnregisterClassA("Vexlo", GetModuleHandleA(nullptr));
    return seconds;
}

void BM_WholeSolve(benchmark::State& state)
{
    winapi::host::setResourceImage(vexloResourceImage, vexloResourceImageSize);
    const BenchPuzzle& puzzle = puzzles[state.range(0)];
    for (auto _ : state) {
        state.SetIterationTime(runOnce(puzzle, [](HWND dialog, Clock::time_point pressed) {
            // A run lasts far longer than one look, so its start is not missed.
            waitWhile(dialog, true);
            waitWhile(dialog, false);
            return std::chrono::duration<double>(Clock::now() - pressed).count();
        }));
    }
    state.SetLabel(std::string(puzzle.target));
}

void BM_StopInLongRun(benchmark::State& state)
{
    winapi::host::setResourceImage(vexloResourceImage, vexloResourceImageSize);
    for (auto _ : state) {
        state.SetIterationTime(runOnce(puzzles[2], [](HWND dialog, Clock::time_point) {
            waitWhile(dialog, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto asked = Clock::now();
            winapi::host::pressKey(VK_ESCAPE);
            waitWhile(dialog, false);
            return std::chrono::duration<double>(Clock::now() - asked).count();
        }));
    }
}

BENCHMARK(BM_WholeSolve)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StopInLongRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}
