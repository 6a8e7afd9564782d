// The futexes behind a thread's wake-up call and the spinning mutex.
#include "core/Wake.h"

#include "core/Spin.h"

#include <cerrno>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace winapi::core {

namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t)
        && std::atomic<std::uint32_t>::is_always_lock_free,
    "the futex word is the atomic counter itself");

std::uint32_t* word(std::atomic<std::uint32_t>& counter)
{
    return reinterpret_cast<std::uint32_t*>(&counter);
}

std::int64_t nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Wake::Clock::now().time_since_epoch()).count();
}

}

LookLimit& lookLimit()
{
    static LookLimit limit;
    return limit;
}

void SpinningMutex::lockSlowly()
{
    // Marked as slept on before sleeping, so that the unlock wakes us.
    while (m_state.exchange(2, std::memory_order_acquire) != 0)
        syscall(SYS_futex, word(m_state), FUTEX_WAIT_PRIVATE, 2, nullptr, nullptr, 0);
}

void SpinningMutex::wakeOne()
{
    syscall(SYS_futex, word(m_state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void Wake::notify()
{
    // Both sides use sequentially consistent order: either the sleeper is
    // seen here and woken, or it sees the new count before it sleeps.
    m_calls.fetch_add(1, std::memory_order_seq_cst);
    if (m_sleepers.load(std::memory_order_seq_cst) != 0) {
        // The first call since the sleeper went to sleep is the one that wakes it.
        std::int64_t none = 0;
        m_wokenAt.compare_exchange_strong(none, nowNanoseconds(), std::memory_order_relaxed);
        syscall(SYS_futex, word(m_calls), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
    }
}

bool Wake::look(std::uint32_t token, Look look, Condition condition) const
{
    if (const int here = currentProcessor(); m_processor.load(std::memory_order_relaxed) != here)
        m_processor.store(here, std::memory_order_relaxed);
    return spinUntil([&] { return called(token, condition); }, look);
}

void Wake::sleep(std::uint32_t token, const Clock::time_point* deadline, Condition condition)
{
    m_wokenAt.store(0, std::memory_order_relaxed);
    // Counted as a sleeper before the last look at the condition: a change
    // made after that look sees the sleeper and calls.
    m_sleepers.fetch_add(1, std::memory_order_seq_cst);
    if (m_calls.load(std::memory_order_seq_cst) == token && !condition()) {
        if (deadline) {
            // The steady clock is the monotonic clock the futex measures
            // absolute deadlines with.
            const auto since = deadline->time_since_epoch();
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
            const timespec until { static_cast<time_t>(seconds.count()),
                static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count()) };
            syscall(SYS_futex, word(m_calls), FUTEX_WAIT_BITSET_PRIVATE, token, &until, nullptr,
                FUTEX_BITSET_MATCH_ANY);
        } else {
            syscall(SYS_futex, word(m_calls), FUTEX_WAIT_PRIVATE, token, nullptr, nullptr, 0);
        }
        if (const std::int64_t wokenAt = m_wokenAt.exchange(0, std::memory_order_relaxed))
            lookLimit().record(std::chrono::nanoseconds(nowNanoseconds() - wokenAt));
    }
    m_sleepers.fetch_sub(1, std::memory_order_seq_cst);
}

void Wake::wait(std::uint32_t token, Look look, Condition condition)
{
    if (!this->look(token, look, condition))
        sleep(token, nullptr, condition);
}

bool Wake::waitUntil(std::uint32_t token, Clock::time_point deadline, Look look, Condition condition)
{
    if (this->look(token, look, condition))
        return true;
    if (Clock::now() < deadline)
        sleep(token, &deadline, condition);
    return called(token, condition);
}

}
