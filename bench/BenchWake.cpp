// A message sent across threads against the bare wake-up it rests on: the
// round trip of SendMessageA to a window of another thread that waits in
// GetMessageA, and a ping-pong of two threads on the same wake-up call with
// nothing else, the limit of this machine. "busy" runs both under two
// loops that keep every core busy.
#include "BusyLoops.h"
#include "core/Wake.h"

#include <windows.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

LRESULT CALLBACK answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        return static_cast<LRESULT>(wParam + 1);
    return DefWindowProcA(window, message, wParam, lParam);
}

void BM_SentRoundTrip(benchmark::State& state)
{
    WNDCLASSA windowClass {};
    windowClass.lpfnWndProc = answer;
    windowClass.lpszClassName = "BenchWake";
    RegisterClassA(&windowClass);
    std::promise<HWND> made;
    std::thread owner([&] {
        made.set_value(CreateWindowExA(0, "BenchWake", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0)
            DispatchMessageA(&message);
    });
    HWND window = made.get_future().get();
    {
        BusyLoops busy(static_cast<int>(state.range(0)));
        WPARAM i = 0;
        for (auto _ : state) {
            if (SendMessageA(window, WM_USER, i, 0) != static_cast<LRESULT>(i + 1))
                state.SkipWithError("wrong answer");
            ++i;
        }
    }
    PostThreadMessageA(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0);
    owner.join();
    UnregisterClassA("BenchWake", nullptr);
    state.SetLabel(state.range(0) ? "busy" : "quiet");
}

void BM_BarePingPong(benchmark::State& state)
{
    winapi::core::Wake there;
    winapi::core::Wake back;
    std::atomic<std::uint64_t> asked { 0 };
    std::atomic<std::uint64_t> answered { 0 };
    std::atomic<bool> stop { false };
    std::thread other([&] {
        std::uint64_t seen = 0;
        for (;;) {
            const std::uint32_t token = there.token();
            if (stop.load())
                return;
            if (asked.load() == seen) {
                there.wait(token);
                continue;
            }
            seen = asked.load();
            answered.store(seen);
            back.notify();
        }
    });
    {
        BusyLoops busy(static_cast<int>(state.range(0)));
        std::uint64_t round = 0;
        for (auto _ : state) {
            asked.store(++round);
            there.notify();
            for (;;) {
                const std::uint32_t token = back.token();
                if (answered.load() == round)
                    break;
                back.wait(token);
            }
        }
    }
    stop = true;
    there.notify();
    other.join();
    state.SetLabel(state.range(0) ? "busy" : "quiet");
}

BENCHMARK(BM_SentRoundTrip)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_BarePingPong)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);

}
