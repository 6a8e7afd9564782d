// The turn a thread asks for, through the kernel's scheduling attributes.
#include "core/Turns.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace winapi::core {

namespace {

// The kernel's record of a thread's scheduling, in its first and shortest
// form, which every kernel that has the calls takes.
struct SchedulingAttributes {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    // For the usual policies, the turn asked for; 0 for the kernel's own.
    std::uint64_t runtime;
    std::uint64_t deadline;
    std::uint64_t period;
};
static_assert(sizeof(SchedulingAttributes) == 48);

// Keeps the thread's nice level and whether its children go back to the
// usual policy.
constexpr std::uint64_t resetOnFork = 0x01;

// The least the kernel grants; a message takes a few microseconds.
constexpr std::uint64_t shortestTurn = 100'000;

bool readAttributes(SchedulingAttributes& attributes)
{
    attributes = {};
    return syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) == 0;
}

void askForTurn(std::uint64_t nanoseconds)
{
    SchedulingAttributes attributes;
    // Only the usual policy takes a turn length: a thread put in the
    // background (batch, idle) or made real-time is left as it is.
    if (!readAttributes(attributes) || attributes.policy != SCHED_OTHER)
        return;
    attributes.size = sizeof attributes;
    attributes.flags &= resetOnFork;
    attributes.runtime = nanoseconds;
    syscall(SYS_sched_setattr, 0, &attributes, 0);
}

}

void askForShortTurns()
{
    askForTurn(shortestTurn);
}

void askForUsualTurns()
{
    askForTurn(0);
}

std::uint64_t requestedTurn()
{
    SchedulingAttributes attributes;
    return readAttributes(attributes) && attributes.policy == SCHED_OTHER ? attributes.runtime : 0;
}

}
