// Whole runs of the program on the headless backend: the time of a Solve
// from the Enter that presses it to its buttons being back (worker start,
// every report crossing to the interface thread, the end of the run), with
// the longest wait for a report, beside the bare solve of the same puzzle,
// both quiet and under two loops that keep every core busy, and the two in
// turn with their ratio; the least such a run can take on this machine;
// and the time Stop takes in a run that reports thousands of lines.
#include "BusyLoops.h"
#include "CountingView.h"
#include "solver.h"
#include "vexlo.h"

#include <ResourceImage.h>
#include <core/Spin.h>
#include <resource.h>
#include <windows.h>
#include <winapi/host.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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

// What the interface thread takes of the run in progress, seen by wrapping
// two procedures, so that watching the run costs it no lock of the window
// system (a look at the dialog from the idle handler, between two reports,
// would take it from under the worker's next report):
// - every report adds a line to the solution list or empties it; the
//   longest wait runs from the press to the first report or between two;
// - the Reset button enabled again is the last thing a run sends to the
//   interface thread (only its menu items follow, changed in place by the
//   worker), after its elapsed time: the run is over.
struct RunWatch {
    WNDPROC listProcedure { nullptr };
    WNDPROC resetProcedure { nullptr };
    Clock::time_point last {};
    Clock::duration longest {};
    Clock::time_point over {};
};
RunWatch runWatch;

LRESULT CALLBACK watchedList(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LB_ADDSTRING || message == LB_RESETCONTENT) {
        const Clock::time_point now = Clock::now();
        if (runWatch.last != Clock::time_point {})
            runWatch.longest = std::max(runWatch.longest, now - runWatch.last);
        runWatch.last = now;
    }
    return CallWindowProcA(runWatch.listProcedure, window, message, wParam, lParam);
}

LRESULT CALLBACK watchedReset(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENABLE && wParam && runWatch.last != Clock::time_point {})
        runWatch.over = Clock::now();
    return CallWindowProcA(runWatch.resetProcedure, window, message, wParam, lParam);
}

// The seconds from `start` to the end of the run; negative while it runs.
double secondsOver(Clock::time_point start)
{
    return runWatch.over != Clock::time_point {} ? std::chrono::duration<double>(runWatch.over - start).count() : -1;
}

