// Lines, curves, shapes and pixels, and the rectangle calls of USER32
// that fill with a brush. Shapes follow the platform's pixel rules: a
// figure covers its bounding box without the right and bottom edges, the
// pen is centred on the outline (inside it for PS_INSIDEFRAME), a null
// pen leaves the fill one pixel short on the right and bottom, and a line
// leaves out its last pixel.
#include "gdi/DcCalls.h"

#include "core/Faults.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

using namespace winapi;
using namespace winapi::gdi;

namespace {

constexpr double pi = 3.14159265358979323846;

// Returns the integer box that covers all points, widened by `margin` on each side. Right and
// bottom are exclusive, hence the extra 1. Values are clamped to ±1e9 before the cast. Example:
// points (2.5, 3) and (7, 8.2) with margin 1 give {1, 2, 9, 11}. The callers never pass an empty
// span.
RECT boundsOf(std::span<const PointF> points, int margin)
{
    double left = 1e18;
    double top = 1e18;
    double right = -1e18;
    double bottom = -1e18;
    for (const PointF& p : points) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    const auto clampToInt = [](double v) { return static_cast<LONG>(std::clamp(v, -1e9, 1e9)); };
    return { clampToInt(std::floor(left)) - margin, clampToInt(std::floor(top)) - margin,
        clampToInt(std::ceil(right)) + margin + 1, clampToInt(std::ceil(bottom)) + margin + 1 };
}

// When the rectangles do not meet, the result collapses to zero width or height rather than an
// inverted box.
RECT overlap(const RECT& a, const RECT& b)
{
    RECT r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom) };
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Whether the mapping mirrors exactly one axis, which turns the sense of
// arcs around on the device.
bool mirrorsOneAxis(const DcState& s)
{
    // Example: only the viewport's cy is negative, so y mirrors and x does not, and the result is
    // true. When both axes mirror, the map is a half turn, which keeps the sense of arcs, and the
    // result is false.
    const bool x = (s.viewportExtent.cx < 0) != (s.windowExtent.cx < 0);
    const bool y = (s.viewportExtent.cy < 0) != (s.windowExtent.cy < 0);
    return x != y;
}

// Centre and radii are in device pixels; radii may be fractional.
struct EllipseShape {
    PointF centre;
    double rx;
    double ry;
};

// The ellipse a bounding box (device coordinates, normalised) holds: the
// outline runs through the box's pixels, the right and bottom edges left out.
EllipseShape ellipseOf(const RECT& box)
{
    // Example: box {0,0,10,6} gives centre (4.5, 2.5), rx 4.5 and ry 2.5, so the outline spans
    // pixel columns 0 to 9 and rows 0 to 5. A box one pixel wide gives a zero radius.
    return { { (box.left + box.right - 1) / 2.0, (box.top + box.bottom - 1) / 2.0 },
        std::max(0.0, (box.right - box.left - 1) / 2.0), std::max(0.0, (box.bottom - box.top - 1) / 2.0) };
}

// The angle (counterclockwise on the screen) of the ellipse's point on
// the ray from its centre towards a point.
double angleTowards(const EllipseShape& e, POINT p)
{
    // dy is negated because device y grows downwards. Dividing by the radii yields the ellipse's
    // parametric angle rather than the geometric one. A zero radius is not divided by.
    const double dx = p.x - e.centre.x;
    const double dy = e.centre.y - p.y;
    return std::atan2(e.ry > 0 ? dy / e.ry : dy, e.rx > 0 ? dx / e.rx : dx);
}

// The sweep from one angle to another in the arc direction; equal angles
// make a whole ellipse.
double sweepBetween(double start, double end, bool counterclockwise)
{
    // The magnitude is brought into (0, 2π], and the sign gives the direction. Example: start 0,
    // end π/2, clockwise: -π/2 becomes 3π/2, and the result is -3π/2.
    double sweep = counterclockwise ? end - start : start - end;
    while (sweep <= 1e-9)
        sweep += 2 * pi;
    while (sweep > 2 * pi + 1e-9)
        sweep -= 2 * pi;
    return counterclockwise ? sweep : -sweep;
}

