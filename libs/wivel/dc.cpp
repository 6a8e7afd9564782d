// Device contexts: the checked drawing and state operations of DC, the
// recorded objects and saved states kept through DCState, block transfers
// with their one tolerated failure, scaling and coordinate conversion, and
// the three ways of getting a device context.
//
// Decided here, where the platform leaves it open:
// - PaintDC and WindowDC are made from the window they draw on. A failed
//   BeginPaint, GetDC or GetWindowDC throws UnknownAPIException (operation
//   "PaintDC.this" or "WindowDC.this") before the DC part is made, and so
//   does a failed CreateCompatibleDC ("MemoryDC.this"), instead of breaking
//   the DC's precondition. Each of them records its selections in a
//   DCState of its own: a window's device context starts with the
//   platform's defaults every time, so a record kept across them (the
//   window's own dcState) would answer objects no longer selected.
// - getPixel and the read of textColour cannot give CLR_INVALID as a
//   Colour: when the platform answers it without an error code, they throw
//   UnknownAPIException.
// - A DeleteDC that fails while a MemoryDC goes is reported through
//   checkRelease ("DeleteDC", "DC.~this"), never thrown, also while another
//   exception is on its way out.
#include "dc.h"

#include "windowbase.h"

#include <algorithm>

namespace wivel {

DCException::DCException(const std::string& message)
    : WivelException(message)
{
}

// Records the number SaveDC gave in the current state, then pushes a copy of it. The current state
// keeps its selections, so each saved entry holds what was selected when its save was made.
void DCState::pushState(std::int32_t n)
{
    m_current.index = n;
    m_saved.push_back(m_current);
}

// Undoes the last k saves at once, as a negative RestoreDC does. The state saved k entries from
// the end becomes current, and it and every later entry are dropped.
void DCState::popStates(std::size_t k)
{
    // Zero is refused, so a relative restore always moves back at least one save.
    require(k > 0, "a relative restore goes back at least one state");
    requireInRange(k <= m_saved.size(), "a relative restore goes back no further than the saved states");
    // For example, with five saved states and k = 2, the position is 3: saved[3] becomes current
    // and resize(3) keeps saved[0] to saved[2].
    const std::size_t position = m_saved.size() - k;
    m_current = std::move(m_saved[position]);
    m_saved.resize(position);
}

// Restores the saved state with the absolute number n, as a positive RestoreDC does. The entry
// found and every entry saved after it are removed.
void DCState::restoreState(std::int32_t n)
{
    // Numbers are compared with the index stored by pushState. The search runs from the oldest
    // entry, so the first match is taken.
    const auto found = std::find_if(m_saved.begin(), m_saved.end(), [n](const State& s) { return s.index == n; });
    // An unknown number leaves the record as it is.
    if (found == m_saved.end())
        return;
    m_current = std::move(*found);
    // The erase starts at the found entry, because the platform drops that save together with all
    // later ones.
    m_saved.erase(found, m_saved.end());
}

namespace {

// The all-ones value that the colour calls return as CLR_INVALID. The text-alignment calls are
// compared with it as well.
constexpr DWORD invalidColour = 0xFFFFFFFF;

// Checks a coordinate conversion through checkUnknownAPI under the given call and operation names.
void checkPoints(BOOL result, const char* call, const char* operation)
{
    checkUnknownAPI(result, call, operation);
}

}

// ---- DC ------------------------------------------------------------------

DC::DC(HDC handle, DCState& state)
    : m_state(&state)
    , m_handle(handle)
{
    // Borrows the caller's state record. That record must outlive this DC, because only its
    // address is kept.
    require(handle != nullptr, "a device context has a handle");
}

// Shares ownership of the state record instead of borrowing it. m_state is set from m_sharedState,
// so m_sharedState must be initialised first; members are initialised in their declaration order.
DC::DC(HDC handle, std::shared_ptr<DCState> state)
    : m_sharedState(std::move(state))
    , m_state(m_sharedState.get())
    , m_handle(handle)
{
    require(handle != nullptr, "a device context has a handle");
    require(m_state != nullptr, "a device context has a state record");
}

// Two DCs are equal exactly when they wrap the same handle. Their state records play no part.
bool DC::equals(const Object* other) const
{
    const auto* dc = dynamic_cast<const DC*>(other);
    return dc && dc->m_handle == m_handle;
}

HDC DC::handle() const
{
    return m_handle;
}

// SaveDC answers zero on failure, and then nothing is pushed. On success, the platform's save
// number goes into the record so that restore(number) can find it.
std::int32_t DC::save()
{
    const int number = SaveDC(m_handle);
    checkUnknownAPI(number, "SaveDC", "DC.save");
    // Pushing only after the check keeps the record's stack the same depth as the platform's.
    m_state->pushState(number);
    return number;
}

// A negative number goes back that many saves, for example -1 to the last save. Zero or more names
// an absolute save from save().
void DC::restore(std::int32_t number)
{
    // The relative depth is checked before RestoreDC, so the platform is not restored further than
    // the record can follow. The cast through 64 bits keeps the negation of the smallest int32
    // from overflowing.
    if (number < 0)
        require(m_state->saved().size() >= static_cast<std::size_t>(-static_cast<std::int64_t>(number)),
            "a relative restore goes back no further than the saved states");
    // The record changes only after the platform has restored, so a refused restore leaves both
    // unchanged.
    if (!RestoreDC(m_handle, number))
        throw DCException("Tried to restore invalid DC state");
    if (number < 0)
        m_state->popStates(static_cast<std::size_t>(-static_cast<std::int64_t>(number)));
    else
        m_state->restoreState(number);
}

// Returns the raster-operation mode as a code counted from 0. For example, R2_COPYPEN (13) is
// returned as 12.
std::uint8_t DC::rop() const
{
    const int mode = GetROP2(m_handle);
    checkUnknownAPI(mode, "GetROP2", "DC.rop");
    // GetROP2 answers zero on failure, so every accepted mode is at least 1 and the subtraction
    // cannot wrap.
    return static_cast<std::uint8_t>(mode - 1);
}

std::uint8_t DC::rop(std::uint8_t code)
{
    // The reverse of the read: code 12 selects mode 13. The previous mode is returned by the
    // platform and checked only for zero.
    checkUnknownAPI(SetROP2(m_handle, code + 1), "SetROP2", "DC.rop");
    return code;
}

// Any background mode other than TRANSPARENT reads as false.
bool DC::transparent() const
{
    const int mode = GetBkMode(m_handle);
    checkUnknownAPI(mode, "GetBkMode", "DC.transparent");
    return mode == TRANSPARENT;
}

bool DC::transparent(bool on)
{
    checkUnknownAPI(SetBkMode(m_handle, on ? TRANSPARENT : OPAQUE), "SetBkMode", "DC.transparent");
    return on;
}

// The recorded font is created only on the first read after a save, a restore, or a fresh record.
// Later reads return the same shared object until a selection or restore replaces it.
std::shared_ptr<Font> DC::font()
{
    DCState::State& current = m_state->current();
    // No font is recorded yet, so the one the platform has selected is wrapped instead.
    if (!current.font) {
        HGDIOBJ selected = GetCurrentObject(m_handle, OBJ_FONT);
        checkUnknownAPI(selected, "GetCurrentObject", "DC.font");
        // The wrapper is built with false as its second argument and is kept in the current state.
        current.font = std::make_shared<Font>(static_cast<HFONT>(selected), false);
    }
    return current.font;
}

// The record is updated only after SelectObject succeeds, so a failed selection leaves the old
// font recorded.
std::shared_ptr<Font> DC::font(std::shared_ptr<Font> font)
{
    require(font != nullptr, "a font to select");
    checkUnknownAPI(SelectObject(m_handle, font->handle()), "SelectObject", "DC.font");
    m_state->current().font = font;
    return font;
}

std::shared_ptr<Pen> DC::pen()
{
    DCState::State& current = m_state->current();
    if (!current.pen) {
        HGDIOBJ selected = GetCurrentObject(m_handle, OBJ_PEN);
        checkUnknownAPI(selected, "GetCurrentObject", "DC.pen");
        current.pen = std::make_shared<Pen>(static_cast<HPEN>(selected), false);
    }
    return current.pen;
}

// Here the current state records the pen before SelectObject is called.
void DC::select(std::shared_ptr<Pen> pen)
{
    require(pen != nullptr, "a pen to select");
    // The pen's shared ownership is held by the record while it is selected.
    m_state->current().pen = pen;
    checkUnknownAPI(SelectObject(m_handle, pen->handle()), "SelectObject", "DC.select");
}

std::shared_ptr<Brush> DC::brush()
{
    DCState::State& current = m_state->current();
    if (!current.brush) {
        HGDIOBJ selected = GetCurrentObject(m_handle, OBJ_BRUSH);
        checkUnknownAPI(selected, "GetCurrentObject", "DC.brush");
        current.brush = std::make_shared<Brush>(static_cast<HBRUSH>(selected), false);
    }
    return current.brush;
}

void DC::select(std::shared_ptr<Brush> brush)
{
    require(brush != nullptr, "a brush to select");
    m_state->current().brush = brush;
    checkUnknownAPI(SelectObject(m_handle, brush->handle()), "SelectObject", "DC.select");
}

// Selecting a font goes through the font setter, so both ways share one check and one record
// update.
void DC::select(std::shared_ptr<Font> font)
{
    this->font(std::move(font));
}

// The same selection as select(pen), returning the pen so the call can be chained.
std::shared_ptr<Pen> DC::pen(std::shared_ptr<Pen> pen)
{
    select(pen);
    return pen;
}

std::shared_ptr<Brush> DC::brush(std::shared_ptr<Brush> brush)
{
    select(brush);
    return brush;
}

Colour DC::textColour(Colour colour)
{
    // SetTextColor returns the previous colour, or CLR_INVALID when it fails.
    checkDefinedAPI(SetTextColor(m_handle, colour.colorRef()) != invalidColour, "SetTextColor", "DC.textColour");
    return colour;
}

Colour DC::textColour() const
{
    const COLORREF colour = GetTextColor(m_handle);
    if (colour == invalidColour)
        throw UnknownAPIException("GetTextColor", "DC.textColour");
    return Colour(colour);
}

UINT DC::textAlignment(UINT flags)
{
    // SetTextAlign returns GDI_ERROR on failure. That constant has the same all-ones value as
    // invalidColour.
    checkDefinedAPI(SetTextAlign(m_handle, flags) != invalidColour, "SetTextAlign", "DC.textAlignment");
    return flags;
}

UINT DC::textAlignment() const
{
    const UINT flags = GetTextAlign(m_handle);
    checkDefinedAPI(flags != invalidColour, "GetTextAlign", "DC.textAlignment");
    return flags;
}

// Measures the text in the font currently selected in this DC, in logical units.
Size DC::textExtent(const std::string& text) const
{
    SIZE size {};
    const std::string terminated = text;
    // The length is passed explicitly, so the string's size bounds what is measured rather than
    // any terminator.
    checkDefinedAPI(GetTextExtentPoint32A(m_handle, terminated.c_str(), static_cast<int>(terminated.size()), &size),
        "GetTextExtentPoint32A", "DC.textExtent");
    return { size.cx, size.cy };
}

void DC::textOut(std::int32_t x, std::int32_t y, const std::string& text)
{
    checkDefinedAPI(TextOutA(m_handle, x, y, text.data(), static_cast<int>(text.size())), "TextOutA", "DC.textOut");
}

void DC::textOut(const Point& point, const std::string& text)
{
    textOut(point.x, point.y, text);
}

// A pixel outside the clip region is refused without an error code of
// its own: the code is cleared first so that an old one is not reported.
void DC::setPixel(std::int32_t x, std::int32_t y, Colour colour)
{
    SetLastError(0);
    checkDefinedAPI(SetPixel(m_handle, x, y, colour.colorRef()) != invalidColour, "SetPixel", "DC.setPixel");
}

// As in setPixel, the error code is cleared first. Any code found afterwards then belongs to this
// GetPixel call.
Colour DC::getPixel(std::int32_t x, std::int32_t y) const
{
    SetLastError(0);
    const COLORREF colour = GetPixel(m_handle, x, y);
    if (colour == invalidColour) {
        // Given false, checkDefinedAPI reports the error code when there is one. The throw after
        // it covers CLR_INVALID with no error code.
        checkDefinedAPI(false, "GetPixel", "DC.getPixel");
        throw UnknownAPIException("GetPixel", "DC.getPixel");
    }
    return Colour(colour);
}

// The platform answers AD_COUNTERCLOCKWISE or AD_CLOCKWISE, and zero on failure.
std::int32_t DC::arcDirection() const
{
    const int direction = GetArcDirection(m_handle);
    checkUnknownAPI(direction, "GetArcDirection", "DC.arcDirection");
    return direction;
}

std::int32_t DC::arcDirection(std::int32_t direction)
{
    checkUnknownAPI(SetArcDirection(m_handle, direction), "SetArcDirection", "DC.arcDirection");
    return direction;
}

void DC::moveTo(std::int32_t x, std::int32_t y)
{
    checkUnknownAPI(MoveToEx(m_handle, x, y, nullptr), "MoveToEx", "DC.moveTo");
}

void DC::moveTo(const Point& point)
{
    moveTo(point.x, point.y);
}

void DC::lineTo(std::int32_t x, std::int32_t y)
{
    checkUnknownAPI(LineTo(m_handle, x, y), "LineTo", "DC.lineTo");
}

void DC::lineTo(const Point& point)
{
    lineTo(point.x, point.y);
}

void DC::arc(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t xStart,
    std::int32_t yStart, std::int32_t xEnd, std::int32_t yEnd)
{
    checkUnknownAPI(::Arc(m_handle, left, top, right, bottom, xStart, yStart, xEnd, yEnd), "Arc", "DC.arc");
}

void DC::arc(const Rectangle& bounds, const Point& start, const Point& end)
{
    arc(bounds.left, bounds.top, bounds.right, bounds.bottom, start.x, start.y, end.x, end.y);
}

// AngleArc draws a line from the current position to the start of the arc, then the arc itself.
// The current position is left at the arc's end.
void DC::lineAngleArc(std::int32_t x, std::int32_t y, std::uint32_t radius, float startAngle, float sweepAngle)
{
    checkUnknownAPI(AngleArc(m_handle, x, y, radius, startAngle, sweepAngle), "AngleArc", "DC.lineAngleArc");
}

void DC::lineAngleArc(const Point& centre, std::uint32_t radius, float startAngle, float sweepAngle)
{
    lineAngleArc(centre.x, centre.y, radius, startAngle, sweepAngle);
}

// Polyline ignores and keeps the current position. Fewer than two points are refused before the
// platform is asked.
void DC::polyline(std::span<const Point> points)
{
    require(points.size() >= 2, "a polyline has at least two points");
    checkUnknownAPI(::Polyline(m_handle, points.data(), static_cast<int>(points.size())), "Polyline", "DC.polyline");
}

// PolylineTo starts from the current position and moves it to the last point. No minimum count is
// required here.
void DC::polylineTo(std::span<const Point> points)
{
    checkUnknownAPI(::PolylineTo(m_handle, points.data(), static_cast<DWORD>(points.size())), "PolylineTo",
        "DC.polyline");
}

void DC::bezier(std::span<const Point> points)
{
    // A chain is one start point plus three points for each curve. For example, 7 points are two
    // curves and 6 points are refused.
    require(points.size() % 3 == 1, "a Bezier chain has a start and three points a curve");
    checkUnknownAPI(::PolyBezier(m_handle, points.data(), static_cast<DWORD>(points.size())), "PolyBezier",
        "DC.bezier");
}

// The curves are flattened after the start point. One curve gives 1 + 3 = 4 points, which meets
// bezier's rule.
void DC::bezier(const Point& start, std::span<const BezierCurve> curves)
{
    require(!curves.empty(), "at least one curve");
    // Each BezierCurve adds its points in its own iteration order.
    std::vector<Point> points { start };
    for (const BezierCurve& curve : curves)
        points.insert(points.end(), curve.begin(), curve.end());
    bezier(points);
}

// PolyBezierTo starts each chain at the current position, so only three points are passed per
// curve.
void DC::bezierTo(std::span<const Point> points)
{
    // With both tests, the accepted counts are multiples of three from six up.
    require(points.size() >= 4 && points.size() % 3 == 0, "at least four points, three a curve");
    checkUnknownAPI(::PolyBezierTo(m_handle, points.data(), static_cast<DWORD>(points.size())), "PolyBezierTo",
        "DC.bezierTo");
}

void DC::bezierTo(std::span<const BezierCurve> curves)
{
    require(!curves.empty(), "at least one curve");
    // The curve array is passed as one flat run of points. The assertion makes sure each curve is
    // exactly three POINTs with no padding.
    static_assert(sizeof(BezierCurve) == 3 * sizeof(POINT));
    checkUnknownAPI(::PolyBezierTo(m_handle, reinterpret_cast<const POINT*>(curves.data()),
                        static_cast<DWORD>(3 * curves.size())),
        "PolyBezierTo", "DC.bezierTo");
}

// The platform answers ALTERNATE or WINDING, and zero on failure.
std::int32_t DC::polygonFillMode() const
{
    const int mode = GetPolyFillMode(m_handle);
    checkUnknownAPI(mode, "GetPolyFillMode", "DC.polygonFillMode");
    return mode;
}

std::int32_t DC::polygonFillMode(std::int32_t mode)
{
    checkUnknownAPI(SetPolyFillMode(m_handle, mode), "SetPolyFillMode", "DC.polyFillMode");
    return mode;
}

void DC::ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    checkDefinedAPI(::Ellipse(m_handle, left, top, right, bottom), "Ellipse", "DC.ellipse");
}

