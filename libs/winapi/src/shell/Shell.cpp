// ShellExecuteA: opening a document or web address with the desktop's
// default action. Every call is recorded for the host; the display opens
// the address (headless, nothing is opened).
#include "core/Faults.h"
#include "core/Locks.h"
#include "user/Display.h"

#include <shellapi.h>
#include <windows.h>
#include <winapi/host.h>

#include <vector>

namespace winapi {
namespace {

core::Mutex& callLock()
{
    static core::Mutex lock { core::LockRank::Shell };
    return lock;
}

std::vector<host::ShellExecuteCall>& calls() REQUIRES(callLock())
{
    static std::vector<host::ShellExecuteCall> recorded;
    return recorded;
}

// A result above 32 means success; the platform gives no other meaning to it.
HINSTANCE shellResult(std::uintptr_t value)
{
    return reinterpret_cast<HINSTANCE>(value);
}

}

std::vector<host::ShellExecuteCall> host::shellExecuteCalls()
{
    core::LockGuard guard(callLock());
    return calls();
}

void host::clearShellExecuteCalls()
{
    core::LockGuard guard(callLock());
    calls().clear();
}

}

extern "C" HINSTANCE WINAPI ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters,
    LPCSTR directory, INT showCommand)
{
    using namespace winapi;
    if (injectedFailure("ShellExecuteA"))
        return shellResult(SE_ERR_NOASSOC);
    if (file == nullptr || *file == '\0') {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return shellResult(ERROR_FILE_NOT_FOUND);
    }
    host::ShellExecuteCall call;
    call.owner = window;
    call.operation = operation ? operation : "";
    call.file = file;
    call.parameters = parameters ? parameters : "";
    call.directory = directory ? directory : "";
    call.showCommand = showCommand;
    {
        core::LockGuard guard(callLock());
        calls().push_back(call);
    }
    // Only a verb we can carry out is honoured; the default verb and "open"
    // both mean opening the file or address.
    if (!call.operation.empty() && call.operation != "open")
        return shellResult(SE_ERR_NOASSOC);
    user::Display* display = user::display();
    if (display && !display->openAddress(call.file))
        return shellResult(SE_ERR_NOASSOC);
    return shellResult(42);
}
