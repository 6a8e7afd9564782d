// The check of the layer's lock order in debug builds: a lock taken out of
// order, or twice, stops the program naming both locks; locks taken in
// order, and given back and taken again, pass. The layer's own suites run
// over the same check.
#include "core/Locks.h"

#include <gtest/gtest.h>

namespace {

using winapi::core::LockGuard;
using winapi::core::LockRank;
using winapi::core::Mutex;
using winapi::core::UniqueLock;

#ifdef NDEBUG
constexpr bool checked = false;
#else
constexpr bool checked = true;
#endif

TEST(LockOrderDeathTest, ALockTakenOutOfOrderStopsTheProgramNamingBoth)
{
    if (!checked)
        GTEST_SKIP() << "the order is checked in debug builds";
    struct Case {
        LockRank held;
        LockRank taken;
        const char* message;
    };
    const Case cases[] = {
        { LockRank::GdiObjects, LockRank::WindowSystem,
            "taking the window system lock while holding the drawing-object lock" },
        { LockRank::Faults, LockRank::Memory, "taking the memory lock while holding the fault lock" },
        { LockRank::Clipboard, LockRank::Icons, "taking the icon store lock while holding the clipboard lock" },
    };
    for (const Case& c : cases) {
        Mutex held(c.held);
        Mutex taken(c.taken);
        EXPECT_DEATH(
            {
                LockGuard outer(held);
                LockGuard inner(taken);
            },
            c.message);
    }
}

TEST(LockOrderDeathTest, TwoLocksOfOneRankOrOneLockTwiceStopTheProgram)
{
    if (!checked)
        GTEST_SKIP() << "the order is checked in debug builds";
    Mutex first(LockRank::Controls);
    Mutex second(LockRank::Controls);
    EXPECT_DEATH(
        {
            LockGuard outer(first);
            LockGuard inner(second);
        },
        "taking the control state lock while holding the control state lock");
    EXPECT_DEATH(
        {
            LockGuard outer(first);
            first.lock();
        },
        "taking again the control state lock");
}

TEST(LockOrder, LocksTakenInOrderAndGivenBackPass)
{
    Mutex system(LockRank::WindowSystem);
    Mutex objects(LockRank::GdiObjects);
    Mutex faults(LockRank::Faults);
    {
        UniqueLock outer(system);
        LockGuard inner(objects);
        {
            LockGuard innermost(faults);
        }
        // Giving the outer lock back while the inner one stays held, as a
        // wait does, and then taking only later ones.
        outer.unlock();
        LockGuard again(faults);
    }
    // Nothing is held any more: the outermost lock may be taken again.
    LockGuard outer(system);
    SUCCEED();
}

}