void DC::ellipse(const Rectangle& bounds)
{
    ellipse(bounds.left, bounds.top, bounds.right, bounds.bottom);
}

void DC::segment(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t x1,
    std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    checkDefinedAPI(::Chord(m_handle, left, top, right, bottom, x1, y1, x2, y2), "Chord", "DC.segment");
}

void DC::segment(const Rectangle& bounds, const Point& first, const Point& second)
{
    segment(bounds.left, bounds.top, bounds.right, bounds.bottom, first.x, first.y, second.x, second.y);
}

void DC::sector(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t x1,
    std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    checkDefinedAPI(::Pie(m_handle, left, top, right, bottom, x1, y1, x2, y2), "Pie", "DC.sector");
}

void DC::sector(const Rectangle& bounds, const Point& first, const Point& second)
{
    sector(bounds.left, bounds.top, bounds.right, bounds.bottom, first.x, first.y, second.x, second.y);
}

// Draws the outline with the selected pen and fills it with the selected brush.
void DC::rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    checkDefinedAPI(::Rectangle(m_handle, left, top, right, bottom), "Rectangle", "DC.rectangle");
}

void DC::rectangle(const Point& topLeft, const Point& bottomRight)
{
    rectangle(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void DC::rectangle(const Point& topLeft, const Size& size)
{
    // The size is added to the top-left corner to find the opposite corner. For example, (10, 20)
    // plus 30 by 40 gives (40, 60).
    rectangle(topLeft, topLeft + size);
}

void DC::rectangle(const Rectangle& bounds)
{
    rectangle(bounds.left, bounds.top, bounds.right, bounds.bottom);
}

void DC::rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, const Brush& brush)
{
    rectangle(Rectangle(left, top, right, bottom), brush);
}

// Unlike the pen-drawn rectangle, this one is filled with the given brush alone. The DC's selected
// pen and brush are left as they are.
void DC::rectangle(const Rectangle& bounds, const Brush& brush)
{
    // The brush handle is passed directly and not selected into the DC, so the state record does
    // not change.
    checkDefinedAPI(FillRect(m_handle, &bounds, static_cast<HBRUSH>(brush.handle())), "FillRect", "DC.rectangle");
}

void DC::frameRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, const Brush& brush)
{
    frameRect(Rectangle(left, top, right, bottom), brush);
}

