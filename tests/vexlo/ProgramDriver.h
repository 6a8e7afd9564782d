// The program driven as its tests drive it: the shared scripted driver with
// the tests' expectations on top (the script ends in time and before the
// program, every thread of the program ends with it, its window class can
// be taken back for the next run).
#pragma once

#include <ScriptedProgram.h>

#include <gtest/gtest.h>

namespace vexlo::test {

using driving::fixedDeals;

class ProgramDriver : public driving::ScriptedProgram {
public:
    ProgramDriver() { winapi::host::clearShellExecuteCalls(); }
    ~ProgramDriver() override
    {
        // Window classes live as long as the process; the next run registers anew.
        EXPECT_TRUE(UnregisterClassA("Vexlo", GetModuleHandleA(nullptr))) << GetLastError();
    }

    int run(RandomSource deals, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const int code = ScriptedProgram::run(std::move(deals), limit);
        // What the end of the program's process would do: its worker gone,
        // its windows with it.
        EXPECT_TRUE(winapi::host::endProgram()) << "a thread of the program did not end";
        EXPECT_TRUE(finished()) << "the program ended before its script";
        return code;
    }

protected:
    void timedOut(std::size_t step) override { ADD_FAILURE() << "the script did not finish in time (at step " << step << ")"; }
};

}
