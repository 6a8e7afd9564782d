// Loops that keep cores busy while a benchmark measures under load.
#pragma once

#include <core/Turns.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Threads that keep cores busy for as long as the object lives. They
// stand for other programs, so they ask for the kernel's usual turns
// rather than inherit the short ones of a window system thread that
// starts them (core/Turns.h).
class BusyLoops {
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                winapi::core::askForUsualTurns();
                std::uint64_t spins = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    benchmark::DoNotOptimize(++spins);
            });
    }
    ~BusyLoops()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop { false };
    std::vector<std::thread> m_threads;
};

// The label of a benchmark run with `loops` busy loops.
inline const char* loadLabel(std::int64_t loops)
{
    return loops ? "busy" : "quiet";
}

}
