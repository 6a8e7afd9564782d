// The layer's own waiting pieces under contention: the window system's
// lock excludes and hands itself on, including to a thread that gave up
// looking and sleeps; a wake-up call is never lost between the look and the
// sleep; a thread of the window system asks for short turns, and so do
// the threads it starts, without leaving its policy or nice level.
#include "core/Spin.h"
#include "core/Turns.h"
#include "core/Wake.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(Waits, TheLockExcludesAndWakesThoseWhoSleepOnIt)
{
    winapi::core::SpinningMutex lock;
    long counter = 0;
    constexpr int threads = 4;
    constexpr int rounds = 20000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                std::lock_guard guard(lock);
                // Now and then held longer than anyone looks, so that the
                // others sleep and must be woken by the unlock.
                if (i % 2000 == 0)
                    std::this_thread::sleep_for(winapi::core::LookLimit::longest * 3);
                ++counter;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(counter, long { threads } * rounds);
}

TEST(Waits, NoCallIsLostBetweenTheLookAndTheSleep)
{
    // Two threads hand a turn back and forth; each turn is announced by a
    // call, sometimes at once and sometimes after the other has gone to
    // sleep. A lost call would leave both waiting for good.
    winapi::core::Wake ping;
    winapi::core::Wake pong;
    std::atomic<int> turn { 0 };
    constexpr int turns = 2000;
    std::thread other([&] {
        for (int i = 1; i < turns; i += 2) {
            for (std::uint32_t token = ping.token(); turn.load() != i; token = ping.token())
                ping.wait(token);
            if (i % 100 == 1)
                std::this_thread::sleep_for(winapi::core::LookLimit::longest * 2);
            turn.store(i + 1);
            pong.notify();
        }
    });
    for (int i = 0; i < turns; i += 2) {
        for (std::uint32_t token = pong.token(); turn.load() != i; token = pong.token())
            pong.wait(token);
        turn.store(i + 1);
        ping.notify();
    }
    other.join();
    EXPECT_EQ(turn.load(), turns);
}

TEST(Waits, TheLookLastsWhatAWakeUpCostsWithinItsBounds)
{
    using winapi::core::LookLimit;
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::vector<std::chrono::nanoseconds> wakeUps;
        std::chrono::nanoseconds low, high;
    };
    const std::vector<std::chrono::nanoseconds> none;
    const auto many = [](std::chrono::nanoseconds each) { return std::vector<std::chrono::nanoseconds>(200, each); };
    auto settledThenOutlier = many(60us);
    settledThenOutlier.push_back(50ms);
    const Case cases[] = {
        { "nothing measured yet", none, LookLimit::first, LookLimit::first },
        { "steady wake-ups", many(90us), 89us, 91us },
        { "quick wake-ups", many(1us), LookLimit::shortest, LookLimit::shortest },
        { "wake-ups slowed by a busy machine", many(5ms), LookLimit::longest, LookLimit::longest },
        { "one outlier", settledThenOutlier, 60us, 72us },
    };
    for (const Case& c : cases) {
        LookLimit limit;
        for (const auto wakeUp : c.wakeUps)
            limit.record(wakeUp);
        EXPECT_GE(limit.get(), c.low) << c.name;
        EXPECT_LE(limit.get(), c.high) << c.name;
    }
}

// What a new thread, set to the usual turns, asks for before it touches
// the window system and after: a message queue of its own (which a peek
// makes) is what counts.
struct TurnsSeen {
    std::uint64_t before = 0;
    std::uint64_t withQueue = 0;
    std::uint64_t ofItsThread = 0;
    std::uint64_t usualAgain = 0;
};

TurnsSeen turnsOfANewThread()
{
    TurnsSeen seen;
    std::thread([&] {
        // A thread starts with the turns of the thread that started it.
        winapi::core::askForUsualTurns();
        seen.before = winapi::core::requestedTurn();
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
        seen.withQueue = winapi::core::requestedTurn();
        std::thread([&] { seen.ofItsThread = winapi::core::requestedTurn(); }).join();
        winapi::core::askForUsualTurns();
        seen.usualAgain = winapi::core::requestedTurn();
    }).join();
    return seen;
}

TEST(Turns, AThreadWithAQueueAndTheThreadsItStartsAskForShortTurns)
{
    const TurnsSeen seen = turnsOfANewThread();
    if (seen.before == 0)
        GTEST_SKIP() << "this kernel reports no turn length";
    EXPECT_EQ(seen.withQueue, 100'000U);
    EXPECT_EQ(seen.ofItsThread, 100'000U);
    EXPECT_EQ(seen.usualAgain, seen.before);
    EXPECT_NE(seen.before, seen.withQueue);
}

TEST(Turns, AThreadKeepsItsPolicyAndNiceLevel)
{
    int niceLevel = 0;
    int idlePolicy = 0;
    std::uint64_t idleTurn = 1;
    std::thread([&] {
        // Lower priority is always allowed; a thread's nice level is its own.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
        niceLevel = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    }).join();
    std::thread([&] {
        const sched_param none {};
        sched_setscheduler(0, SCHED_IDLE, &none);
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
        idlePolicy = sched_getscheduler(0);
        idleTurn = winapi::core::requestedTurn();
    }).join();
    EXPECT_EQ(niceLevel, 5);
    EXPECT_EQ(idlePolicy, SCHED_IDLE);
    EXPECT_EQ(idleTurn, 0U);
}

}
