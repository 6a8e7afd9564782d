// The entry point the layer gives a program: it opens the display that
// DISPLAY names (a program with windows needs one: without it, it says so
// and ends), hands the layer the program's resource image when the program
// links one, and calls WinMain as the platform's start-up code does: the
// module handle, no previous instance, the arguments after the program's
// name as one line, and SW_SHOWDEFAULT.
// Returning from WinMain ends the process at once, as on the platform.
#include <windows.h>
#include <winapi/host.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

// The image of a program's resource library (see winapi_link_program);
// weak, so that programs without resources link as well.
extern const unsigned char vexloResourceImage[] __attribute__((weak));
extern const std::size_t vexloResourceImageSize __attribute__((weak));

namespace {

std::string commandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        const std::string argument = argv[i];
        const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        line += quote ? '"' + argument + '"' : argument;
    }
    return line;
}

}

int main(int argc, char** argv)
{
    using winapi::host::Backend;
    const char* name = program_invocation_short_name;
    if (winapi::host::backendForProgram() != Backend::X11) {
        std::fprintf(stderr,
            "%s: needs a graphical display, and DISPLAY names none; vexlo-solve solves puzzles on the command line\n",
            name);
        return 1;
    }
    if (!winapi::host::selectBackend(Backend::X11)) {
        std::fprintf(stderr, "%s: %s\n", name, winapi::host::backendFailure(Backend::X11).c_str());
        return 1;
    }
    if (vexloResourceImage && &vexloResourceImageSize)
        winapi::host::setResourceImage(vexloResourceImage, vexloResourceImageSize);
    std::string line = commandLine(argc, argv);
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWDEFAULT);
    // The platform ends a program whose WinMain returned with every thread it
    // still has: a worker nobody joins stops where it is. Returning from main
    // instead would destroy the statics while such a thread may still run
    // (or clean up after itself) against them. So the standard streams are
    // flushed and the process ends here, with no static destructor run.
    std::fflush(nullptr);
    std::_Exit(code);
}
