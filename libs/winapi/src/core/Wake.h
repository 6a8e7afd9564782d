// A thread's wake-up call: a counter that every call bumps and that a
// waiting thread sleeps on, through the kernel's futex. The waiter takes a
// token of the calls so far before it looks at what the calls announce, and
// waits with it, so no call between the look and the sleep is lost. It
// looks a short while before it sleeps (core/Spin.h). A call made while
// nobody sleeps costs no system call.
#pragma once

#include "core/Spin.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace winapi::core {

// Something a waiter also waits for, besides a call: a change that its
// maker announces with Wake::wakeIfAsleep. While the waiter looks, it sees
// the change itself, and nothing else crosses between the two processors.
struct WakeCondition {
    bool (*holds)(const void* context) = nullptr;
    const void* context = nullptr;
    bool operator()() const { return holds && holds(context); }
};

class Wake {
public:
    using Clock = std::chrono::steady_clock;
    using Condition = WakeCondition;

    std::uint32_t token() const { return m_calls.load(std::memory_order_acquire); }
    void notify();
    // A call only when the owner sleeps, for a change (made sequentially
    // consistent) that every wait of the owner has as its condition.
    void wakeIfAsleep()
    {
        if (m_sleepers.load(std::memory_order_seq_cst) != 0)
            notify();
    }
    // Returns once a call came after `token` was taken or the condition
    // holds (at once if so); may also return without either, as a
    // condition variable may.
    void wait(std::uint32_t token, Look look = Look::Usual, Condition condition = {});
    // The same, or at the deadline: false then, when neither came.
    bool waitUntil(std::uint32_t token, Clock::time_point deadline, Look look = Look::Usual, Condition condition = {});
    // Looks for either for a short while without sleeping.
    bool look(std::uint32_t token, Look look = Look::Usual, Condition condition = {}) const;
    // The processor the owner last waited on (-1 before its first wait).
    int processor() const { return m_processor.load(std::memory_order_relaxed); }

private:
    bool called(std::uint32_t token, Condition condition) const
    {
        return m_calls.load(std::memory_order_acquire) != token || condition();
    }
    void sleep(std::uint32_t token, const Clock::time_point* deadline, Condition condition);

    // What a caller reads before it calls, which changes only when the
    // owner sleeps or moves.
    std::atomic<std::uint32_t> m_sleepers { 0 };
    // When a call last woke the sleeper (steady clock, nanoseconds; 0 for
    // none since it went to sleep): its wake-up teaches the look limit.
    std::atomic<std::int64_t> m_wokenAt { 0 };
    // Noted at every look, which every wait begins with.
    mutable std::atomic<int> m_processor { -1 };
    // On a line of its own: the owner calls itself whenever something of
    // its own arrives (a window of its own marked for painting), and a
    // count beside what its callers read would take that line from their
    // processors each time.
    alignas(64) std::atomic<std::uint32_t> m_calls { 0 };
};

// How to wait for the owner of `partner`: one that last waited on this
// thread's processor is not running, and cannot answer a look here.
inline Look lookFor(const Wake& partner)
{
    return partner.processor() == currentProcessor() ? Look::None : Look::Usual;
}

}
