// GetSystemMetrics: the screen and the classic frame's measures. The frame's
// are fixed, so that headless screenshots and the X11 window show the same
// layout; the screen is the headless backend's virtual one, or the size of
// the display a backend shows the windows on.
#include "user/Display.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <utility>

namespace {

std::atomic<int> screenWidth { 1280 };
std::atomic<int> screenHeight { 1024 };

// The measures that follow the screen's size.
int screenMetric(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN: return screenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screenHeight;
    case SM_CYFULLSCREEN: return screenHeight - 19;
    case SM_CXMAXTRACK: return screenWidth + 12;
    case SM_CYMAXTRACK: return screenHeight + 12;
    case SM_CXMAXIMIZED: return screenWidth + 8;
    case SM_CYMAXIMIZED: return screenHeight + 8;
    default: return -1;
    }
}

constexpr std::pair<int, int> metrics[] = {
    { SM_CXVSCROLL, 16 },
    { SM_CYHSCROLL, 16 },
    { SM_CYCAPTION, 19 },
    { SM_CXBORDER, 1 },
    { SM_CYBORDER, 1 },
    { SM_CXDLGFRAME, 3 },
    { SM_CYDLGFRAME, 3 },
    { SM_CYVTHUMB, 16 },
    { SM_CXHTHUMB, 16 },
    { SM_CXICON, 32 },
    { SM_CYICON, 32 },
    { SM_CXCURSOR, 32 },
    { SM_CYCURSOR, 32 },
    { SM_CYMENU, 19 },
    { SM_MOUSEPRESENT, 1 },
    { SM_CYVSCROLL, 16 },
    { SM_CXHSCROLL, 16 },
    { SM_SWAPBUTTON, 0 },
    { SM_CXMIN, 112 },
    { SM_CYMIN, 27 },
    { SM_CXSIZE, 18 },
    { SM_CYSIZE, 18 },
    { SM_CXFRAME, 4 },
    { SM_CYFRAME, 4 },
    { SM_CXMINTRACK, 112 },
    { SM_CYMINTRACK, 27 },
    { SM_CXDOUBLECLK, 4 },
    { SM_CYDOUBLECLK, 4 },
    { SM_CXICONSPACING, 75 },
    { SM_CYICONSPACING, 75 },
    { SM_CMOUSEBUTTONS, 3 },
    { SM_CXEDGE, 2 },
    { SM_CYEDGE, 2 },
    { SM_CXSMICON, 16 },
    { SM_CYSMICON, 16 },
    { SM_CYSMCAPTION, 15 },
    { SM_CXSMSIZE, 12 },
    { SM_CYSMSIZE, 14 },
    { SM_CXMENUSIZE, 18 },
    { SM_CYMENUSIZE, 18 },
    { SM_CXDRAG, 4 },
    { SM_CYDRAG, 4 },
    { SM_CXMENUCHECK, 13 },
    { SM_CYMENUCHECK, 13 },
    { SM_CMONITORS, 1 },
};

// The fixed measures by index, so that a control that measures itself on
// every change (a list box on every added line) does not search for them.
// An index beyond the table fails the build.
constexpr auto fixedMetrics = [] {
    std::array<int, 128> table {};
    for (const auto& [which, value] : metrics)
        table.at(static_cast<std::size_t>(which)) = value;
    return table;
}();

}

void winapi::user::setScreenSize(int width, int height)
{
    screenWidth = width;
    screenHeight = height;
}

extern "C" int WINAPI GetSystemMetrics(int index)
{
    if (const int value = screenMetric(index); value >= 0)
        return value;
    const auto at = static_cast<std::size_t>(index);
    return index >= 0 && at < fixedMetrics.size() ? fixedMetrics[at] : 0;
}
