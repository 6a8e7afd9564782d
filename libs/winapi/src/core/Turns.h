// How long a thread asks the kernel to run at a time. Linux schedules by
// earliest virtual deadline, and a thread's deadline lies one requested
// turn after its share is due: a thread that asks for short turns is
// picked soon after it wakes, even while other programs keep every
// processor busy, where one with the usual long turns waits for the next
// tick (4 ms here) before it runs. Its share of the processors stays the
// same either way. The window system's threads work in bursts of
// microseconds (a message carried out, an answer read) and spend the rest
// waiting for each other, so they ask for the shortest turn. A kernel that
// takes no such request ignores it.
#pragma once

#include <cstdint>

namespace winapi::core {

// The calling thread asks for the shortest turn. Threads it starts
// afterwards ask the same, as they inherit it.
void askForShortTurns();
// The calling thread asks for the kernel's usual turn again.
void askForUsualTurns();
// The turn the calling thread asks for, in nanoseconds; 0 where the
// kernel reports none.
std::uint64_t requestedTurn();

}
