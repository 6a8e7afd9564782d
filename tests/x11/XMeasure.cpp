// Measuring tool for the program on an X server, watching what the server
// shows rather than what the program says:
//   vexlo_xmeasure start PROGRAM
//       starts the program and prints the milliseconds until its first
//       window is mapped and until that window shows pixels of its own,
//       then the window's id and the program's process id;
//   vexlo_xmeasure change WINDOW FIRST-ROW KEYS
//       presses the keys with xdotool and prints the milliseconds until
//       the window's pixels from FIRST-ROW down last changed (they count
//       as settled after a second without a change; the rows above, with
//       a blinking caret, are not watched).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pid_t launch(char** arguments)
{
    const pid_t child = fork();
    if (child == 0) {
        execvp(arguments[0], arguments);
        _exit(127);
    }
    return child;
}

std::vector<unsigned long> pixels(Display* display, Window window, int width, int height, int top = 0)
{
    std::vector<unsigned long> out;
    height -= top;
    XImage* image = XGetImage(display, window, 0, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
        AllPlanes, ZPixmap);
    if (!image)
        return out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            out.push_back(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return out;
}

int start(Display* display, char** program)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    const Clock::time_point started = Clock::now();
    const pid_t child = launch(program);
    Window window = 0;
    while (!window) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect)
            window = event.xmap.window;
    }
    const double mapped = millisecondsSince(started);
    XWindowAttributes attributes {};
    XGetWindowAttributes(display, window, &attributes);
    // The window's own pixels: its centre no longer shows the screen behind it.
    const int x = attributes.x + attributes.width / 2;
    const int y = attributes.y + attributes.height / 2;
    XImage* before = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long behind = before ? XGetPixel(before, 0, 0) : 0;
    if (before)
        XDestroyImage(before);
    double shown = -1;
    while (millisecondsSince(started) < 10000) {
        const std::vector<unsigned long> now = pixels(display, window, attributes.width, attributes.height);
        if (!now.empty() && now[now.size() / 2 + static_cast<std::size_t>(attributes.width / 2)] != behind) {
            shown = millisecondsSince(started);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::printf("mapped_ms %.1f\nshown_ms %.1f\nwindow 0x%lx\npid %d\n", mapped, shown, window, child);
    return 0;
}

int change(Display* display, Window window, int top, char** keys)
{
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, window, &attributes) || top < 0 || top >= attributes.height)
        return 1;
    std::vector<unsigned long> last = pixels(display, window, attributes.width, attributes.height, top);
    std::vector<char*> command { const_cast<char*>("xdotool"), const_cast<char*>("key") };
    for (char** key = keys; *key; ++key)
        command.push_back(*key);
    command.push_back(nullptr);
    const Clock::time_point started = Clock::now();
    const pid_t child = launch(command.data());
    double changed = -1;
    Clock::time_point lastChange = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - lastChange).count() < 1.0) {
        std::vector<unsigned long> now = pixels(display, window, attributes.width, attributes.height, top);
        if (now != last) {
            changed = millisecondsSince(started);
            lastChange = Clock::now();
            last = std::move(now);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    waitpid(child, nullptr, 0);
    std::printf("settled_ms %.1f\n", changed);
    return 0;
}

}

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "start") != 0 && (std::strcmp(argv[1], "change") != 0 || argc < 5))) {
        std::fprintf(stderr, "usage: vexlo_xmeasure start PROGRAM | change WINDOW FIRST-ROW KEYS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "vexlo_xmeasure: cannot open the display\n");
        return 1;
    }
    if (std::strcmp(argv[1], "start") == 0)
        return start(display, argv + 2);
    return change(display, std::strtoul(argv[2], nullptr, 0), std::atoi(argv[3]), argv + 4);
}
