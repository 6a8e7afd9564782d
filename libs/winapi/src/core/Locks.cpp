// The names of the layer's locks, and the debug builds' record of the locks
// each thread holds, against which every new lock is checked.
#include "core/Locks.h"

#include <cstdio>
#include <cstdlib>

namespace winapi::core {

// Gives the name that the abort messages below print for a rank; a rank outside the listed ones
// prints as "unknown".
const char* lockName(LockRank rank)
{
    switch (rank) {
    case LockRank::Backend: return "backend";
    case LockRank::WindowSystem: return "window system";
    case LockRank::Icons: return "icon store";
    case LockRank::Clipboard: return "clipboard";
    case LockRank::GdiObjects: return "drawing-object";
    case LockRank::FontEngine: return "font engine";
    case LockRank::Display: return "X11 display";
    case LockRank::DisplayClipboard: return "X11 clipboard offer";
    case LockRank::Resources: return "resource index";
    case LockRank::Controls: return "control state";
    case LockRank::Memory: return "memory";
    case LockRank::MessageBoxes: return "message box handler";
    case LockRank::Shell: return "shell call";
    case LockRank::Faults: return "fault";
    }
    return "unknown";
}

#ifndef NDEBUG

namespace {

// Plain data, so that it needs no construction and outlives the thread's
// other thread-local objects, whose destructors still take locks.
struct HeldLocks {
    // Holds at most 16 locks per thread, in the order they were taken; beforeLocking aborts before
    // a seventeenth could be recorded.
    const Mutex* locks[16];
    unsigned count;
};
constinit thread_local HeldLocks held {};

[[noreturn]] void stop(const char* problem, const Mutex& taking, const Mutex& holding)
{
    std::fprintf(stderr, "winapi: lock order broken: %s the %s lock while holding the %s lock (core/Locks.h)\n",
        problem, lockName(taking.rank()), lockName(holding.rank()));
    std::abort();
}

}

// A thread may take a lock only if it holds no lock of equal or higher rank and does not already
// hold this one, so locks go in strictly rising rank order. For example, holding a rank-5 lock and
// then taking one of rank 3 or 5 aborts.
void beforeLocking(const Mutex& mutex)
{
    for (unsigned i = 0; i < held.count; ++i) {
        const Mutex& holding = *held.locks[i];
        if (&holding == &mutex)
            stop("taking again", mutex, holding);
        if (holding.rank() >= mutex.rank())
            stop("taking", mutex, holding);
    }
    // Checked before the lock is taken, so the append in afterLocking never writes past the array.
    if (held.count == sizeof held.locks / sizeof held.locks[0]) {
        std::fprintf(stderr, "winapi: more locks held at once than the layer has\n");
        std::abort();
    }
}

// Records the lock only once it is actually held, after the checks in beforeLocking passed.
void afterLocking(const Mutex& mutex)
{
    held.locks[held.count++] = &mutex;
}

void checkHeld(const Mutex& mutex)
{
    for (unsigned i = 0; i < held.count; ++i) {
        if (held.locks[i] == &mutex)
            return;
    }
    std::fprintf(stderr, "winapi: the %s lock is not held where it must be\n", lockName(mutex.rank()));
    std::abort();
}

void beforeUnlocking(const Mutex& mutex)
{
    // Searches from the newest entry, where a lock being given back usually sits. Shifting the
    // later entries down keeps the order intact, so a lock may also be released out of order.
    for (unsigned i = held.count; i-- > 0;) {
        if (held.locks[i] == &mutex) {
            for (unsigned j = i + 1; j < held.count; ++j)
                held.locks[j - 1] = held.locks[j];
            --held.count;
            return;
        }
    }
    std::fprintf(stderr, "winapi: the %s lock given back by a thread that does not hold it\n", lockName(mutex.rank()));
    std::abort();
}

#endif

}