// The box of a shape with the pen inside the frame: shrunk by half the pen.
RECT frameBox(const DeviceContext& dc, RECT box) REQUIRES(objectLock())
{
    // Shrinking the box lets a pen centred on the outline keep within the box the program gave.
    // Example: width 5 insets 2 on each side. Width 4 insets 2 at left and top but 1 at right and
    // bottom.
    const PenPaints pen = penPaints(dc);
    if (pen.insideFrame && pen.stroke.width > 1) {
        const int inset = pen.stroke.width / 2;
        box = { box.left + inset, box.top + inset, box.right - (pen.stroke.width - 1 - inset),
            box.bottom - (pen.stroke.width - 1 - inset) };
    }
    return box;
}

// The logical box is normalised into device coordinates and then shrunk for an inside-frame pen.
RECT deviceBox(const DeviceContext& dc, int left, int top, int right, int bottom) REQUIRES(objectLock())
{
    return frameBox(dc, toDeviceRect(dc.state, RECT { left, top, right, bottom }));
}

// Shifts a path from device to surface coordinates by the canvas origin.
std::vector<PointF> moved(const Canvas& canvas, std::vector<PointF> path)
{
    for (PointF& p : path) {
        p.x += canvas.origin().x;
        p.y += canvas.origin().y;
    }
    return path;
}

enum class ArcShape { Open, Chord, Pie };

// `box` is already in device coordinates, but the start and end points are logical and are mapped
// here. The arc direction flips when the mapping mirrors one axis, so the arc keeps its sense in
// logical space. A pie adds the centre. A chord and a pie are closed later by drawShape, which
// joins the last point to the first.
std::vector<PointF> arcPath(const DeviceContext& dc, const RECT& box, POINT start, POINT end, ArcShape shape)
{
    const EllipseShape e = ellipseOf(box);
    const POINT s = toDevice(dc.state, start);
    const POINT t = toDevice(dc.state, end);
    const bool counterclockwise = (dc.state.arcDirection == AD_COUNTERCLOCKWISE) != mirrorsOneAxis(dc.state);
    const double from = angleTowards(e, s);
    const double sweep = sweepBetween(from, angleTowards(e, t), counterclockwise);
    std::vector<PointF> path;
    appendArc(path, e.centre, e.rx, e.ry, from, sweep);
    if (shape == ArcShape::Pie)
        path.push_back(e.centre);
    return path;
}

// An open arc is stroked only. A chord or pie becomes one closed polygon that is filled and
// outlined.
BOOL drawArcShape(HDC handle, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2, ArcShape shape)
{
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const RECT box = deviceBox(dc, left, top, right, bottom);
        const std::vector<PointF> path = moved(canvas, arcPath(dc, box, { x1, y1 }, { x2, y2 }, shape));
        if (shape == ArcShape::Open) {
            strokeWithPen(dc, canvas, path, false);
        } else {
            const std::vector<PointF> polygons[] = { path };
            drawShape(dc, canvas, polygons, true);
        }
        return TRUE;
    });
}

std::vector<POINT> toDevicePoints(const DcState& state, const POINT* points, std::size_t count)
{
    std::vector<POINT> device(count);
    for (std::size_t i = 0; i < count; ++i)
        device[i] = toDevice(state, points[i]);
    return device;
}

// Flattens Bezier curves given in device coordinates: the start point,
// then three points a curve.
std::vector<POINT> flattenBeziers(POINT start, std::span<const POINT> rest)
{
    std::vector<PointF> path { { static_cast<double>(start.x), static_cast<double>(start.y) } };
    const auto f = [](POINT p) { return PointF { static_cast<double>(p.x), static_cast<double>(p.y) }; };
    for (std::size_t i = 0; i + 2 < rest.size(); i += 3)
        appendBezier(path, path.back(), f(rest[i]), f(rest[i + 1]), f(rest[i + 2]));
    std::vector<POINT> result;
    result.reserve(path.size());
    for (const PointF& p : path)
        result.push_back({ static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y)) });
    return result;
}

