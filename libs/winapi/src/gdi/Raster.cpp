// The rasteriser's primitives: paints and raster operations, filling
// rectangles and spans, stroking paths with cosmetic styles or wide pens,
// filling polygons by scanline, and flattening curves.
#include "gdi/Raster.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace winapi::gdi {
namespace {

// Each hatch as an 8-by-8 bit pattern, rows top to bottom, most
// significant bit leftmost; set bits are the hatch's lines.
constexpr std::array<std::array<std::uint8_t, 8>, 6> hatches = { {
    { 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00 }, // HS_HORIZONTAL
    { 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08 }, // HS_VERTICAL
    { 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01 }, // HS_FDIAGONAL
    { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80 }, // HS_BDIAGONAL
    { 0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08 }, // HS_CROSS
    { 0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81 }, // HS_DIAGCROSS
} };

// The runs of a cosmetic styled pen, on and off in turn, in pixels.
std::span<const int> dashes(int style)
{
    // The dash, dash-dot and dash-dot-dot periods are 24 pixels and the dot period is 6. Every run
    // list starts with an "on" run.
    static constexpr int dash[] = { 18, 6 };
    static constexpr int dot[] = { 3, 3 };
    static constexpr int dashDot[] = { 9, 6, 3, 6 };
    static constexpr int dashDotDot[] = { 9, 3, 3, 3, 3, 3 };
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    // Any other style, solid and inside-frame included, gets no runs, which strokePath draws as an
    // unbroken line.
    default: return {};
    }
}

int positiveModulo(int value, int modulus)
{
    // The C++ remainder takes the sign of the dividend, so a negative result is shifted up:
    // positiveModulo(-3, 8) is 5. This keeps hatches and patterns aligned to the left of and above
    // their origin.
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

// One row's pixels [x0, x1) painted.
void paintRow(std::uint32_t* row, int y, int x0, int x1, const Paint& paint)
{
    // Solid paint has fast paths for a plain copy and for inversion; every other ROP2 code goes
    // through applyRop2 pixel by pixel.
    if (paint.kind == Paint::Kind::Solid) {
        switch (paint.rop2) {
        case R2_COPYPEN:
            std::fill(row + x0, row + x1, paint.colour);
            return;
        // Inversion ignores the paint colour. The mask keeps each pixel's fourth byte at zero, as
        // applyRop2 does.
        case R2_NOT:
            for (int x = x0; x < x1; ++x)
                row[x] = ~row[x] & 0x00FFFFFF;
            return;
        default:
            for (int x = x0; x < x1; ++x)
                row[x] = applyRop2(paint.rop2, paint.colour, row[x]);
            return;
        }
    }
    // Only a pattern with a positive size takes this path; hatches and empty paint fall through to
    // the per-pixel loop below.
    if (paint.kind == Paint::Kind::Pattern && paint.patternWidth > 0 && paint.patternHeight > 0) {
        // The pattern's row for y, walked from x0's column on: no division
        // per pixel (a scroll bar's track is a pattern).
        const std::uint32_t* source = paint.pattern.data()
            + static_cast<std::ptrdiff_t>(positiveModulo(y - paint.origin.y, paint.patternHeight)) * paint.patternWidth;
        int column = positiveModulo(x0 - paint.origin.x, paint.patternWidth);
        for (int x = x0; x < x1; ++x) {
            row[x] = paint.rop2 == R2_COPYPEN ? source[column] : applyRop2(paint.rop2, source[column], row[x]);
            // The column wraps instead of being recomputed with a modulo, so each pixel costs one
            // comparison.
            if (++column == paint.patternWidth)
                column = 0;
        }
        return;
    }
    // Where sourceAt reports no source, as in a hatch's gaps on a transparent background, the
    // pixel is left untouched.
    for (int x = x0; x < x1; ++x) {
        std::uint32_t colour;
        if (paint.sourceAt(x, y, colour))
            row[x] = applyRop2(paint.rop2, colour, row[x]);
    }
}

void paintSpan(const Canvas& canvas, int y, int x0, int x1, const Paint& paint)
{
    // The span is painted once for each clip rectangle that covers its row, cut to that
    // rectangle's horizontal extent.
    for (const RECT& clip : canvas.clip().rects()) {
        if (y < clip.top || y >= clip.bottom)
            continue;
        const int from = std::max(x0, static_cast<int>(clip.left));
        const int to = std::min(x1, static_cast<int>(clip.right));
        if (from < to)
            paintRow(canvas.row(y), y, from, to, paint);
    }
}

// A wide pen's footprint: the offsets of a disc of the pen's width.
std::vector<POINT> discOffsets(int width)
{
    // The disc is centred on the pixel for odd widths and on the corner between four pixels for
    // even widths, with a quarter pixel of slack in the radius test. Width 3 gives the full 3-by-3
    // square, since its corners lie at squared distance 2 against a limit of 2.5. Width 4 spans
    // offsets -2 to 1 and drops the four corners (4.5 > 4.25), leaving 12 offsets.
    std::vector<POINT> offsets;
    const double radius = width / 2.0;
    const double centre = width % 2 == 0 ? -0.5 : 0.0;
    const int low = -(width / 2);
    const int high = (width - 1) / 2;
    for (int dy = low; dy <= high; ++dy) {
        for (int dx = low; dx <= high; ++dx) {
            const double ex = dx - centre;
            const double ey = dy - centre;
            if (ex * ex + ey * ey <= radius * radius + 0.25)
                offsets.push_back({ dx, dy });
        }
    }
    return offsets;
}

// Calls f(x, y) for each pixel of the line from a to b, without b.
template<typename F>
void walkLine(POINT a, POINT b, F&& f)
{
    // This is Bresenham's line with an integer error, doubled to avoid halves. A zero-length line
    // plots nothing.
    const int dx = std::abs(b.x - a.x);
    const int dy = std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1;
    const int sy = a.y < b.y ? 1 : -1;
    int x = a.x;
    int y = a.y;
    if (dx >= dy) {
        int error = 2 * dy - dx;
        for (int i = 0; i < dx; ++i) {
            f(x, y);
            // A zero error steps the minor axis only when the line runs in the positive direction.
            // From (0,0) to (4,2) the pixels are (0,0), (1,1), (2,1), (3,2). The reverse line
            // gives (4,2), (3,2), (2,1), (1,1), the same pixels between the ends.
            if (error > 0 || (error == 0 && sx > 0)) {
                y += sy;
                error -= 2 * dx;
            }
            error += 2 * dy;
            x += sx;
        }
    } else {
        int error = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            f(x, y);
            if (error > 0 || (error == 0 && sy > 0)) {
                x += sx;
                error -= 2 * dy;
            }
            error += 2 * dx;
            y += sy;
        }
    }
}