void DC::frameRect(const Rectangle& bounds, const Brush& brush)
{
    checkDefinedAPI(FrameRect(m_handle, &bounds, static_cast<HBRUSH>(brush.handle())), "FrameRect", "DC.frameRect");
}

// cornerWidth and cornerHeight are the width and height of the ellipse that rounds each corner.
void DC::roundRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
    std::int32_t cornerWidth, std::int32_t cornerHeight)
{
    checkDefinedAPI(::RoundRect(m_handle, left, top, right, bottom, cornerWidth, cornerHeight), "RoundRect",
        "DC.roundRect");
}

void DC::roundRect(const Rectangle& bounds, const Size& corner)
{
    checkDefinedAPI(::RoundRect(m_handle, bounds.left, bounds.top, bounds.right, bounds.bottom, corner.width,
                        corner.height),
        "RoundRect", "DC.roundRect");
}

void DC::invertRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    invertRect(Rectangle(left, top, right, bottom));
}

void DC::invertRect(const Point& topLeft, const Point& bottomRight)
{
    invertRect(Rectangle(topLeft, bottomRight));
}

void DC::invertRect(const Rectangle& bounds)
{
    checkDefinedAPI(InvertRect(m_handle, &bounds), "InvertRect", "DC.invertRect");
}

void DC::polygon(std::span<const Point> points)
{
    require(points.size() >= 2, "a polygon has at least two points");
    checkDefinedAPI(::Polygon(m_handle, points.data(), static_cast<int>(points.size())), "Polygon", "DC.polygon");
}

