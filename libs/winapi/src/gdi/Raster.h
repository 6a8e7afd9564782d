// The software rasteriser: what a pen or a brush puts on a 32-bit canvas.
// Shapes come here in surface coordinates: spans to fill, paths to
// stroke. A paint combines its colour (solid, hatched or a pattern laid
// from the brush origin) with the pixel beneath through the binary raster
// operation; every pixel a primitive touches is combined exactly once.
// Clipping is done per span against the canvas's clip rectangles.
#pragma once

#include "gdi/DeviceContext.h"

#include <cstdint>
#include <span>
#include <vector>

namespace winapi::gdi {

struct Paint {
    enum class Kind { None, Solid, Hatch, Pattern };
    Kind kind { Kind::Solid };
    std::uint32_t colour { 0 };     // pixel form
    std::uint32_t background { 0 }; // a hatch's gaps, when opaque
    bool opaque { true };
    int hatch { 0 };
    // A pattern's pixels, repeated from the origin.
    std::vector<std::uint32_t> pattern;
    int patternWidth { 0 };
    int patternHeight { 0 };
    POINT origin {}; // the brush origin, surface coordinates
    int rop2 { R2_COPYPEN };

    bool draws() const { return kind != Kind::None && rop2 != R2_NOP; }
    // The source colour at a surface point, and whether the point is painted.
    bool sourceAt(int x, int y, std::uint32_t& colour) const;
};

// The paint of a brush (a missing brush paints nothing).
Paint brushPaint(const BrushObject* brush, const DcState& state, POINT canvasOrigin) REQUIRES(objectLock());
Paint solidPaint(std::uint32_t pixel, int rop2 = R2_COPYPEN);
// The result of a binary raster operation.
std::uint32_t applyRop2(int rop2, std::uint32_t pen, std::uint32_t destination);

// One row's runs of covered pixels: [x0, x1) each.
struct Span {
    int y;
    int x0;
    int x1;
};

void fillRect(const Canvas& canvas, RECT rect, const Paint& paint);
void fillSpans(const Canvas& canvas, std::span<const Span> spans, const Paint& paint);

// A set of covered pixels over a bounding box, so that strokes that cross
// themselves combine each pixel once. Values: 0 none, 1 the pen, 2 a gap
// of a styled pen (drawn in the background colour when opaque).
class Mask {
public:
    explicit Mask(const RECT& bounds);
    const RECT& bounds() const { return m_bounds; }
    void set(int x, int y, std::uint8_t value);
    std::uint8_t at(int x, int y) const;
    // The covered runs of one value.
    std::vector<Span> spans(std::uint8_t value) const;

private:
    RECT m_bounds;
    int m_width;
    std::vector<std::uint8_t> m_cells;
};

// How a pen strokes.
struct Stroke {
    int width { 1 };  // device pixels; 1 is cosmetic
    int style { PS_SOLID };
};

struct PointF {
    double x;
    double y;
};

// Strokes a path of points (surface coordinates) into the mask: lines
// between consecutive points without each line's last pixel, a closed
// path back to its start. `dashPhase` carries a styled pen's pattern
// along a polyline and is updated.
void strokePath(Mask& mask, std::span<const PointF> path, bool closed, const Stroke& stroke, int& dashPhase);
// The pixels whose centres lie inside the polygons, by the fill mode.
std::vector<Span> polygonSpans(std::span<const std::vector<PointF>> polygons, int fillMode, const RECT& limit);

// Curves flattened to points.
void appendBezier(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3);
// The points of an elliptic arc from angle `start` sweeping `sweep`
// radians (counterclockwise on the screen when positive), first and last
// included.
void appendArc(std::vector<PointF>& out, PointF centre, double rx, double ry, double start, double sweep);

}
