// Looking before sleeping. A thread that sleeps in the kernel and is woken
// on an idle core takes tens of microseconds to run again (on a virtual
// machine often fifty), while the answer a thread waits for here (a sent
// message's result, the system lock) usually comes within a few. So a
// waiter first looks for at most `spinLimit`, about what one sleep and
// wake-up cost, and only then sleeps: it never loses more than twice the
// best choice. The limit is a time, the same on every machine and under
// any load. Its price shows when every processor is busy: the looking
// spends the waiter's share of time, and a look cut short by the scheduler
// costs the thread its turn until others have had theirs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace winapi::core {

inline constexpr std::chrono::microseconds spinLimit { 50 };

inline void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// True as soon as `ready()` is; false when it still is not after the limit.
template <typename Ready>
bool spinUntil(Ready&& ready)
{
    // The clock is read only every few dozen looks: it costs more than one.
    constexpr int looksPerReading = 32;
    const auto until = std::chrono::steady_clock::now() + spinLimit;
    do {
        for (int i = 0; i < looksPerReading; ++i) {
            if (ready())
                return true;
            pause();
        }
    } while (std::chrono::steady_clock::now() < until);
    return ready();
}

// A mutex whose contended lock looks a while before it sleeps: the window
// system's lock is held for microseconds at a time, far less than a sleep.
// While it looks it only reads the lock word, so that the holder keeps its
// cache line until it lets go. The word is 0 when free, 1 when held, 2
// when held and somebody may sleep on it.
class SpinningMutex {
public:
    void lock()
    {
        if (try_lock() || spinUntil([this] { return m_state.load(std::memory_order_relaxed) == 0 && try_lock(); }))
            return;
        lockSlowly();
    }
    bool try_lock()
    {
        std::uint32_t expected = 0;
        return m_state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void unlock()
    {
        if (m_state.exchange(0, std::memory_order_release) == 2)
            wakeOne();
    }

private:
    void lockSlowly();
    void wakeOne();

    std::atomic<std::uint32_t> m_state { 0 };
};

}