// Copies a block from the source DC with the given raster operation.
void DC::bitBlt(std::int32_t xDest, std::int32_t yDest, std::int32_t width, std::int32_t height, const DC& source,
    std::int32_t xSource, std::int32_t ySource, DWORD rop)
{
    try {
        checkDefinedAPI(BitBlt(m_handle, xDest, yDest, width, height, source.handle(), xSource, ySource, rop), "BitBlt",
            "DC.bitBlt");
    } catch (const DefinedAPIException& failure) {
        // Devices of different technologies (a display and a printer)
        // may refuse each other's blocks; that is no failure here.
        if (failure.errorCode() != ERROR_INVALID_PARAMETER || source.technology() == technology())
            throw;
    }
}

void DC::bitBlt(const Rectangle& destination, const DC& source, const Point& sourcePoint, DWORD rop)
{
    bitBlt(destination.left, destination.top, destination.width(), destination.height(), source, sourcePoint.x,
        sourcePoint.y, rop);
}

// The width and height come from the source rectangle, and the copy starts at its top-left corner.
void DC::bitBlt(const Point& destination, const DC& source, const Rectangle& sourceRect, DWORD rop)
{
    bitBlt(destination.x, destination.y, sourceRect.width(), sourceRect.height(), source, sourceRect.left,
        sourceRect.top, rop);
}

