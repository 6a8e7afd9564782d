// Entry of vexlo-solve: Ctrl+C stops the search and still prints its results.
// Windows delivers Ctrl+C to a console program through the console's control
// handler, on a thread of its own; elsewhere it is the signal SIGINT.
#include "solve_cli.h"

#include <iostream>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// Answering TRUE keeps the process alive, so the search ends and its
// results are printed; other events go on to the default handler.
BOOL WINAPI onConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT)
        return FALSE;
    vexlo::stopSolveCommand();
    return TRUE;
}

void stopOnInterrupt()
{
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

bool errorsShowOnTerminal()
{
    return _isatty(2) != 0;
}
#else
extern "C" void onInterrupt(int)
{
    vexlo::stopSolveCommand();
}

void stopOnInterrupt()
{
    std::signal(SIGINT, onInterrupt);
}

bool errorsShowOnTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}
#endif

}

int main(int argc, char** argv)
{
    stopOnInterrupt();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return vexlo::runSolveCommand(args, std::cout, std::cerr, errorsShowOnTerminal());
}