WNDPROC wrap(HWND dialog, int id, WNDPROC procedure)
{
    return reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(GetDlgItem(dialog, id), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

// Runs the program once: enters the puzzle and, once the typing has been
// taken and painted, presses Solve, so that the time runs from an Enter
// with nothing queued before it. Then, each time the interface thread is
// about to wait (or holds a paint back for the next report), `look` is
// asked with the moment of the press; it returns the seconds to report
// once the run is over, or a negative number.
double runOnce(const BenchPuzzle& puzzle, const std::function<double(Clock::time_point)>& look)
{
    HWND dialog = nullptr;
    bool enterPressed = false;
    Clock::time_point pressed;
    double seconds = -1;
    winapi::host::setIdleHandler([&] {
        if (seconds >= 0)
            return;
        if (enterPressed) {
            seconds = look(pressed);
            if (seconds >= 0)
                PostMessageA(dialog, WM_CLOSE, 0, 0);
            return;
        }
        if (dialog) {
            enterPressed = true;
            pressed = Clock::now();
            runWatch.last = pressed;
            winapi::host::pressKey(VK_RETURN);
            return;
        }
        dialog = FindWindowA("Vexlo", nullptr);
        if (!dialog)
            return;
        runWatch = {};
        runWatch.listProcedure = wrap(dialog, IDC_SOLUTIONS, watchedList);
        runWatch.resetProcedure = wrap(dialog, IDC_RESET, watchedReset);
        const auto type = [&](int id, const char* text) {
            winapi::host::clickCentre(GetDlgItem(dialog, id));
            winapi::host::typeText(text);
        };
        type(IDC_TARGET, puzzle.target);
        for (std::size_t i = 0; i < puzzle.numbers.size(); ++i)
            type(IDC_NUMBER0 + static_cast<int>(i), puzzle.numbers[i]);
    });
    vexlo::runProgram([] { return 0U; });
    winapi::host::setIdleHandler({});
    UnregisterClassA("Vexlo", GetModuleHandleA(nullptr));
    return seconds;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The seconds of one whole Solve, from the Enter to the buttons back.
double wholeSolve(const BenchPuzzle& puzzle)
{
    return runOnce(puzzle, [](Clock::time_point pressed) { return secondsOver(pressed); });
}

std::string label(const BenchPuzzle& puzzle, const benchmark::State& state)
{
    return std::string(puzzle.target) + " " + loadLabel(state.range(1));
}

void BM_WholeSolve(benchmark::State& state)
{
    winapi::host::setResourceImage(vexloResourceImage, vexloResourceImageSize);
    const BenchPuzzle& puzzle = puzzles[state.range(0)];
    const BusyLoops busy(static_cast<int>(state.range(1)));
    Clock::duration longestWait {};
    for (auto _ : state) {
        state.SetIterationTime(wholeSolve(puzzle));
        longestWait = std::max(longestWait, runWatch.longest);
    }
    state.counters["longest_wait_ms"] = std::chrono::duration<double, std::milli>(longestWait).count();
    state.SetLabel(label(puzzle, state));
}

// One bare search of the puzzle, reported to a View that only counts.
void solveBare(const BenchPuzzle& puzzle, vexlo::Puzzle& solver, CountingView& view)
{
    for (std::size_t i = 0; i < puzzle.numbers.size(); ++i)
        solver.numbers[i] = static_cast<std::uint32_t>(std::stoul(puzzle.numbers[i]));
    solver.target = static_cast<std::uint32_t>(std::stoul(puzzle.target));
    solver.solve(view);
    benchmark::DoNotOptimize(view.added);
}

void BM_BareSolve(benchmark::State& state)
{
    const BenchPuzzle& puzzle = puzzles[state.range(0)];
    vexlo::Puzzle solver;
    CountingView view;
    const BusyLoops busy(static_cast<int>(state.range(1)));
    for (auto _ : state)
        solveBare(puzzle, solver, view);
    state.SetLabel(label(puzzle, state));
}

// `run` (which returns its seconds) and a bare search in turn, so that both
// meet the same state of the machine (on a virtual machine it drifts from
// second to second): the time is the run's, "ratio" all runs against all
// bare searches, and "median_ratio" the middle one of each run against the
// bare search after it. The host takes a virtual processor away now and
// then for a hundred microseconds or more, which a run of a millisecond
// meets in a few tries out of ten; the median leaves those tries out,
// where the total counts them in full.
void inTurnWithBare(benchmark::State& state, const BenchPuzzle& puzzle, const std::function<double()>& run)
{
    vexlo::Puzzle solver;
    CountingView view;
    double whole = 0;
    double bare = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double seconds = run();
        state.SetIterationTime(seconds);
        whole += seconds;
        const Clock::time_point start = Clock::now();
        solveBare(puzzle, solver, view);
        const double bareSeconds = secondsSince(start);
        bare += bareSeconds;
        ratios.push_back(seconds / bareSeconds);
    }
    state.counters["bare_ms"] = benchmark::Counter(bare * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bare > 0 ? whole / bare : 0;
    if (!ratios.empty()) {
        const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
        std::nth_element(ratios.begin(), middle, ratios.end());
        state.counters["median_ratio"] = *middle;
    }
}

void BM_WholeOverBare(benchmark::State& state)
{
    winapi::host::setResourceImage(vexloResourceImage, vexloResourceImageSize);
    const BenchPuzzle& puzzle = puzzles[state.range(0)];
    const BusyLoops busy(static_cast<int>(state.range(1)));
    inTurnWithBare(state, puzzle, [&] { return wholeSolve(puzzle); });
    state.SetLabel(label(puzzle, state));
}

// The least a whole Solve can take on this machine: a new thread searches
// and, for every message the program sends to the interface thread (two
// per line, one per nearest value or emptied list, seven at the end), makes
// one bare round trip through an atomic with a partner that never sleeps
// and does nothing else: no window system, no drawing, no waiting in the
// kernel.
class SpinPartner {
public:
    // On the worker: one message, answered.
    void roundTrip()
    {
        m_asked.store(true, std::memory_order_release);
        while (m_asked.load(std::memory_order_acquire))
            winapi::core::pause();
    }
    void finish() { m_over.store(true, std::memory_order_release); }
    // On the partner: answers until the worker finishes.
    void serve()
    {
        while (!m_over.load(std::memory_order_acquire)) {
            if (m_asked.load(std::memory_order_acquire))
                m_asked.store(false, std::memory_order_release);
            else
                winapi::core::pause();
        }
    }

private:
    alignas(64) std::atomic<bool> m_asked { false };
    std::atomic<bool> m_over { false };
};

class RoundTripView final : public vexlo::View {
public:
    explicit RoundTripView(SpinPartner& partner)
        : m_partner(partner)
    {
    }
    void addSolution(std::string) override
    {
        m_partner.roundTrip();
        m_partner.roundTrip();
    }
    void clearSolutions() override { m_partner.roundTrip(); }
    void setNearest(std::uint64_t, std::uint64_t) override { m_partner.roundTrip(); }

private:
    SpinPartner& m_partner;
};

void BM_FloorOverBare(benchmark::State& state)
{
    const BenchPuzzle& puzzle = puzzles[state.range(0)];
    const BusyLoops busy(static_cast<int>(state.range(1)));
    inTurnWithBare(state, puzzle, [&] {
        SpinPartner partner;
        vexlo::Puzzle solver;
        const Clock::time_point start = Clock::now();
        std::thread([&] {
            RoundTripView view(partner);
            for (std::size_t i = 0; i < puzzle.numbers.size(); ++i)
                solver.numbers[i] = static_cast<std::uint32_t>(std::stoul(puzzle.numbers[i]));
            solver.target = static_cast<std::uint32_t>(std::stoul(puzzle.target));
            solver.solve(view);
            for (int i = 0; i < 7; ++i)
                partner.roundTrip();
            partner.finish();
        }).detach();
        partner.serve();
        return secondsSince(start);
    });
    state.SetLabel(label(puzzle, state));
}

void BM_StopInLongRun(benchmark::State& state)
{
    winapi::host::setResourceImage(vexloResourceImage, vexloResourceImageSize);
    for (auto _ : state) {
        Clock::time_point asked {};
        state.SetIterationTime(runOnce(puzzles[2], [&](Clock::time_point pressed) {
            if (asked == Clock::time_point {}) {
                if (Clock::now() - pressed >= std::chrono::milliseconds(5)) {
                    asked = Clock::now();
                    winapi::host::pressKey(VK_ESCAPE);
                }
                return -1.0;
            }
            return secondsOver(asked);
        }));
    }
}

BENCHMARK(BM_WholeSolve)
    ->ArgsProduct({ { 0, 1, 2 }, { 0, 2 } })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK(BM_BareSolve)->ArgsProduct({ { 0, 1, 2 }, { 0, 2 } })->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_WholeOverBare)
    ->ArgsProduct({ { 0, 1 }, { 0, 2 } })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
// Quiet only: under load, a partner that never sleeps holds a core the
// worker needs, and a run takes seconds.
BENCHMARK(BM_FloorOverBare)
    ->ArgsProduct({ { 0, 1 }, { 0 } })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_StopInLongRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}