void DC::bitBlt(const Point& destination, MemoryDC& source, DWORD rop)
{
    bitBlt(destination, source, source.bitmapRect(), rop);
}

// Copies the whole bitmap through a temporary memory DC compatible with the screen.
void DC::bitBlt(const Point& destination, std::shared_ptr<Bitmap> bitmap, DWORD rop)
{
    // The holder selects the bitmap on construction and deletes its device context when the call
    // returns.
    MemoryDC holder(nullptr, std::move(bitmap));
    bitBlt(destination, holder, rop);
}

// Stretches or shrinks the source block to the destination. Unlike bitBlt, every failure is
// thrown.
void DC::stretchBlt(std::int32_t xDest, std::int32_t yDest, std::int32_t widthDest, std::int32_t heightDest,
    const DC& source, std::int32_t xSource, std::int32_t ySource, std::int32_t widthSource, std::int32_t heightSource,
    DWORD rop)
{
    checkDefinedAPI(StretchBlt(m_handle, xDest, yDest, widthDest, heightDest, source.handle(), xSource, ySource,
                        widthSource, heightSource, rop),
        "StretchBlt", "DC.stretchBlt");
}

void DC::stretchBlt(const Rectangle& destination, const DC& source, const Rectangle& sourceRect, DWORD rop)
{
    stretchBlt(destination.left, destination.top, destination.width(), destination.height(), source, sourceRect.left,
        sourceRect.top, sourceRect.width(), sourceRect.height(), rop);
}