// FillRect and FrameRect: the brush's pattern copied whatever the raster
// operation, over a rectangle moved onto the canvas.
template<typename F>
int withBrushRect(HDC handle, const RECT* rect, HBRUSH brush, F&& f)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return withDrawing(handle, 0, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const BrushObject* found = brushForFill(brush);
        if (!found) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        Paint paint = brushPaint(found, dc.state, canvas.origin());
        paint.rop2 = R2_COPYPEN;
        const RECT b = toDeviceRect(dc.state, *rect);
        const POINT o = canvas.origin();
        f(canvas, RECT { b.left + o.x, b.top + o.y, b.right + o.x, b.bottom + o.y }, paint);
        return 1;
    });
}

BOOL invalidCount()
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

}

namespace winapi::gdi {

// A missing pen is treated as PS_NULL with width 0. Its stroke width still comes out as 1 device
// pixel, since the width is never below 1.
PenPaints penPaints(const DeviceContext& dc)
{
    PenPaints paints;
    const PenObject* pen = findPen(dc.state.pen);
    const LOGPEN logPen = pen ? pen->logPen : LOGPEN { PS_NULL, { 0, 0 }, 0 };
    const int style = static_cast<int>(logPen.lopnStyle & PS_STYLE_MASK);
    // Only the stock DC_PEN itself takes its colour from the device context; any other pen uses
    // its own colour.
    const COLORREF colour = pen && pen->stock && pen == findPen(stockObject(DC_PEN)) ? dc.state.dcPenColour
                                                                                      : logPen.lopnColor;
    paints.stroke.width = std::max(1, toDeviceWidth(dc.state, static_cast<int>(logPen.lopnWidth.x)));
    // Wide pens draw solid whatever their style; only cosmetic pens dash.
    paints.stroke.style = style == PS_NULL ? PS_NULL
        : (paints.stroke.width > 1 || style == PS_INSIDEFRAME || style > PS_DASHDOTDOT) ? PS_SOLID
                                                                                        : style;
    paints.insideFrame = style == PS_INSIDEFRAME;
    paints.pen = solidPaint(toPixel(colour), dc.state.rop2);
    if (style == PS_NULL)
        paints.pen.kind = Paint::Kind::None;
    // The gap paint survives only in opaque mode and only when the style is still dashed after the
    // width rule.
    paints.gap = solidPaint(toPixel(dc.state.backgroundColour), dc.state.rop2);
    if (dc.state.backgroundMode != OPAQUE || paints.stroke.style == PS_SOLID || paints.stroke.style == PS_NULL)
        paints.gap.kind = Paint::Kind::None;
    return paints;
}

Paint selectedBrushPaint(const DeviceContext& dc, const Canvas& canvas)
{
    return brushPaint(findBrush(dc.state.brush), dc.state, canvas.origin());
}

// Example: (HBRUSH)(COLOR_WINDOW + 1) is 6, so it finds the brush for system colour index 5.
// Values from 32 upwards are looked up as brush handles.
const BrushObject* brushForFill(HBRUSH brush)
{
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // FillRect takes a system colour index plus one in place of a brush.
    if (value > 0 && value <= 31)
        return findBrush(systemColourBrush(static_cast<int>(value) - 1));
    return findBrush(brush);
}

std::vector<PointF> onCanvas(const Canvas& canvas, std::span<const POINT> devicePoints)
{
    std::vector<PointF> path;
    path.reserve(devicePoints.size());
    for (const POINT& p : devicePoints)
        path.push_back({ static_cast<double>(p.x + canvas.origin().x), static_cast<double>(p.y + canvas.origin().y) });
    return path;
}

// The mask covers the path's bounds padded by the pen width and is cut to the clip bounds. Pixels
// marked 1 take the pen's paint, and pixels marked 2 take the background colour in the gaps. The
// dash phase starts at 0 on each call, so the pattern restarts with every call.
void strokeWithPen(const DeviceContext& dc, const Canvas& canvas, std::span<const PointF> path, bool closed)
    REQUIRES(objectLock())
{
    const PenPaints paints = penPaints(dc);
    if (!canvas.valid() || path.empty() || paints.stroke.style == PS_NULL)
        return;
    Mask mask(overlap(boundsOf(path, paints.stroke.width), canvas.clipBounds()));
    int phase = 0;
    strokePath(mask, path, closed, paints.stroke, phase);
    fillSpans(canvas, mask.spans(1), paints.pen);
    if (paints.gap.draws())
        fillSpans(canvas, mask.spans(2), paints.gap);
}

// The bounds of all polygons together size a single mask. The outlines are marked first, and the
// fill then claims only pixels still at 0, marking them 3. That order is why no pixel gets both
// paints. The fill is painted before the pen. With `stroked` false, or a null pen, no pixel is
// marked 1 and only the fill is painted. All polygons share one polygonSpans call with the device
// context's fill mode.
void drawShape(const DeviceContext& dc, const Canvas& canvas, std::span<const std::vector<PointF>> polygons,
    bool stroked) REQUIRES(objectLock())
{
    if (!canvas.valid())
        return;
    const PenPaints paints = penPaints(dc);
    const Paint fill = selectedBrushPaint(dc, canvas);
    std::vector<PointF> all;
    for (const std::vector<PointF>& polygon : polygons)
        all.insert(all.end(), polygon.begin(), polygon.end());
    if (all.empty())
        return;
    Mask mask(overlap(boundsOf(all, paints.stroke.width), canvas.clipBounds()));
    if (stroked && paints.stroke.style != PS_NULL) {
        for (const std::vector<PointF>& polygon : polygons) {
            int phase = 0;
            strokePath(mask, polygon, true, paints.stroke, phase);
        }
    }
    constexpr std::uint8_t filled = 3;
    if (fill.draws()) {
        for (const Span& s : polygonSpans(polygons, dc.state.polyFillMode, mask.bounds())) {
            for (int x = s.x0; x < s.x1; ++x) {
                if (mask.at(x, s.y) == 0)
                    mask.set(x, s.y, filled);
            }
        }
        fillSpans(canvas, mask.spans(filled), fill);
    }
    fillSpans(canvas, mask.spans(1), paints.pen);
    if (paints.gap.draws())
        fillSpans(canvas, mask.spans(2), paints.gap);
}

}