POINT rounded(PointF p)
{
    // std::lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    return { static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y)) };
}

}

bool Paint::sourceAt(int x, int y, std::uint32_t& result) const
{
    switch (kind) {
    case Kind::None:
        return false;
    case Kind::Solid:
        result = colour;
        return true;
    case Kind::Hatch: {
        // The hatch repeats every 8 pixels from the brush origin. Column 0 tests the most
        // significant bit of the row.
        const int row = positiveModulo(y - origin.y, 8);
        const int column = positiveModulo(x - origin.x, 8);
        if (hatches[static_cast<std::size_t>(hatch)][static_cast<std::size_t>(row)] & (0x80 >> column)) {
            result = colour;
            return true;
        }
        // A gap in the hatch yields the background colour, which counts as a source only when the
        // paint is opaque.
        result = background;
        return opaque;
    }
    case Kind::Pattern:
        result = pattern[static_cast<std::size_t>(positiveModulo(y - origin.y, patternHeight)) * patternWidth
            + positiveModulo(x - origin.x, patternWidth)];
        return true;
    }
    return false;
}

std::uint32_t applyRop2(int rop2, std::uint32_t pen, std::uint32_t destination)
{
    // The operation's number minus one is its truth table: bit 3 for pen
    // and destination both set, bit 2 pen only, bit 1 destination only,
    // bit 0 neither.
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 15;
    std::uint32_t result = 0;
    if (table & 8)
        result |= pen & destination;
    if (table & 4)
        result |= pen & ~destination;
    if (table & 2)
        result |= ~pen & destination;
    if (table & 1)
        result |= ~pen & ~destination;
    // The fourth byte is cleared, since the inverted terms would otherwise set it.
    return result & 0x00FFFFFF;
}

Paint solidPaint(std::uint32_t pixel, int rop2)
{
    Paint paint;
    paint.kind = Paint::Kind::Solid;
    paint.colour = pixel;
    paint.rop2 = rop2;
    return paint;
}

