// What the drawing calls share: finding the device context with both
// locks held, the canvas, the paints of the selected pen and brush, and
// the device's capabilities.
#pragma once

#include "gdi/DeviceContext.h"
#include "gdi/Raster.h"

#include <windows.h>

namespace winapi::gdi {

int displayCaps(int index);
int printerCaps(int index);
int deviceTechnology(const DeviceContext& dc);

// Runs f(dc, canvas) with the drawing locks held; `failure` for a handle
// that is no device context.
template<typename Result, typename F>
Result withDrawing(HDC handle, Result failure, F&& f)
{
    DrawingLock lock;
    DeviceContext* dc = findDc(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return failure;
    }
    Canvas canvas = Canvas::of(*dc);
    return f(*dc, canvas);
}

// Runs f(dc) with the drawing locks held, for calls that read the
// device's area or visible region but draw nothing.
template<typename Result, typename F>
Result withLockedDc(HDC handle, Result failure, F&& f)
{
    DrawingLock lock;
    DeviceContext* dc = findDc(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return failure;
    }
    return f(*dc);
}

// The selected pen as a stroke and its paints: the pen's colour, and a
// styled pen's gaps in the background colour when the mode is opaque.
struct PenPaints {
    Stroke stroke;
    Paint pen;
    Paint gap;
    bool insideFrame { false };
};
PenPaints penPaints(const DeviceContext& dc) REQUIRES(objectLock());

// The selected brush's paint (or that of another brush).
Paint selectedBrushPaint(const DeviceContext& dc, const Canvas& canvas) REQUIRES(objectLock());
// A brush handle as FillRect takes it: a brush, or a system colour index
// plus one.
const BrushObject* brushForFill(HBRUSH brush) REQUIRES(objectLock());

// A path in device coordinates moved onto the canvas.
std::vector<PointF> onCanvas(const Canvas& canvas, std::span<const POINT> devicePoints);

// Strokes a path with the selected pen.
void strokeWithPen(const DeviceContext& dc, const Canvas& canvas, std::span<const PointF> path, bool closed);
// Fills the polygons with the selected brush and strokes their outlines
// with the pen; no pixel gets both.
void drawShape(const DeviceContext& dc, const Canvas& canvas, std::span<const std::vector<PointF>> polygons,
    bool stroked);

}