extern "C" {

// The point goes from logical to device to surface coordinates. A point outside the clip, or a
// canvas without pixels, gives CLR_INVALID and changes nothing. The colour's top byte is dropped.
// The return value is the colour actually stored, so for a monochrome memory bitmap it is black or
// white.
COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF colour)
{
    if (injectedFailure("SetPixel"))
        return CLR_INVALID;
    const COLORREF failure = CLR_INVALID;
    return withDrawing(handle, failure, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const POINT d = toDevice(dc.state, { x, y });
        const int sx = d.x + canvas.origin().x;
        const int sy = d.y + canvas.origin().y;
        if (!canvas.valid() || !canvas.clip().contains(sx, sy))
            return static_cast<COLORREF>(CLR_INVALID);
        // A monochrome bitmap holds the nearer of black and white.
        const BitmapObject* bitmap = dc.kind == DcKind::Memory ? findBitmap(dc.state.bitmap) : nullptr;
        COLORREF stored = colour & 0x00FFFFFF;
        if (bitmap && bitmap->pixels.monochrome())
            stored = isLightColour(stored) ? RGB(255, 255, 255) : RGB(0, 0, 0);
        canvas.row(sy)[sx] = toPixel(stored);
        canvas.changed({ sx, sy, sx + 1, sy + 1 });
        return stored;
    });
}

// Succeeds exactly when SetPixel does not return CLR_INVALID.
BOOL WINAPI SetPixelV(HDC handle, int x, int y, COLORREF colour)
{
    return SetPixel(handle, x, y, colour) != CLR_INVALID;
}

// Uses the same clip test as SetPixel, so a pixel outside the clip reads as CLR_INVALID. The
// surface pixel's top byte is cleared before it is turned back into a COLORREF.
COLORREF WINAPI GetPixel(HDC handle, int x, int y)
{
    if (injectedFailure("GetPixel"))
        return CLR_INVALID;
    return withDrawing(handle, static_cast<COLORREF>(CLR_INVALID), [&](DeviceContext& dc, Canvas& canvas) {
        const POINT d = toDevice(dc.state, { x, y });
        const int sx = d.x + canvas.origin().x;
        const int sy = d.y + canvas.origin().y;
        if (!canvas.valid() || !canvas.clip().contains(sx, sy))
            return static_cast<COLORREF>(CLR_INVALID);
        return toColour(canvas.row(sy)[sx] & 0x00FFFFFF);
    });
}

