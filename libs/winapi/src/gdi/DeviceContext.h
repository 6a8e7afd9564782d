// Device contexts inside the layer: their records on a generation-counted
// handle table (guarded by the drawing-object lock), their state with the
// stack that SaveDC and RestoreDC keep, the coordinate mapping, and how a
// drawing call finds its pixels. A memory device context draws into its
// selected bitmap; the device context of a window draws into the surface
// of the window's top-level window, which the window system hands out
// through the provider it registers; a printer-like device has no pixels.
#pragma once

#include "gdi/GdiObjects.h"
#include "gdi/Region.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace winapi::gdi {

enum class DcKind {
    Window,  // a window's client area or whole window (the screen's is the desktop window's)
    Memory,  // CreateCompatibleDC
    Printer, // CreateDCA or CreateICA with the printer driver: no pixels
};

// Everything SaveDC saves.
struct DcState {
    HPEN pen { nullptr };
    HBRUSH brush { nullptr };
    HFONT font { nullptr };
    HBITMAP bitmap { nullptr }; // memory device contexts only
    HPALETTE palette { nullptr };
    COLORREF textColour { RGB(0, 0, 0) };
    COLORREF backgroundColour { RGB(255, 255, 255) };
    COLORREF dcBrushColour { RGB(255, 255, 255) };
    COLORREF dcPenColour { RGB(0, 0, 0) };
    int backgroundMode { OPAQUE };
    int rop2 { R2_COPYPEN };
    UINT textAlign { TA_LEFT | TA_TOP | TA_NOUPDATECP };
    int arcDirection { AD_COUNTERCLOCKWISE };
    int polyFillMode { ALTERNATE };
    int stretchMode { BLACKONWHITE };
    int mapMode { MM_TEXT };
    POINT windowOrigin {};
    POINT viewportOrigin {};
    SIZE windowExtent { 1, 1 };
    SIZE viewportExtent { 1, 1 };
    POINT position {};
    POINT brushOrigin {};
    // The program's clip region in device coordinates; none: no clipping.
    std::optional<Region> clip;
};

struct DeviceContext {
    DcKind kind { DcKind::Memory };
    // Window device contexts: the window, and whether the origin is the
    // window's corner (GetWindowDC) rather than its client area's.
    HWND window { nullptr };
    bool wholeWindow { false };
    // A limit set when the device context was made (painting's update
    // area), in device coordinates; none: no limit.
    std::optional<Region> limit;
    // An information context only answers questions.
    bool informationOnly { false };
    DcState state;
    std::vector<DcState> saved;
};

// Where a window device context draws, as the window system tells it: the
// surface of the top-level window (null when the window is gone), the
// position of the device context's origin on that surface, and the part
// of the surface it may change (the window's visible area).
struct WindowTarget {
    HWND topLevel { nullptr }; // the window whose surface it is
    std::shared_ptr<Pixmap> surface;
    POINT origin {};
    Region visible;
    // The size of the device context's area (client or whole window).
    SIZE size {};
};

// Implemented by the window system. Both calls run with lock() held.
class WindowSurfaces {
public:
    virtual ~WindowSurfaces() = default;
    // The window system's lock: taken before the drawing-object lock by
    // every drawing call, so that surfaces and window geometry stay put.
    virtual core::Mutex& lock() = 0;
    virtual bool target(HWND window, bool wholeWindow, WindowTarget& target) = 0;
    // Drawing changed an area (surface coordinates) of a top-level
    // window's surface.
    virtual void changed(HWND topLevel, const RECT& area) = 0;
};
void setWindowSurfaces(WindowSurfaces* surfaces);
WindowSurfaces* windowSurfaces();

// ---- The table (drawing-object lock held) -------------------------------
DeviceContext* findDc(const void* handle) REQUIRES(objectLock());
HDC insertDc(std::unique_ptr<DeviceContext> dc) REQUIRES(objectLock());
// Deselects everything the device context holds and frees its record.
bool removeDc(HDC handle) REQUIRES(objectLock());
// Counts the objects a state holds as selected (SaveDC keeps them too).
void retainState(const DcState& state) REQUIRES(objectLock());
void releaseState(const DcState& state) REQUIRES(objectLock());
// A new device context with the platform's default selections.
std::unique_ptr<DeviceContext> newDc(DcKind kind) REQUIRES(objectLock());
std::size_t liveDcCount() REQUIRES(objectLock());

// ---- Coordinates --------------------------------------------------------
POINT toDevice(const DcState& state, POINT logical);
POINT toLogical(const DcState& state, POINT device);
// A logical rectangle in device coordinates, with left < right and top <
// bottom whatever the mapping mirrors.
RECT toDeviceRect(const DcState& state, const RECT& logical);
// A logical width in device pixels along x (pens' widths).
int toDeviceWidth(const DcState& state, int width);

// Both locks in their order: the window system's (when it is registered)
// and then the drawing-object lock.
class SCOPED_CAPABILITY DrawingLock {
public:
    DrawingLock() ACQUIRE(objectLock());
    ~DrawingLock() RELEASE();
    DrawingLock(const DrawingLock&) = delete;
    DrawingLock& operator=(const DrawingLock&) = delete;

private:
    core::Mutex* m_system { nullptr };
};

// The pixels a drawing call changes: a 32-bit surface and the region of
// it the call may touch, in the surface's coordinates. For a memory device
// context whose bitmap is not 32-bit, the canvas works on a 32-bit copy
// that is written back when it goes.
class Canvas {
public:
    // An empty canvas: nothing drawn, nothing read.
    Canvas() = default;
    ~Canvas();
    Canvas(Canvas&&) = default;
    Canvas& operator=(Canvas&&) = delete;
    Canvas(const Canvas&) = delete;

    bool valid() const { return m_pixels != nullptr; }
    std::uint32_t* row(int y) const { return m_pixels->row32(y); }
    int width() const { return m_pixels ? m_pixels->width() : 0; }
    int height() const { return m_pixels ? m_pixels->height() : 0; }
    // Device coordinates plus origin give surface coordinates.
    POINT origin() const { return m_origin; }
    const Region& clip() const { return m_clip; }
    RECT clipBounds() const { return m_bounds; }
    // Where the call may draw, limited further (surface coordinates).
    void limit(const RECT& rect);
    // Records that pixels of an area changed (surface coordinates): a
    // window's surface tells its display when the canvas goes.
    void changed(const RECT& area) const;

    // A canvas for drawing through the device context; `clipped` false
    // gives the whole surface (reading for blits).
    static Canvas of(const DeviceContext& dc, bool clipped = true) REQUIRES(objectLock());

private:
    Pixmap* m_pixels { nullptr };
    std::shared_ptr<Pixmap> m_surface;          // keeps a window's surface alive
    std::unique_ptr<Pixmap> m_converted;        // a 32-bit copy of another depth
    BitmapObject* m_writeBack { nullptr };      // where the copy goes back
    POINT m_origin {};
    Region m_clip;
    RECT m_bounds {};
    HWND m_topLevel { nullptr };
    mutable RECT m_changed {};
};

// The device context's area in device coordinates and whether it has
// pixels: a window's client or window size, a bitmap's size.
RECT deviceArea(const DeviceContext& dc) REQUIRES(objectLock());
// The clip as GetClipBox sees it: the device area, the limit and the
// program's clip, in device coordinates.
Region effectiveClip(const DeviceContext& dc);

// Colours between COLORREF (0x00BBGGRR) and surface pixels (0x00RRGGBB).
inline std::uint32_t toPixel(COLORREF colour)
{
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}
inline COLORREF toColour(std::uint32_t pixel)
{
    return (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
}

}
