// Runs the command-line solver in the test's own process, on its own
// streams.
#pragma once

#include "solve_cli.h"

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vexlo::test {

struct Result {
    int status;
    std::string out;
    std::string err;
};

inline Result run(std::vector<std::string_view> args, bool terminal = false)
{
    std::ostringstream out, err;
    const int status = runSolveCommand(args, out, err, terminal);
    return { status, out.str(), err.str() };
}

// Runs the command on a thread of its own and stops it as Ctrl+C does,
// `after` its start and then again until it ends: a stop that comes
// before the command has begun is forgotten when it begins.
inline Result runStopped(std::vector<std::string_view> args, bool terminal, std::chrono::milliseconds after)
{
    Result result;
    std::atomic<bool> finished { false };
    std::thread command([&] {
        result = run(args, terminal);
        finished.store(true);
    });
    std::this_thread::sleep_for(after);
    while (!finished.load()) {
        stopSolveCommand();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    command.join();
    return result;
}

}