void DC::stretchBlt(const Rectangle& destination, MemoryDC& source, DWORD rop)
{
    stretchBlt(destination, source, source.bitmapRect(), rop);
}

void DC::stretchBlt(const Rectangle& destination, std::shared_ptr<Bitmap> bitmap, DWORD rop)
{
    MemoryDC holder(nullptr, std::move(bitmap));
    stretchBlt(destination, holder, rop);
}

// The answer is returned unchecked.
std::int32_t DC::mappingMode() const
{
    return GetMapMode(m_handle);
}

std::int32_t DC::mappingMode(std::int32_t mode)
{
    checkUnknownAPI(SetMapMode(m_handle, mode), "SetMapMode", "DC.mappingMode");
    return mode;
}

// Sets the mapping so that the centre of `logical` falls on the centre of `device`, and the ratio
// of their extents gives the scale. For example, a logical width of 200 shown in a device width of
// 100 halves every distance.
void DC::setScale(const Rectangle& device, const Rectangle& logical)
{
    const std::int32_t mode = mappingMode();
    require(mode == MM_ANISOTROPIC || mode == MM_ISOTROPIC, "a scalable mapping mode");
    require(logical.width() != 0 && logical.height() != 0, "a logical rectangle with an extent");
    // A device rectangle with no width or no height leaves the mapping unchanged, without an
    // error.
    if (device.width() == 0 || device.height() == 0)
        return;
    // The origins pair the two centres: the logical centre maps to the device centre.
    checkUnknownAPI(SetWindowOrgEx(m_handle, logical.centreX(), logical.centreY(), nullptr), "SetWindowOrgEx",
        "DC.setScale");
    checkUnknownAPI(SetViewportOrgEx(m_handle, device.centreX(), device.centreY(), nullptr), "SetViewportOrgEx",
        "DC.setScale");
    // The window extent is set before the viewport extent because, in MM_ISOTROPIC, the platform
    // adjusts the viewport to keep the aspect ratio of the window extent.
    checkUnknownAPI(SetWindowExtEx(m_handle, logical.width(), logical.height(), nullptr), "SetWindowExtEx",
        "DC.setScale");
    checkUnknownAPI(SetViewportExtEx(m_handle, device.width(), device.height(), nullptr), "SetViewportExtEx",
        "DC.setScale");
}