// Takes only the drawing-object lock, since it reads and sets the logical position and touches no
// pixels or window geometry.
BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous)
{
    if (injectedFailure("MoveToEx"))
        return FALSE;
    core::LockGuard guard(objectLock());
    DeviceContext* dc = findDc(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (previous)
        *previous = dc->state.position;
    dc->state.position = { x, y };
    return TRUE;
}

// The position moves to the end point even when the canvas has no pixels and nothing is drawn.
BOOL WINAPI LineTo(HDC handle, int x, int y)
{
    if (injectedFailure("LineTo"))
        return FALSE;
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const POINT points[] = { toDevice(dc.state, dc.state.position), toDevice(dc.state, { x, y }) };
        strokeWithPen(dc, canvas, onCanvas(canvas, points), false);
        dc.state.position = { x, y };
        return TRUE;
    });
}

// Fewer than two points fail before any lock is taken.
BOOL WINAPI Polyline(HDC handle, const POINT* points, int count)
{
    if (injectedFailure("Polyline"))
        return FALSE;
    if (!points || count < 2)
        return invalidCount();
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const std::vector<POINT> device = toDevicePoints(dc.state, points, static_cast<std::size_t>(count));
        strokeWithPen(dc, canvas, onCanvas(canvas, device), false);
        return TRUE;
    });
}

// The current position becomes the first point. A count of 0 succeeds without drawing or moving
// the position. The new position is the last point as given, in logical coordinates.
BOOL WINAPI PolylineTo(HDC handle, const POINT* points, DWORD count)
{
    if (injectedFailure("PolylineTo"))
        return FALSE;
    if (!points && count > 0)
        return invalidCount();
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        if (count == 0)
            return TRUE;
        std::vector<POINT> device { toDevice(dc.state, dc.state.position) };
        for (DWORD i = 0; i < count; ++i)
            device.push_back(toDevice(dc.state, points[i]));
        strokeWithPen(dc, canvas, onCanvas(canvas, device), false);
        dc.state.position = points[count - 1];
        return TRUE;
    });
}

// Needs 3n + 1 points. Example: 7 points are a start point and two curves.
BOOL WINAPI PolyBezier(HDC handle, const POINT* points, DWORD count)
{
    if (injectedFailure("PolyBezier"))
        return FALSE;
    if (!points || count % 3 != 1)
        return invalidCount();
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const std::vector<POINT> device = toDevicePoints(dc.state, points, count);
        const std::vector<POINT> flat = flattenBeziers(device.front(), std::span(device).subspan(1));
        strokeWithPen(dc, canvas, onCanvas(canvas, flat), false);
        return TRUE;
    });
}

// Needs a non-zero multiple of three points. The first curve starts at the current position, and
// the last point given becomes the new position.
BOOL WINAPI PolyBezierTo(HDC handle, const POINT* points, DWORD count)
{
    if (injectedFailure("PolyBezierTo"))
        return FALSE;
    if (!points || count % 3 != 0 || count == 0)
        return invalidCount();
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const std::vector<POINT> device = toDevicePoints(dc.state, points, count);
        const std::vector<POINT> flat = flattenBeziers(toDevice(dc.state, dc.state.position), device);
        strokeWithPen(dc, canvas, onCanvas(canvas, flat), false);
        dc.state.position = points[count - 1];
        return TRUE;
    });
}

BOOL WINAPI Arc(HDC handle, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (injectedFailure("Arc"))
        return FALSE;
    return drawArcShape(handle, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcShape::Open);
}

// Putting the current position in front of the arc's points draws a line from it to the arc's
// start. The new position is the arc's last point, rounded and mapped back to logical coordinates,
// which may differ from (xEnd, yEnd).
BOOL WINAPI ArcTo(HDC handle, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (injectedFailure("ArcTo"))
        return FALSE;
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const RECT box = deviceBox(dc, left, top, right, bottom);
        std::vector<PointF> path = arcPath(dc, box, { xStart, yStart }, { xEnd, yEnd }, ArcShape::Open);
        const POINT from = toDevice(dc.state, dc.state.position);
        path.insert(path.begin(), PointF { static_cast<double>(from.x), static_cast<double>(from.y) });
        const PointF end = path.back();
        strokeWithPen(dc, canvas, moved(canvas, path), false);
        dc.state.position = toLogical(dc.state, { static_cast<LONG>(std::lround(end.x)), static_cast<LONG>(std::lround(end.y)) });
        return TRUE;
    });
}

