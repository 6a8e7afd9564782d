// A program whose WinMain returns while another of its threads is still busy
// with the window system, as a worker nobody joins may be when the user
// closes the program. The process must end at once with WinMain's result and
// with what the program wrote, and the busy thread must never find the
// layer's state gone (the sanitizers report it if it does).
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

std::atomic<bool> busy { false };

}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    std::thread([] {
        const DWORD self = GetCurrentThreadId();
        for (;;) {
            PostThreadMessageA(self, WM_APP, 0, 0);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            busy = true;
        }
    }).detach();
    while (!busy)
        std::this_thread::yield();
    // Unflushed on purpose: ending the process must not lose it.
    std::printf("ended with the worker still busy");
    return 3;
}
