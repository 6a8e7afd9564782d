// Test tool: saves what an X window (or the whole screen) shows as a PNG,
// written as the layer writes its own images, so that the end-to-end tests
// can compare the X server's pixels with the headless backend's image of
// the same state.
//   vexlo_xshot OUTPUT.png [WINDOW-ID]
#include <windows.h>
#include <winapi/host.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstdint>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vexlo_xshot OUTPUT.png [WINDOW-ID]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "vexlo_xshot: cannot open the display\n");
        return 1;
    }
    const Window window = argc > 2 ? std::strtoul(argv[2], nullptr, 0) : DefaultRootWindow(display);
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, window, &attributes))
        return 1;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return 1;
    winapi::host::Image shot;
    shot.width = image->width;
    shot.height = image->height;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x)
            shot.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    }
    const bool saved = winapi::host::savePng(shot, argv[1]);
    XDestroyImage(image);
    XCloseDisplay(display);
    return saved ? 0 : 1;
}
