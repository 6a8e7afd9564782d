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

class Wake {
public:
    using Clock = std::chrono::steady_clock;

    std::uint32_t token() const { return m_calls.load(std::memory_order_acquire); }
    void notify();
    // Returns once a call came after `token` was taken (at once if one did);
    // may also return without one, as a condition variable may.
    void wait(std::uint32_t token, Look look = Look::Usual);
    // The same, or at the deadline: false then, when no call came.
    bool waitUntil(std::uint32_t token, Clock::time_point deadline, Look look = Look::Usual);
    // Looks for a call after `token` for a short while without sleeping.
    bool look(std::uint32_t token, Look look = Look::Usual) const;
    // The processor the owner last waited on (-1 before its first wait).
    int processor() const { return m_processor.load(std::memory_order_relaxed); }

private:
    bool called(std::uint32_t token) const { return m_calls.load(std::memory_order_acquire) != token; }
    void sleep(std::uint32_t token, const Clock::time_point* deadline);

    std::atomic<std::uint32_t> m_calls { 0 };
    std::atomic<std::uint32_t> m_sleepers { 0 };
    // When a call last woke the sleeper (steady clock, nanoseconds; 0 for
    // none since it went to sleep): its wake-up teaches the look limit.
    std::atomic<std::int64_t> m_wokenAt { 0 };
    // Noted at every look, which every wait begins with.
    mutable std::atomic<int> m_processor { -1 };
};

// How to wait for the owner of `partner`: one that last waited on this
// thread's processor is not running, and cannot answer a look here.
inline Look lookFor(const Wake& partner)
{
    return partner.processor() == currentProcessor() ? Look::None : Look::Usual;
}

}