Paint brushPaint(const BrushObject* brush, const DcState& state, POINT canvasOrigin)
{
    Paint paint;
    paint.rop2 = state.rop2;
    // The device context's brush origin is shifted by the canvas origin, so the hatch and pattern
    // lookups in sourceAt and paintRow work in canvas pixels.
    paint.origin = { state.brushOrigin.x + canvasOrigin.x, state.brushOrigin.y + canvasOrigin.y };
    // A missing brush and BS_NULL both give None paint, for which sourceAt reports no source.
    if (!brush || brush->logBrush.lbStyle == BS_NULL) {
        paint.kind = Paint::Kind::None;
        return paint;
    }
    // The stock DC brush paints in the device context's brush colour.
    const COLORREF colour = brush->stock && brush == findBrush(stockObject(DC_BRUSH))
        ? state.dcBrushColour
        : brush->logBrush.lbColor;
    switch (brush->logBrush.lbStyle) {
    case BS_HATCHED:
        paint.kind = Paint::Kind::Hatch;
        // The hatch index is capped at HS_DIAGCROSS, so it stays within the six-row hatch table.
        paint.hatch = static_cast<int>(std::min<ULONG_PTR>(brush->logBrush.lbHatch, HS_DIAGCROSS));
        paint.colour = toPixel(colour);
        paint.background = toPixel(state.backgroundColour);
        paint.opaque = state.backgroundMode == OPAQUE;
        break;
    case BS_PATTERN:
    case BS_PATTERN8X8:
        if (brush->pattern) {
            const Pixmap& p = *brush->pattern;
            paint.kind = Paint::Kind::Pattern;
            paint.patternWidth = p.width();
            paint.patternHeight = p.height();
            // The pattern is expanded into device pixels once here, so painting only indexes into
            // it.
            paint.pattern.resize(static_cast<std::size_t>(p.width()) * p.height());
            // A monochrome pattern paints its set bits in the background
            // colour and its clear bits in the text colour.
            for (int y = 0; y < p.height(); ++y) {
                for (int x = 0; x < p.width(); ++x) {
                    COLORREF c = p.pixel(x, y);
                    if (p.monochrome())
                        c = c ? state.backgroundColour : state.textColour;
                    paint.pattern[static_cast<std::size_t>(y) * p.width() + x] = toPixel(c);
                }
            }
            break;
        }
        // A pattern style without pixels paints nothing rather than failing.
        paint.kind = Paint::Kind::None;
        break;
    default:
        // Solid brushes and any other style paint the chosen colour, which is the DC brush colour
        // for the stock DC brush.
        paint.kind = Paint::Kind::Solid;
        paint.colour = toPixel(colour);
        break;
    }
    return paint;
}

void fillRect(const Canvas& canvas, RECT rect, const Paint& paint)
{
    if (!canvas.valid() || !paint.draws())
        return;
    // Each clip rectangle is intersected with the target separately and reported as changed on its
    // own.
    for (const RECT& clip : canvas.clip().rects()) {
        const int left = std::max(rect.left, clip.left);
        const int right = std::min(rect.right, clip.right);
        const int top = std::max(rect.top, clip.top);
        const int bottom = std::min(rect.bottom, clip.bottom);
        if (left >= right || top >= bottom)
            continue;
        for (int y = top; y < bottom; ++y)
            paintRow(canvas.row(y), y, left, right, paint);
        canvas.changed({ left, top, right, bottom });
    }
}

void fillSpans(const Canvas& canvas, std::span<const Span> spans, const Paint& paint)
{
    if (!canvas.valid() || !paint.draws())
        return;
    // Spans wholly outside the clip's bounding box are skipped before paintSpan clips them against
    // each rectangle.
    const RECT bounds = canvas.clipBounds();
    RECT touched { INT_MAX, INT_MAX, INT_MIN, INT_MIN };
    for (const Span& s : spans) {
        if (s.y < bounds.top || s.y >= bounds.bottom || s.x1 <= bounds.left || s.x0 >= bounds.right)
            continue;
        paintSpan(canvas, s.y, s.x0, s.x1, paint);
        // The changed area grows to cover every span drawn. Its bottom is y + 1 because each span
        // is one row high.
        touched = { std::min<LONG>(touched.left, s.x0), std::min<LONG>(touched.top, s.y),
            std::max<LONG>(touched.right, s.x1), std::max<LONG>(touched.bottom, s.y + 1) };
    }
    canvas.changed(touched);
}

Mask::Mask(const RECT& bounds)
    : m_bounds(bounds)
    , m_width(std::max(0, static_cast<int>(bounds.right - bounds.left)))
{
    const int rows = std::max(0, static_cast<int>(bounds.bottom - bounds.top));
    m_cells.assign(static_cast<std::size_t>(m_width) * rows, 0);
}