// A radius above 0x7FFFFFFF fails, because the radius is converted to int. The radius is scaled
// along x only and used for both axes. The angles are converted from degrees to radians. As in
// ArcTo, a line joins the current position to the arc, and the arc's last point becomes the new
// position.
BOOL WINAPI AngleArc(HDC handle, int x, int y, DWORD radius, FLOAT startAngle, FLOAT sweepAngle)
{
    if (injectedFailure("AngleArc"))
        return FALSE;
    if (radius > 0x7FFFFFFF)
        return invalidCount();
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const POINT centre = toDevice(dc.state, { x, y });
        const double r = toDeviceWidth(dc.state, static_cast<int>(radius));
        const POINT from = toDevice(dc.state, dc.state.position);
        std::vector<PointF> path { { static_cast<double>(from.x), static_cast<double>(from.y) } };
        // The angles count counterclockwise in logical space.
        const double sense = mirrorsOneAxis(dc.state) ? -1.0 : 1.0;
        appendArc(path, { static_cast<double>(centre.x), static_cast<double>(centre.y) }, r, r,
            sense * startAngle * pi / 180, sense * sweepAngle * pi / 180);
        const PointF end = path.back();
        strokeWithPen(dc, canvas, moved(canvas, path), false);
        dc.state.position = toLogical(dc.state, { static_cast<LONG>(std::lround(end.x)), static_cast<LONG>(std::lround(end.y)) });
        return TRUE;
    });
}

// A box left empty after mapping and the frame inset succeeds without drawing. The corners sit on
// right - 1 and bottom - 1, so the outline runs through the last included pixels. Example: box
// {0,0,4,3} gives corners (0,0), (3,0), (3,2) and (0,2).
BOOL WINAPI Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    if (injectedFailure("Rectangle"))
        return FALSE;
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const RECT box = deviceBox(dc, left, top, right, bottom);
        if (box.right <= box.left || box.bottom <= box.top)
            return TRUE;
        const double l = box.left;
        const double t = box.top;
        const double r = box.right - 1;
        const double b = box.bottom - 1;
        const std::vector<PointF> polygons[] = { moved(canvas, { { l, t }, { r, t }, { r, b }, { l, b } }) };
        drawShape(dc, canvas, polygons, true);
        return TRUE;
    });
}

BOOL WINAPI RoundRect(HDC handle, int left, int top, int right, int bottom, int width, int height)
{
    if (injectedFailure("RoundRect"))
        return FALSE;
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const RECT box = deviceBox(dc, left, top, right, bottom);
        if (box.right <= box.left || box.bottom <= box.top)
            return TRUE;
        const RECT corner = toDeviceRect(dc.state, RECT { 0, 0, width, height });
        const double rx = std::max(0.0, (std::min<double>(corner.right - corner.left, box.right - box.left) - 1) / 2.0);
        const double ry = std::max(0.0, (std::min<double>(corner.bottom - corner.top, box.bottom - box.top) - 1) / 2.0);
        const double l = box.left + rx;
        const double t = box.top + ry;
        const double r = box.right - 1 - rx;
        const double b = box.bottom - 1 - ry;
        std::vector<PointF> path;
        appendArc(path, { r, t }, rx, ry, 0, pi / 2);
        appendArc(path, { l, t }, rx, ry, pi / 2, pi / 2);
        appendArc(path, { l, b }, rx, ry, pi, pi / 2);
        appendArc(path, { r, b }, rx, ry, 3 * pi / 2, pi / 2);
        const std::vector<PointF> polygons[] = { moved(canvas, path) };
        drawShape(dc, canvas, polygons, true);
        return TRUE;
    });
}