namespace {

// Both conversions, over points as the platform lays them out.
using Conversion = BOOL(WINAPI*)(HDC, LPPOINT, int);

// Converts the points in place with DPtoLP or LPtoDP, using this DC's current mapping.
void convert(Conversion conversion, HDC dc, POINT* points, std::size_t count, const char* call,
    const char* operation)
{
    // The count is narrowed to int, as both conversions take.
    checkPoints(conversion(dc, points, static_cast<int>(count)), call, operation);
}

}

// The pair is converted through a temporary Point and written back.
void DC::toLogicalCoords(std::int32_t& x, std::int32_t& y) const
{
    Point point(x, y);
    toLogicalCoords(point);
    x = point.x;
    y = point.y;
}

void DC::toLogicalCoords(Point& point) const
{
    convert(DPtoLP, m_handle, &point, 1, "DPtoLP", "DC.toLogicalCoords");
}

// The vector is converted in place, and its size sets the count.
void DC::toLogicalCoords(std::vector<Point>& points) const
{
    convert(DPtoLP, m_handle, points.data(), points.size(), "DPtoLP", "DC.toLogicalCoords");
}

void DC::toLogicalCoords(Rectangle& rect) const
{
    // A rectangle is converted as its two corner points.
    convert(DPtoLP, m_handle, rect.corners(), 2, "DPtoLP", "DC.toLogicalCoords");
}

void DC::toLogicalCoords(std::vector<Rectangle>& rects) const
{
    // Each rectangle counts as two points. For example, three rectangles are converted as six
    // points, in order.
    convert(DPtoLP, m_handle, reinterpret_cast<POINT*>(rects.data()), 2 * rects.size(), "DPtoLP",
        "DC.toLogicalCoords");
}

void DC::toDeviceCoords(std::int32_t& x, std::int32_t& y) const
{
    Point point(x, y);
    toDeviceCoords(point);
    x = point.x;
    y = point.y;
}

void DC::toDeviceCoords(Point& point) const
{
    convert(LPtoDP, m_handle, &point, 1, "LPtoDP", "DC.toDeviceCoords");
}

void DC::toDeviceCoords(std::vector<Point>& points) const
{
    convert(LPtoDP, m_handle, points.data(), points.size(), "LPtoDP", "DC.toDeviceCoords");
}

void DC::toDeviceCoords(Rectangle& rect) const
{
    convert(LPtoDP, m_handle, rect.corners(), 2, "LPtoDP", "DC.toDeviceCoords");
}

void DC::toDeviceCoords(std::vector<Rectangle>& rects) const
{
    convert(LPtoDP, m_handle, reinterpret_cast<POINT*>(rects.data()), 2 * rects.size(), "LPtoDP",
        "DC.toDeviceCoords");
}

// GetDeviceCaps answers are returned unchecked.
std::int32_t DC::deviceCaps(std::int32_t index) const
{
    return GetDeviceCaps(m_handle, index);
}

std::int32_t DC::technology() const
{
    return deviceCaps(TECHNOLOGY);
}

Size DC::sizeInMillimetres() const
{
    return { deviceCaps(HORZSIZE), deviceCaps(VERTSIZE) };
}

Size DC::sizeInPixels() const
{
    return { deviceCaps(HORZRES), deviceCaps(VERTRES) };
}

Rectangle DC::deviceRect() const
{
    return Rectangle(Point(0, 0), sizeInPixels());
}

Size DC::pixelsPerInch() const
{
    return { deviceCaps(LOGPIXELSX), deviceCaps(LOGPIXELSY) };
}

std::int32_t DC::bitsPerPixel() const
{
    return deviceCaps(BITSPIXEL);
}

std::int32_t DC::planes() const
{
    return deviceCaps(PLANES);
}

std::int32_t DC::colourDepth() const
{
    return bitsPerPixel() * planes();
}

// For devices with more than 8 bits per pixel, the platform answers -1.
std::int32_t DC::numColours() const
{
    return deviceCaps(NUMCOLORS);
}

// Palette devices report their palette's colour resolution in bits. Other devices report the
// colour depth, for example 32 bits per pixel on one plane giving 32.
std::int32_t DC::colourResolution() const
{
    // RC_PALETTE in the raster capabilities marks a palette device.
    if (deviceCaps(RASTERCAPS) & RC_PALETTE)
        return deviceCaps(COLORRES);
    return colourDepth();
}

// ---- PaintDC ---------------------------------------------------------------

detail::PaintBegun::PaintBegun(WindowBase& window)
{
    // BeginPaint fills `record`, whose hdc the PaintDC's DC part then receives. This base is built
    // before DC because bases are initialised in their declaration order.
    checkUnknownAPI(BeginPaint(window.handle(), &record), "BeginPaint", "PaintDC.this");
}

