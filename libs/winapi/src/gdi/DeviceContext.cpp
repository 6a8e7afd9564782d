// The device-context table, the selections a device context holds on
// drawing objects, the mapping between logical and device coordinates,
// and the canvas through which a call reaches its pixels.
#include "gdi/DeviceContext.h"

#include "core/HandleTable.h"

#include <algorithm>
#include <atomic>

namespace winapi::gdi {
namespace {

// Null until the window system registers its provider. While it stays null, window device contexts
// find no target and DrawingLock takes only the drawing-object lock.
std::atomic<WindowSurfaces*> registeredSurfaces { nullptr };

// Built on first use inside the drawing-object lock, so every table access goes through that lock.
HandleTable<DeviceContext>& table() REQUIRES(objectLock())
{
    static HandleTable<DeviceContext> instance { HandleKind::DeviceContext };
    return instance;
}

// Computes value * numerator / denominator in 64 bits and rounds the quotient. A zero denominator
// returns the value unscaled. Examples: scale(3, 1, 2) gives (3 + 1) / 2 = 2, scale(-3, 1, 2)
// gives (-3 - 1) / 2 = -2, and scale(3, 1, -2) gives (3 + 1) / -2 = -2.
int scale(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return value;
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = (denominator < 0 ? -denominator : denominator) / 2;
    // Halves round away from zero, whatever the signs.
    const long long rounded = product < 0 ? product - half : product + half;
    return static_cast<int>(rounded / denominator);
}

// Visits the pen, brush, font, bitmap and palette of one state in that order. A handle that
// findObject does not resolve is passed over.
template<typename F>
void forEachHeld(const DcState& state, F&& f) REQUIRES(objectLock())
{
    for (const void* handle : { static_cast<const void*>(state.pen), static_cast<const void*>(state.brush),
             static_cast<const void*>(state.font), static_cast<const void*>(state.bitmap),
             static_cast<const void*>(state.palette) }) {
        if (GdiObject* object = findObject(handle))
            f(*object);
    }
}

}

void setWindowSurfaces(WindowSurfaces* surfaces)
{
    registeredSurfaces.store(surfaces, std::memory_order_release);
}

WindowSurfaces* windowSurfaces()
{
    return registeredSurfaces.load(std::memory_order_acquire);
}

// Counts one more selection on each object the state holds. This runs for a new device context's
// state when it enters the table.
void retainState(const DcState& state)
{
    forEachHeld(state, [](GdiObject& object) { ++object.selections; });
}

// Undoes retainState, but never takes a count below zero. Once a bitmap's count reaches zero, its
// heldBy is reset to 0.
void releaseState(const DcState& state)
{
    forEachHeld(state, [](GdiObject& object) {
        if (object.selections > 0)
            --object.selections;
        if (object.selections == 0 && object.type() == OBJ_BITMAP)
            static_cast<BitmapObject&>(object).heldBy = 0;
    });
}

DeviceContext* findDc(const void* handle)
{
    return table().find(handle);
}

// The selections are counted before the record moves into the table; `state` is taken while `dc`
// still owns the record. A zero handle value from the table means it is full, and the call returns
// null.
HDC insertDc(std::unique_ptr<DeviceContext> dc)
{
    const DcState& state = dc->state;
    retainState(state);
    const std::uint32_t value = table().insert(std::move(dc));
    if (value == 0) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return nullptr;
    }
    return toHandle<HDC>(value);
}

// Each SaveDC copy in `saved` counts its selections too, so the current state and every saved
// state are released before the record is dropped.
bool removeDc(HDC handle)
{
    std::unique_ptr<DeviceContext> dc = table().remove(handle);
    if (!dc)
        return false;
    releaseState(dc->state);
    for (const DcState& saved : dc->saved)
        releaseState(saved);
    return true;
}

// Every kind starts with the stock black pen, white brush, system font and default palette. Only a
// memory device context gets the default bitmap; window and printer device contexts hold none.
std::unique_ptr<DeviceContext> newDc(DcKind kind)
{
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = kind;
    dc->state.pen = static_cast<HPEN>(stockObject(BLACK_PEN));
    dc->state.brush = static_cast<HBRUSH>(stockObject(WHITE_BRUSH));
    dc->state.font = static_cast<HFONT>(stockObject(SYSTEM_FONT));
    dc->state.palette = static_cast<HPALETTE>(stockObject(DEFAULT_PALETTE));
    if (kind == DcKind::Memory)
        dc->state.bitmap = defaultBitmap();
    return dc;
}

std::size_t liveDcCount()
{
    return table().size();
}