// A full turn ends at its starting angle, so its last point is dropped; drawShape closes the
// polygon itself.
BOOL WINAPI Ellipse(HDC handle, int left, int top, int right, int bottom)
{
    if (injectedFailure("Ellipse"))
        return FALSE;
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const RECT box = deviceBox(dc, left, top, right, bottom);
        if (box.right <= box.left || box.bottom <= box.top)
            return TRUE;
        const EllipseShape e = ellipseOf(box);
        std::vector<PointF> path;
        appendArc(path, e.centre, e.rx, e.ry, 0, 2 * pi);
        path.pop_back();
        const std::vector<PointF> polygons[] = { moved(canvas, path) };
        drawShape(dc, canvas, polygons, true);
        return TRUE;
    });
}

BOOL WINAPI Chord(HDC handle, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    if (injectedFailure("Chord"))
        return FALSE;
    return drawArcShape(handle, left, top, right, bottom, x1, y1, x2, y2, ArcShape::Chord);
}

BOOL WINAPI Pie(HDC handle, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    if (injectedFailure("Pie"))
        return FALSE;
    return drawArcShape(handle, left, top, right, bottom, x1, y1, x2, y2, ArcShape::Pie);
}

// Fewer than two points fail before any lock is taken.
BOOL WINAPI Polygon(HDC handle, const POINT* points, int count)
{
    if (injectedFailure("Polygon"))
        return FALSE;
    if (!points || count < 2)
        return invalidCount();
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const std::vector<POINT> device = toDevicePoints(dc.state, points, static_cast<std::size_t>(count));
        const std::vector<PointF> polygons[] = { onCanvas(canvas, device) };
        drawShape(dc, canvas, polygons, true);
        return TRUE;
    });
}

// Every count is checked before any lock is taken. The points are consumed one polygon after
// another.
BOOL WINAPI PolyPolygon(HDC handle, const POINT* points, const INT* counts, int polygonCount)
{
    if (injectedFailure("PolyPolygon"))
        return FALSE;
    if (!points || !counts || polygonCount < 1)
        return invalidCount();
    for (int i = 0; i < polygonCount; ++i) {
        if (counts[i] < 2)
            return invalidCount();
    }
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        std::vector<std::vector<PointF>> polygons;
        const POINT* next = points;
        for (int i = 0; i < polygonCount; ++i) {
            const std::vector<POINT> device = toDevicePoints(dc.state, next, static_cast<std::size_t>(counts[i]));
            polygons.push_back(onCanvas(canvas, device));
            next += counts[i];
        }
        drawShape(dc, canvas, polygons, true);
        return TRUE;
    });
}

// Fills the whole normalised rectangle with the brush's pattern, within the clip.
int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    if (injectedFailure("FillRect"))
        return 0;
    return withBrushRect(handle, rect, brush,
        [](const Canvas& canvas, const RECT& box, const Paint& paint) { fillRect(canvas, box, paint); });
}

int WINAPI FrameRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    if (injectedFailure("FrameRect"))
        return 0;
    return withBrushRect(handle, rect, brush, [](const Canvas& canvas, const RECT& b, const Paint& paint) {
        if (b.right <= b.left || b.bottom <= b.top)
            return;
        // One pixel wide, each side once.
        fillRect(canvas, { b.left, b.top, b.right, b.top + 1 }, paint);
        // Example: a rectangle one pixel high gets only its top row; the side spans from top + 1
        // to bottom - 1 are then empty.
        if (b.bottom - b.top > 1)
            fillRect(canvas, { b.left, b.bottom - 1, b.right, b.bottom }, paint);
        fillRect(canvas, { b.left, b.top + 1, b.left + 1, b.bottom - 1 }, paint);
        if (b.right - b.left > 1)
            fillRect(canvas, { b.right - 1, b.top + 1, b.right, b.bottom - 1 }, paint);
    });
}

// R2_NOT ignores the paint's colour, so solidPaint(0, R2_NOT) inverts every pixel of the rectangle
// within the clip.
BOOL WINAPI InvertRect(HDC handle, const RECT* rect)
{
    if (injectedFailure("InvertRect"))
        return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) {
        RECT b = toDeviceRect(dc.state, *rect);
        b = { b.left + canvas.origin().x, b.top + canvas.origin().y, b.right + canvas.origin().x,
            b.bottom + canvas.origin().y };
        fillRect(canvas, b, solidPaint(0, R2_NOT));
        return TRUE;
    });
}

}