// DC reads record.hdc, which PaintBegun has already filled. A failed BeginPaint throws before DC
// is reached.
PaintDC::PaintDC(WindowBase& window)
    : detail::PaintBegun(window)
    , DC(record.hdc, std::make_shared<DCState>())
    , m_window(window)
{
}

// EndPaint is given the same record that BeginPaint filled.
PaintDC::~PaintDC()
{
    EndPaint(m_window.handle(), &record);
}

// A copy of the record, including the paint rectangle and the erase flag.
PAINTSTRUCT PaintDC::paintStruct() const
{
    return record;
}

// ---- WindowDC ----------------------------------------------------------------

namespace {

// GetWindowDC covers the whole window, including the non-client area, while GetDC covers only the
// client area.
HDC windowDc(WindowBase& window, bool wholeWindow)
{
    // A null answer is turned into an exception before any DC is built around the handle.
    HDC dc = wholeWindow ? GetWindowDC(window.handle()) : GetDC(window.handle());
    checkUnknownAPI(dc, wholeWindow ? "GetWindowDC" : "GetDC", "WindowDC.this");
    return dc;
}

// Without a DC to match, the new memory DC is made compatible with the screen.
HDC compatibleDc(const DC* compatible)
{
    HDC dc = nullptr;
    if (compatible) {
        dc = CreateCompatibleDC(compatible->handle());
    } else {
        // The screen DC is borrowed only for the CreateCompatibleDC call.
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // It is released whether or not that call succeeded; the result is checked afterwards.
        ReleaseDC(nullptr, screen);
    }
    checkUnknownAPI(dc, "CreateCompatibleDC", "MemoryDC.this");
    return dc;
}

}

// The handle comes from windowDc, so a failed GetDC or GetWindowDC throws before the DC part
// exists.
WindowDC::WindowDC(WindowBase& window, bool wholeWindow)
    : DC(windowDc(window, wholeWindow), std::make_shared<DCState>())
    , m_window(window)
{
}

// The handle is released to the window it came from.
WindowDC::~WindowDC()
{
    ReleaseDC(m_window.handle(), handle());
}

// ---- MemoryDC ----------------------------------------------------------------

MemoryDC::MemoryDC(const DC* compatible)
    : DC(compatibleDc(compatible), std::make_shared<DCState>())
{
}

MemoryDC::MemoryDC(const DC* compatible, std::shared_ptr<Bitmap> bitmap)
    : MemoryDC(compatible)
{
    // A failed selection must not leave the new device context behind:
    // the delegated constructor has finished, so the destructor runs.
    this->bitmap(std::move(bitmap));
}

// No selected bitmap is deselected here; the device context is deleted as it is.
MemoryDC::~MemoryDC()
{
    checkRelease(DeleteDC(handle()) != FALSE, "DeleteDC", "DC.~this");
}

// Unlike the font, pen and brush reads, a null answer is not an error here: the result is then an
// empty pointer and nothing is recorded.
std::shared_ptr<Bitmap> MemoryDC::bitmap()
{
    DCState::State& current = state().current();
    if (!current.bitmap) {
        // A bitmap found is wrapped with false and kept in the current state.
        if (HGDIOBJ selected = GetCurrentObject(handle(), OBJ_BITMAP))
            current.bitmap = std::make_shared<Bitmap>(static_cast<HBITMAP>(selected), false);
    }
    return current.bitmap;
}

// The record changes only after SelectObject succeeds.
std::shared_ptr<Bitmap> MemoryDC::bitmap(std::shared_ptr<Bitmap> bitmap)
{
    require(bitmap != nullptr, "a bitmap to select");
    checkUnknownAPI(SelectObject(handle(), bitmap->handle()), "SelectObject", "MemoryDC.bitmap");
    state().current().bitmap = bitmap;
    return bitmap;
}

// The bitmap's size, with its top-left corner at the origin, as the whole-bitmap transfers use it.
Rectangle MemoryDC::bitmapRect()
{
    const std::shared_ptr<Bitmap> selected = bitmap();
    require(selected != nullptr, "a memory device context with a bitmap");
    return Rectangle(0, 0, selected->width(), selected->height());
}

// Unlike the bitmap setter, this records the bitmap before SelectObject and checks the call
// through checkDefinedAPI.
void MemoryDC::select(std::shared_ptr<Bitmap> bitmap)
{
    require(bitmap != nullptr, "a bitmap to select");
    state().current().bitmap = bitmap;
    checkDefinedAPI(SelectObject(handle(), bitmap->handle()), "SelectObject", "MemoryDC.select");
}

}