// MM_TEXT is a pure shift between origins. Other modes scale the offset from the window origin by
// viewport extent over window extent. Example: window extent cx 2, viewport extent cx 1, both
// origins 0, x = 5 gives scale(5, 1, 2) = 3.
POINT toDevice(const DcState& s, POINT p)
{
    if (s.mapMode == MM_TEXT)
        return { p.x - s.windowOrigin.x + s.viewportOrigin.x, p.y - s.windowOrigin.y + s.viewportOrigin.y };
    return { scale(p.x - s.windowOrigin.x, s.viewportExtent.cx, s.windowExtent.cx) + s.viewportOrigin.x,
        scale(p.y - s.windowOrigin.y, s.viewportExtent.cy, s.windowExtent.cy) + s.viewportOrigin.y };
}

// The inverse of toDevice. The extents swap roles, and the rounding of scale can make a round trip
// land one unit off.
POINT toLogical(const DcState& s, POINT p)
{
    if (s.mapMode == MM_TEXT)
        return { p.x - s.viewportOrigin.x + s.windowOrigin.x, p.y - s.viewportOrigin.y + s.windowOrigin.y };
    return { scale(p.x - s.viewportOrigin.x, s.windowExtent.cx, s.viewportExtent.cx) + s.windowOrigin.x,
        scale(p.y - s.viewportOrigin.y, s.windowExtent.cy, s.viewportExtent.cy) + s.windowOrigin.y };
}

// Both corners are mapped and then sorted. Example: with only the y extents of opposite sign, top
// 0 and bottom 10 map to 0 and -10, which become top -10 and bottom 0.
RECT toDeviceRect(const DcState& state, const RECT& logical)
{
    const POINT a = toDevice(state, { logical.left, logical.top });
    const POINT b = toDevice(state, { logical.right, logical.bottom });
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) };
}

// The absolute value keeps a width positive when the mapping mirrors x.
int toDeviceWidth(const DcState& s, int width)
{
    if (s.mapMode == MM_TEXT)
        return width;
    return std::abs(scale(width, s.viewportExtent.cx, s.windowExtent.cx));
}

// Whether the window system's lock is taken is known only as the program runs.
DrawingLock::DrawingLock() NO_THREAD_SAFETY_ANALYSIS
{
    // The system lock is always taken before the object lock, in the order the header requires.
    // m_system records whether it was taken, so the destructor unlocks exactly what the
    // constructor locked, even if a provider is registered in between.
    if (WindowSurfaces* surfaces = windowSurfaces()) {
        m_system = &surfaces->lock();
        m_system->lock();
    }
    objectLock().lock();
}

DrawingLock::~DrawingLock() NO_THREAD_SAFETY_ANALYSIS
{
    objectLock().unlock();
    if (m_system)
        m_system->unlock();
}

// A window's area comes from the provider's target, and it is empty when there is no provider or
// no target. A memory device context's area is its bitmap's size, or empty without one. A
// printer's area is always empty.
RECT deviceArea(const DeviceContext& dc)
{
    switch (dc.kind) {
    case DcKind::Window: {
        WindowTarget target;
        WindowSurfaces* surfaces = windowSurfaces();
        if (!surfaces || !surfaces->target(dc.window, dc.wholeWindow, target))
            return {};
        return { 0, 0, target.size.cx, target.size.cy };
    }
    case DcKind::Memory:
        if (const BitmapObject* bitmap = findBitmap(dc.state.bitmap))
            return { 0, 0, bitmap->pixels.width(), bitmap->pixels.height() };
        return {};
    case DcKind::Printer:
        return {};
    }
    return {};
}

// The window's visible region arrives in surface coordinates. Shifting it by minus the target
// origin puts it in device coordinates, where it is then cut to the device context's area. The
// limit and the program's clip, both already in device coordinates, narrow it further.
Region effectiveClip(const DeviceContext& dc) REQUIRES(objectLock())
{
    Region clip;
    if (dc.kind == DcKind::Window) {
        WindowTarget target;
        WindowSurfaces* surfaces = windowSurfaces();
        if (surfaces && surfaces->target(dc.window, dc.wholeWindow, target)) {
            clip = target.visible;
            clip.offset(-target.origin.x, -target.origin.y);
            clip.intersect(RECT { 0, 0, target.size.cx, target.size.cy });
        }
    } else {
        clip.set(deviceArea(dc));
    }
    if (dc.limit)
        clip.intersect(*dc.limit);
    if (dc.state.clip)
        clip.intersect(*dc.state.clip);
    return clip;
}

