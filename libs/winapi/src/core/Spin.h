// Looking before sleeping. A thread that sleeps in the kernel and is woken
// on an idle core takes tens of microseconds to run again (on a virtual
// machine often a hundred), while the answer a thread waits for here (a
// sent message's result, the system lock) usually comes within a few. So a
// waiter first looks for at most what one sleep and wake-up cost, and only
// then sleeps: it never loses more than twice the best choice. That cost is
// not guessed but learned from the wake-ups this process makes (core/Wake),
// and it is bounded on both sides: the shortest look still catches a quick
// answer, and the longest keeps a machine whose wake-ups are slow only
// because every processor is busy from spinning its share away. The price
// of looking shows when every processor is busy: the look spends the
// waiter's share of time, and a look cut short by the scheduler costs the
// thread its turn until others have had theirs.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <sched.h>

namespace winapi::core {

// The learned cost of a sleep and its wake-up: a running average of the
// wake-ups measured, which sets how long a look lasts.
class LookLimit {
public:
    static constexpr std::chrono::nanoseconds shortest { 20'000 };
    static constexpr std::chrono::nanoseconds longest { 150'000 };
    static constexpr std::chrono::nanoseconds first { 50'000 }; // before any wake-up is measured

    std::chrono::nanoseconds get() const
    {
        return std::chrono::nanoseconds(m_average.load(std::memory_order_relaxed));
    }
    // One wake-up: from the call that woke a sleeper to the sleeper running.
    void record(std::chrono::nanoseconds wakeUp)
    {
        // A slow outlier moves the average by at most an eighth of the span.
        const std::int64_t sample = std::clamp(wakeUp, shortest, longest).count();
        std::int64_t average = m_average.load(std::memory_order_relaxed);
        // Rounded towards the sample, so that steady wake-ups are reached exactly.
        const std::int64_t gap = sample - average;
        const std::int64_t next = average + (gap + (gap > 0 ? 7 : gap < 0 ? -7 : 0)) / 8;
        m_average.compare_exchange_strong(average, next, std::memory_order_relaxed);
    }

private:
    std::atomic<std::int64_t> m_average { first.count() };
};

// The process's own: every waiter looks for as long as it says.
LookLimit& lookLimit();

inline void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Whether a waiter looks before it sleeps. A partner that waits for this
// thread's processor (a thread just woken or answered is usually queued
// on the processor of the thread that woke it, and takes it at once only
// if it has run less lately) cannot answer while this thread looks there:
// the look would only hold back the answer it looks for. Such a waiter
// sleeps at once and gives the processor up.
enum class Look { Usual, None };

// The processor the calling thread runs on; -1 where that is unknown.
inline int currentProcessor()
{
    return sched_getcpu();
}

// True as soon as `ready()` is; false when it still is not after the limit.
template <typename Ready>
bool spinUntil(Ready&& ready, Look look = Look::Usual)
{
    if (look == Look::None)
        return ready();
    // The clock is read only every few dozen looks: it costs more than one.
    // The first reading comes after the first few dozen, which catch most
    // answers: a look lasts at most those longer than the limit.
    constexpr int looksPerReading = 32;
    const auto looked = [&] {
        for (int i = 0; i < looksPerReading; ++i) {
            if (ready())
                return true;
            pause();
        }
        return false;
    };
    if (looked())
        return true;
    const auto until = std::chrono::steady_clock::now() + lookLimit().get();
    do {
        if (looked())
            return true;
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
