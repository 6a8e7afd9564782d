// Window surfaces and the device contexts of windows. Each top-level
// window (and the desktop, which is the screen's device context) owns a
// 32-bit surface of its window rectangle; a window's device context draws
// into its top-level window's surface, limited to the window's visible
// area: inside its own rectangle and its ancestors' client areas, outside
// the children it clips (WS_CLIPCHILDREN) and the siblings above it it
// clips (WS_CLIPSIBLINGS), and nowhere while the window is hidden.
#include "user/DeviceContexts.h"

#include "core/Faults.h"
#include "gdi/DeviceContext.h"
#include "gdi/GdiObjects.h"
#include "user/Display.h"
#include "user/State.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace winapi::user {
namespace {

// What a new surface shows until its window paints: the classic face
// colour, which is what most windows paint first anyway. The desktop
// shows the desktop colour.
std::uint32_t initialColour(const Window* w)
{
    return gdi::toPixel(gdi::systemColour(isDesktop(w) ? COLOR_BACKGROUND : COLOR_BTNFACE));
}

RECT surfaceRect(const Window* top) REQUIRES(system().lock)
{
    return isDesktop(top) ? RECT { 0, 0, width(top->rect), height(top->rect) } : screenRect(top);
}

// The visible area of a window's client or whole rectangle, in the
// coordinates of its top-level window's surface.
gdi::Region visibleArea(Window* w, Window* top, bool wholeWindow) REQUIRES(system().lock)
{
    gdi::Region visible;
    if (!isDesktop(w) && !visibleOnScreen(w))
        return visible;
    const RECT topRect = surfaceRect(top);
    const auto onSurface = [&](const RECT& screen) {
        return isDesktop(top) ? screen : offsetBy(screen, -topRect.left, -topRect.top);
    };
    visible.set(onSurface(wholeWindow ? screenRect(w) : screenClient(w)));
    if (isDesktop(w))
        return visible;
    for (Window* child = w; child != top && child->parent; child = child->parent) {
        Window* parent = child->parent;
        visible.intersect(onSurface(screenClient(parent)));
        if (child->style & WS_CLIPSIBLINGS) {
            for (Window* sibling : parent->children) {
                if (sibling == child)
                    break;
                if (sibling->style & WS_VISIBLE)
                    visible.subtract(onSurface(screenRect(sibling)));
            }
        }
    }
    if (w->style & WS_CLIPCHILDREN) {
        for (Window* child : w->children) {
            if (child->style & WS_VISIBLE)
                visible.subtract(onSurface(screenRect(child)));
        }
    }
    return visible;
}

class Surfaces final : public gdi::WindowSurfaces {
public:
    core::Mutex& lock() override { return system().lock; }

    // Both run with lock() held, as the drawing calls take it first.
    bool target(HWND handle, bool wholeWindow, gdi::WindowTarget& target) REQUIRES(system().lock) override
    {
        Window* w = findWindow(handle);
        if (!w)
            return false;
        Window* top = isDesktop(w) ? w : topLevelOf(w);
        fitSurface(top);
        target.topLevel = top->handle;
        target.surface = top->surface;
        const RECT topRect = surfaceRect(top);
        const RECT area = wholeWindow ? screenRect(w) : screenClient(w);
        target.origin = isDesktop(top) ? POINT { area.left, area.top }
                                       : POINT { area.left - topRect.left, area.top - topRect.top };
        target.size = { width(area), height(area) };
        target.visible = visibleArea(w, top, wholeWindow);
        return true;
    }

    void changed(HWND topLevel, const RECT& area) REQUIRES(system().lock) override
    {
        Display* shown = display();
        Window* w = findWindow(topLevel);
        if (shown && w && w->onDisplay)
            shown->windowPixelsChanged(topLevel, area);
    }
};

Surfaces& surfaces()
{
    static Surfaces instance;
    return instance;
}

// Registered when the program starts: any window device context comes
// through this file, so the registration is linked whenever one can exist.
const bool registered = [] {
    gdi::setWindowSurfaces(&surfaces());
    return true;
}();

HDC makeDc(HWND window, bool wholeWindow, const gdi::Region* limit)
{
    {
        const LockedWindow w(window, Reach::NullIsDesktop);
        if (!w)
            return nullptr;
        window = w->handle;
    }
    core::LockGuard guard(gdi::objectLock());
    auto dc = gdi::newDc(gdi::DcKind::Window);
    dc->window = window;
    dc->wholeWindow = wholeWindow;
    if (limit)
        dc->limit = *limit;
    return gdi::insertDc(std::move(dc));
}

}

void fitSurface(Window* w)
{
    if (!isDesktop(w) && isChildWindow(*w)) {
        w->surface.reset();
        return;
    }
    const int cx = width(w->rect);
    const int cy = height(w->rect);
    if (w->surface && w->surface->width() == cx && w->surface->height() == cy)
        return;
    std::optional<gdi::Pixmap> made = gdi::Pixmap::make(cx, cy, 32);
    if (!made) {
        // An empty window has no pixels to keep.
        w->surface.reset();
        return;
    }
    auto surface = std::make_shared<gdi::Pixmap>(std::move(*made));
    const std::uint32_t fill = initialColour(w);
    for (int y = 0; y < cy; ++y)
        std::fill_n(surface->row32(y), cx, fill);
    if (w->surface) {
        const int keepWidth = std::min(cx, w->surface->width());
        const int keepHeight = std::min(cy, w->surface->height());
        for (int y = 0; y < keepHeight; ++y)
            std::memcpy(surface->row32(y), w->surface->row32(y), static_cast<std::size_t>(keepWidth) * 4);
    }
    w->surface = std::move(surface);
}

HDC makeWindowDC(HWND window, bool wholeWindow, const RECT* limit)
{
    if (!limit)
        return makeDc(window, wholeWindow, nullptr);
    const gdi::Region region(*limit);
    return makeDc(window, wholeWindow, &region);
}

}

using namespace winapi;
using namespace winapi::user;

extern "C" {

HDC WINAPI GetDC(HWND window)
{
    if (injectedFailure("GetDC"))
        return nullptr;
    return makeDc(window, false, nullptr);
}

HDC WINAPI GetWindowDC(HWND window)
{
    if (injectedFailure("GetWindowDC"))
        return nullptr;
    return makeDc(window, true, nullptr);
}

HDC WINAPI GetDCEx(HWND window, HRGN clip, DWORD flags)
{
    if (injectedFailure("GetDCEx"))
        return nullptr;
    std::optional<gdi::Region> limit;
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        core::LockGuard guard(gdi::objectLock());
        const gdi::RegionObject* region = gdi::findRegion(clip);
        if (region) {
            if (flags & DCX_INTERSECTRGN) {
                limit = region->region;
            } else {
                limit = gdi::Region(RECT { -0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF });
                limit->subtract(region->region);
            }
        }
    }
    return makeDc(window, flags & DCX_WINDOW, limit ? &*limit : nullptr);
}

int WINAPI ReleaseDC(HWND, HDC dc)
{
    if (injectedFailure("ReleaseDC"))
        return 0;
    core::LockGuard guard(gdi::objectLock());
    const gdi::DeviceContext* found = gdi::findDc(dc);
    // Only the device contexts of windows are given back this way.
    if (!found || found->kind != gdi::DcKind::Window)
        return 0;
    gdi::removeDc(dc);
    return 1;
}

HWND WINAPI WindowFromDC(HDC dc)
{
    core::LockGuard guard(gdi::objectLock());
    const gdi::DeviceContext* found = gdi::findDc(dc);
    return found && found->kind == gdi::DcKind::Window ? found->window : nullptr;
}

}
