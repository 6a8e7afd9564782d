// A message sent across threads against the bare wake-up it rests on: the
// round trip of SendMessageA to a window of another thread that waits in
// GetMessageA, and a ping-pong of two threads on the same wake-up call with
// nothing else, the limit of this machine; and the two in turn with their
// ratio, so that both meet the same placement of the threads on the
// processors (on a virtual machine it changes from run to run). "busy"
// runs them under two loops that keep every core busy. The round trip is
// also measured with both threads kept on one processor, as the scheduler
// often places them on a busy machine, and with a procedure that sets a
// label's text to one the sender wrote, as a report of a run does.
#include "BusyLoops.h"
#include "core/Wake.h"

#include <windows.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <future>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The label that WM_USER + 1 sets the text of (lParam).
HWND label = nullptr;

LRESULT CALLBACK answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        return static_cast<LRESULT>(wParam + 1);
    if (message == WM_USER + 1)
        return SendMessageA(label, WM_SETTEXT, 0, lParam) ? static_cast<LRESULT>(wParam + 1) : 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Keeps the calling thread on one processor (none: -1).
void keepOn(int processor)
{
    if (processor < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
}

// A window on a thread of its own that answers WM_USER with wParam + 1,
// kept on the processor given, and shown with the label, if asked for.
class AnsweringWindow {
public:
    explicit AnsweringWindow(int processor = -1, bool withLabel = false)
    {
        WNDCLASSA windowClass {};
        windowClass.lpfnWndProc = answer;
        windowClass.lpszClassName = "BenchWake";
        RegisterClassA(&windowClass);
        std::promise<HWND> made;
        m_owner = std::thread([&, processor, withLabel] {
            keepOn(processor);
            HWND window = CreateWindowExA(0, "BenchWake", "", WS_POPUP | (withLabel ? WS_VISIBLE : 0), 0, 0, 100, 40,
                nullptr, nullptr, nullptr, nullptr);
            if (withLabel)
                label = CreateWindowExA(
                    0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, window, nullptr, nullptr, nullptr);
            made.set_value(window);
            MSG message;
            while (GetMessageA(&message, nullptr, 0, 0) > 0)
                DispatchMessageA(&message);
        });
        m_window = made.get_future().get();
    }
    ~AnsweringWindow()
    {
        PostThreadMessageA(GetWindowThreadProcessId(m_window, nullptr), WM_QUIT, 0, 0);
        m_owner.join();
        UnregisterClassA("BenchWake", nullptr);
    }
    AnsweringWindow(const AnsweringWindow&) = delete;
    AnsweringWindow& operator=(const AnsweringWindow&) = delete;

    // One round trip; false when the answer is wrong.
    bool roundTrip()
    {
        const WPARAM i = m_next++;
        return SendMessageA(m_window, WM_USER, i, 0) == static_cast<LRESULT>(i + 1);
    }
    // One round trip that sets the label's text to the next count.
    bool countOnLabel()
    {
        const WPARAM i = m_next++;
        m_text = std::to_string(i);
        return SendMessageA(m_window, WM_USER + 1, i, reinterpret_cast<LPARAM>(m_text.c_str()))
            == static_cast<LRESULT>(i + 1);
    }

private:
    std::string m_text;
    HWND m_window { nullptr };
    std::thread m_owner;
    WPARAM m_next { 0 };
};

// A thread that answers each call on one wake-up call with a call on
// another, waiting as the window system's threads do: each side calls only
// a partner that sleeps, and one that looks sees the change itself; neither
// looks for a partner that last waited on its own processor.
class PingPong {
public:
    PingPong()
        : m_other([this] {
            std::uint64_t seen = 0;
            for (;;) {
                const std::uint32_t token = m_there.token();
                if (m_stop.load())
                    return;
                if (m_asked.load() == seen) {
                    m_there.wait(token, winapi::core::lookFor(m_back), asked());
                    continue;
                }
                seen = m_asked.load();
                m_answered.store(seen);
                m_back.wakeIfAsleep();
            }
        })
    {
    }
    ~PingPong()
    {
        m_stop = true;
        m_there.notify();
        m_other.join();
    }
    PingPong(const PingPong&) = delete;
    PingPong& operator=(const PingPong&) = delete;

    void roundTrip()
    {
        const std::uint64_t round = ++m_round;
        m_asked.store(round);
        m_there.wakeIfAsleep();
        for (;;) {
            const std::uint32_t token = m_back.token();
            if (m_answered.load() == round)
                return;
            m_back.wait(token, winapi::core::lookFor(m_there), answered());
        }
    }

private:
    // Whether a round waits for the other thread, and whether it is answered.
    winapi::core::WakeCondition asked() const
    {
        return { [](const void* self) {
                    const auto& p = *static_cast<const PingPong*>(self);
                    return p.m_asked.load() != p.m_answered.load();
                },
            this };
    }
    winapi::core::WakeCondition answered() const
    {
        return { [](const void* self) {
                    const auto& p = *static_cast<const PingPong*>(self);
                    return p.m_answered.load() == p.m_round;
                },
            this };
    }

    winapi::core::Wake m_there;
    winapi::core::Wake m_back;
    std::atomic<std::uint64_t> m_asked { 0 };
    std::atomic<std::uint64_t> m_answered { 0 };
    std::atomic<bool> m_stop { false };
    std::uint64_t m_round { 0 };
    std::thread m_other;
};

void BM_SentRoundTrip(benchmark::State& state)
{
    AnsweringWindow window;
    {
        BusyLoops busy(static_cast<int>(state.range(0)));
        for (auto _ : state) {
            if (!window.roundTrip())
                state.SkipWithError("wrong answer");
        }
    }
    state.SetLabel(loadLabel(state.range(0)));
}

void BM_SentLabelText(benchmark::State& state)
{
    AnsweringWindow window(-1, true);
    for (auto _ : state) {
        if (!window.countOnLabel())
            state.SkipWithError("wrong answer");
    }
}

void BM_BarePingPong(benchmark::State& state)
{
    PingPong pingPong;
    {
        BusyLoops busy(static_cast<int>(state.range(0)));
        for (auto _ : state)
            pingPong.roundTrip();
    }
    state.SetLabel(loadLabel(state.range(0)));
}

// Batches of each in turn; the time is the sent round trip's (each
// iteration's is the average of its batch, so the count of iterations is
// fixed), and "ratio" the sent against the bare.
void BM_SentOverPingPong(benchmark::State& state)
{
    constexpr int batch = 2000;
    AnsweringWindow window;
    PingPong pingPong;
    double sent = 0;
    double bare = 0;
    {
        BusyLoops busy(static_cast<int>(state.range(0)));
        for (auto _ : state) {
            Clock::time_point start = Clock::now();
            for (int i = 0; i < batch; ++i) {
                if (!window.roundTrip())
                    state.SkipWithError("wrong answer");
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / batch;
            state.SetIterationTime(seconds);
            sent += seconds;
            start = Clock::now();
            for (int i = 0; i < batch; ++i)
                pingPong.roundTrip();
            bare += std::chrono::duration<double>(Clock::now() - start).count() / batch;
        }
    }
    state.counters["bare_us"] = benchmark::Counter(bare * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bare > 0 ? sent / bare : 0;
    state.SetLabel(loadLabel(state.range(0)));
}

// Both threads on the processor the benchmark starts on.
void BM_SentRoundTripOnOneProcessor(benchmark::State& state)
{
    cpu_set_t before;
    pthread_getaffinity_np(pthread_self(), sizeof before, &before);
    const int processor = sched_getcpu();
    keepOn(processor);
    {
        AnsweringWindow window(processor);
        for (auto _ : state) {
            if (!window.roundTrip())
                state.SkipWithError("wrong answer");
        }
    }
    pthread_setaffinity_np(pthread_self(), sizeof before, &before);
}

BENCHMARK(BM_SentRoundTrip)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_SentLabelText)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_SentRoundTripOnOneProcessor)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_BarePingPong)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_SentOverPingPong)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(100);

}