void Mask::set(int x, int y, std::uint8_t value)
{
    // Cells hold 0 when untouched, 1 for the pen and 2 for a dash gap, as strokePath writes them.
    // Points outside the bounds are dropped.
    if (x < m_bounds.left || x >= m_bounds.right || y < m_bounds.top || y >= m_bounds.bottom)
        return;
    std::uint8_t& cell = m_cells[static_cast<std::size_t>(y - m_bounds.top) * m_width + (x - m_bounds.left)];
    // The pen wins over a gap where a styled line crosses itself.
    if (cell != 1)
        cell = value;
}

std::uint8_t Mask::at(int x, int y) const
{
    if (x < m_bounds.left || x >= m_bounds.right || y < m_bounds.top || y >= m_bounds.bottom)
        return 0;
    return m_cells[static_cast<std::size_t>(y - m_bounds.top) * m_width + (x - m_bounds.left)];
}

std::vector<Span> Mask::spans(std::uint8_t value) const
{
    // Each maximal run of cells equal to value becomes a half-open span in device coordinates.
    // With bounds starting at x = 10, a run over cells 2 to 4 becomes [12, 15).
    std::vector<Span> result;
    for (int y = m_bounds.top; y < m_bounds.bottom; ++y) {
        const std::uint8_t* row = m_cells.data() + static_cast<std::size_t>(y - m_bounds.top) * m_width;
        int x = 0;
        while (x < m_width) {
            if (row[x] != value) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m_width && row[x] == value)
                ++x;
            result.push_back({ y, static_cast<int>(m_bounds.left) + start, static_cast<int>(m_bounds.left) + x });
        }
    }
    return result;
}

void strokePath(Mask& mask, std::span<const PointF> path, bool closed, const Stroke& stroke, int& dashPhase)
{
    // dashPhase is passed by reference, so a dash pattern continues across segments and across
    // successive calls that share the variable.
    if (path.empty() || stroke.style == PS_NULL)
        return;
    std::vector<POINT> points;
    points.reserve(path.size() + 1);
    // Points are rounded to pixels and consecutive duplicates are dropped, so zero-length segments
    // neither plot nor advance the dash phase.
    for (const PointF& p : path) {
        const POINT q = rounded(p);
        if (points.empty() || q.x != points.back().x || q.y != points.back().y)
            points.push_back(q);
    }
    // A closed path gets its first point again at the end, so that the closing segment is drawn.
    if (closed && points.size() > 1)
        points.push_back(points.front());

    if (stroke.width > 1) {
        // A wide pen lays its disc on every pixel of the path, ends
        // included: round caps and joins, as the platform's geometric pens.
        const std::vector<POINT> disc = discOffsets(stroke.width);
        const auto stamp = [&](int x, int y) {
            for (const POINT& d : disc)
                mask.set(x + d.x, y + d.y, 1);
        };
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            walkLine(points[i], points[i + 1], stamp);
        // walkLine leaves out each segment's end, so the last point is stamped here. A path that
        // collapses to one point still leaves one disc.
        stamp(points.back().x, points.back().y);
        return;
    }

    // Pens of width 0 or 1 come here, and a zero period means a solid line.
    const std::span<const int> runs = dashes(stroke.style);
    int period = 0;
    for (const int run : runs)
        period += run;
    const auto plot = [&](int x, int y) {
        if (period == 0) {
            mask.set(x, y, 1);
            return;
        }
        // Finds the run that holds the current phase, toggling between pen (1) and gap (2) per
        // run. With dash runs 18 and 6, phase 20 gives position 2 in the second run, a gap; phase
        // 24 wraps to 0, the pen again.
        int position = positiveModulo(dashPhase, period);
        std::uint8_t value = 1;
        for (const int run : runs) {
            if (position < run)
                break;
            position -= run;
            value = value == 1 ? 2 : 1;
        }
        mask.set(x, y, value);
        // Every plotted pixel, pen or gap, advances the phase by one.
        ++dashPhase;
    };
    if (points.size() == 1 && !closed)
        return;
    // Each segment omits its end pixel, so a shared vertex is plotted once and an open path's last
    // point is not drawn.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        walkLine(points[i], points[i + 1], plot);
}