// Gives an invalid canvas for an information context, for a printer, or when no surface or bitmap
// can be found. A window canvas holds a shared reference to the surface, so the surface outlives
// any change to the window while the call draws. A memory canvas keeps origin 0, so device and
// surface coordinates coincide. With `clipped` false, a window canvas starts from the whole
// surface instead of the visible region, and the limit and program clip are skipped.
Canvas Canvas::of(const DeviceContext& dc, bool clipped)
{
    Canvas canvas;
    if (dc.informationOnly)
        return canvas;
    switch (dc.kind) {
    case DcKind::Window: {
        WindowTarget target;
        WindowSurfaces* surfaces = windowSurfaces();
        if (!surfaces || !surfaces->target(dc.window, dc.wholeWindow, target) || !target.surface)
            return canvas;
        canvas.m_surface = target.surface;
        canvas.m_topLevel = target.topLevel;
        canvas.m_pixels = target.surface.get();
        canvas.m_origin = target.origin;
        canvas.m_clip = clipped ? std::move(target.visible)
                                : Region(RECT { 0, 0, target.surface->width(), target.surface->height() });
        break;
    }
    case DcKind::Memory: {
        BitmapObject* bitmap = findBitmap(dc.state.bitmap);
        if (!bitmap)
            return canvas;
        if (bitmap->pixels.bitsPixel() == 32) {
            canvas.m_pixels = &bitmap->pixels;
        } else {
            std::optional<Pixmap> copy = bitmap->pixels.converted(bitmap->pixels.width(), bitmap->pixels.height(), 32);
            if (!copy)
                return canvas;
            canvas.m_converted = std::make_unique<Pixmap>(std::move(*copy));
            canvas.m_pixels = canvas.m_converted.get();
            // A canvas for reading leaves the bitmap as it was.
            if (!bitmap->stock && clipped)
                canvas.m_writeBack = bitmap;
        }
        canvas.m_clip.set({ 0, 0, bitmap->pixels.width(), bitmap->pixels.height() });
        break;
    }
    case DcKind::Printer:
        return canvas;
    }
    if (clipped) {
        // A region of device coordinates moved onto the surface; the
        // usual one rectangle without a copy, as every drawing call
        // clips this way.
        const POINT o = canvas.m_origin;
        const auto clipTo = [&](const Region& region) {
            if (region.rects().size() == 1) {
                const RECT& r = region.rects().front();
                canvas.m_clip.intersect(RECT { r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y });
                return;
            }
            Region moved = region;
            moved.offset(o.x, o.y);
            canvas.m_clip.intersect(moved);
        };
        if (dc.limit)
            clipTo(*dc.limit);
        if (dc.state.clip)
            clipTo(*dc.state.clip);
    }
    // The clip never reaches past the pixels. Its bounds are cached for changed() and for the
    // drawing calls that size their masks.
    canvas.m_clip.intersect(RECT { 0, 0, canvas.width(), canvas.height() });
    canvas.m_bounds = canvas.m_clip.bounds();
    return canvas;
}

// Narrows the clip and recomputes the cached bounds, so both stay consistent.
void Canvas::limit(const RECT& rect)
{
    m_clip.intersect(rect);
    m_bounds = m_clip.bounds();
}

// The area is first cut to the clip bounds, and anything empty after the cut is ignored. A
// non-empty area is merged into the running union. m_changed counts as empty while right <= left.
// Example: bounds {0,0,100,100} and area {90,90,120,120} record {90,90,100,100}.
void Canvas::changed(const RECT& area) const
{
    const RECT r { std::max(area.left, m_bounds.left), std::max(area.top, m_bounds.top),
        std::min(area.right, m_bounds.right), std::min(area.bottom, m_bounds.bottom) };
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    if (m_changed.right <= m_changed.left) {
        m_changed = r;
        return;
    }
    m_changed = { std::min(m_changed.left, r.left), std::min(m_changed.top, r.top),
        std::max(m_changed.right, r.right), std::max(m_changed.bottom, r.bottom) };
}

// Reports the union of changed areas to the window system for a top-level window only. A converted
// copy is converted back to the bitmap's own size and depth. If that conversion fails, the bitmap
// keeps its old pixels.
Canvas::~Canvas()
{
    if (m_topLevel && m_changed.right > m_changed.left) {
        if (WindowSurfaces* surfaces = windowSurfaces())
            surfaces->changed(m_topLevel, m_changed);
    }
    if (m_writeBack && m_converted) {
        const Pixmap& target = m_writeBack->pixels;
        if (std::optional<Pixmap> back = m_converted->converted(target.width(), target.height(), target.bitsPixel()))
            m_writeBack->pixels = std::move(*back);
    }
}

}