std::vector<Span> polygonSpans(std::span<const std::vector<PointF>> polygons, int fillMode, const RECT& limit)
{
    struct Edge {
        double x0, y0, x1, y1;
        int direction;
    };
    std::vector<Edge> edges;
    double top = 1e18;
    double bottom = -1e18;
    // Edges from all polygons go into one list, so overlapping polygons combine under the fill
    // mode instead of being filled one by one.
    for (const std::vector<PointF>& polygon : polygons) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const PointF a = polygon[i];
            const PointF b = polygon[(i + 1) % polygon.size()];
            // A horizontal edge never crosses a row's centre line, so it is left out.
            if (a.y == b.y)
                continue;
            // Each edge is stored top to bottom with its original direction, +1 for downward and
            // -1 for upward, for the winding rule.
            edges.push_back(a.y < b.y ? Edge { a.x, a.y, b.x, b.y, 1 } : Edge { b.x, b.y, a.x, a.y, -1 });
            top = std::min(top, std::min(a.y, b.y));
            bottom = std::max(bottom, std::max(a.y, b.y));
        }
    }
    std::vector<Span> spans;
    if (edges.empty())
        return spans;
    // Rows are limited both to the polygons' vertical extent and to the limit rectangle.
    const int firstRow = std::max(static_cast<int>(limit.top), static_cast<int>(std::floor(top)));
    const int lastRow = std::min(static_cast<int>(limit.bottom) - 1, static_cast<int>(std::ceil(bottom)));
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int y = firstRow; y <= lastRow; ++y) {
        // Pixel centres decide: the right and bottom edges stay outside.
        const double centre = y + 0.5;
        crossings.clear();
        for (const Edge& e : edges) {
            // The half-open test [y0, y1) counts a vertex shared by two edges only once on a row
            // that passes through it.
            if (centre < e.y0 || centre >= e.y1)
                continue;
            // The edge's x is interpolated linearly at the height of the pixel centre.
            crossings.push_back({ e.x0 + (centre - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.direction });
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            // Under the alternate rule every crossing counts as one and the parity decides; under
            // the winding rule the signed sum decides.
            winding += fillMode == WINDING ? crossings[i].direction : 1;
            const bool inside = fillMode == WINDING ? winding != 0 : (winding % 2) != 0;
            if (!inside)
                continue;
            // A pixel is inside when its centre is, so a span runs from ceil(x - 0.5). A left
            // crossing at 2.5 includes pixel 2, and a right crossing at 5.5 ends the span before
            // pixel 5.
            const int x0 = std::max(static_cast<int>(limit.left), static_cast<int>(std::ceil(crossings[i].x - 0.5)));
            const int x1
                = std::min(static_cast<int>(limit.right), static_cast<int>(std::ceil(crossings[i + 1].x - 0.5)));
            if (x0 < x1) {
                // A span that touches or overlaps the previous span on the same row is merged into
                // it.
                if (!spans.empty() && spans.back().y == y && spans.back().x1 >= x0)
                    spans.back().x1 = std::max(spans.back().x1, x1);
                else
                    spans.push_back({ y, x0, x1 });
            }
        }
    }
    return spans;
}

void appendBezier(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3)
{
    // Enough steps that no chord is longer than about two pixels.
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y)
        + std::hypot(p3.x - p2.x, p3.y - p2.y);
    // The control polygon's length bounds the curve's length. A polygon of 100 pixels gives 50
    // steps, and the count is held between 4 and 4096.
    const int steps = std::clamp(static_cast<int>(length / 2), 4, 4096);
    // The loop starts at t = 1/steps, so p0 itself is not appended.
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double u = 1 - t;
        const double a = u * u * u;
        const double b = 3 * u * u * t;
        const double c = 3 * u * t * t;
        const double d = t * t * t;
        out.push_back({ a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y });
    }
}

void appendArc(std::vector<PointF>& out, PointF centre, double rx, double ry, double start, double sweep)
{
    // Sweep is in radians, as std::cos and std::sin take it. The arc length is estimated from the
    // larger radius: a half turn of radius 30 (about 94.2 pixels) gives 62 steps, held between 8
    // and 8192.
    const double length = std::abs(sweep) * std::max(std::abs(rx), std::abs(ry));
    const int steps = std::clamp(static_cast<int>(length / 1.5), 8, 8192);
    // Unlike appendBezier, the start point (i = 0) is included, so steps + 1 points are appended.
    for (int i = 0; i <= steps; ++i) {
        const double angle = start + sweep * i / steps;
        // Angles count counterclockwise on the screen, whose y grows down.
        out.push_back({ centre.x + rx * std::cos(angle), centre.y - ry * std::sin(angle) });
    }
}

}
