// Device contexts of the framework. DC wraps a platform device context
// with one thin, checked operation per drawing or state call; PaintDC,
// WindowDC and MemoryDC are the three ways of getting one. DCState records
// which font, brush, pen and bitmap are selected into a device context and
// mirrors the platform's stack of saved states, so that a restore brings
// the recorded objects back together with the platform's own selections.
// It shares the recorded objects: one stays alive at least as long as any
// state records it.
#pragma once

#include "colour.h"
#include "except.h"
#include "gdiobject.h"
#include "geometry.h"
#include "object.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace wivel {

class WindowBase;
class MemoryDC;

// Thrown when the platform refuses to restore a saved state; nothing else
// in this module throws it.
class DCException : public WivelException {
public:
    explicit DCException(const std::string& message);
};

class DCState : public Object {
public:
    struct State {
        // What SaveDC returned when this state was saved; 0 in the current
        // state until the first save.
        std::int32_t index = 0;
        std::shared_ptr<Font> font;
        std::shared_ptr<Brush> brush;
        std::shared_ptr<Pen> pen;
        std::shared_ptr<Bitmap> bitmap;
    };

    DCState() = default;

    State& current() { return m_current; }
    const State& current() const { return m_current; }
    // Oldest first.
    const std::vector<State>& saved() const { return m_saved; }

    // After a save that returned n.
    void pushState(std::int32_t n);
    // After a restore to -k: the k-th most recent saved state becomes current
    // and it and every later one are dropped. Fewer than k saved states is a
    // range error.
    void popStates(std::size_t k);
    // After a restore to n: the oldest saved state with that index becomes
    // current and it and every later one are dropped; no such state, no change.
    void restoreState(std::int32_t n);

private:
    State m_current;
    std::vector<State> m_saved;
};

// A cubic Bezier curve after its start: two control points and the end.
using BezierCurve = std::array<Point, 3>;

class DC : public Object {
public:
    DC(const DC&) = delete;
    DC& operator=(const DC&) = delete;
    ~DC() override = default;

    // Equal to another DC of the same handle; never to null or to an
    // object of another class.
    bool equals(const Object* other) const override;

    virtual HDC handle() const;
    virtual std::int32_t save();
    // A negative number restores relatively, a positive one absolutely.
    virtual void restore(std::int32_t number);
    // The binary raster operation minus one: 0 (R2_BLACK) to 15 (R2_WHITE).
    virtual std::uint8_t rop() const;
    virtual std::uint8_t rop(std::uint8_t code);
    virtual bool transparent() const;
    virtual bool transparent(bool on);
    virtual std::shared_ptr<Font> font();
    virtual std::shared_ptr<Font> font(std::shared_ptr<Font> font);
    virtual std::shared_ptr<Pen> pen();
    virtual void select(std::shared_ptr<Pen> pen);
    virtual std::shared_ptr<Brush> brush();
    virtual void select(std::shared_ptr<Brush> brush);
    virtual void select(std::shared_ptr<Font> font);
    virtual std::shared_ptr<Pen> pen(std::shared_ptr<Pen> pen);
    virtual std::shared_ptr<Brush> brush(std::shared_ptr<Brush> brush);
    virtual Colour textColour(Colour colour);
    virtual Colour textColour() const;
    virtual UINT textAlignment(UINT flags);
    virtual UINT textAlignment() const;
    virtual Size textExtent(const std::string& text) const;
    virtual void textOut(std::int32_t x, std::int32_t y, const std::string& text);
    virtual void textOut(const Point& point, const std::string& text);
    virtual void setPixel(std::int32_t x, std::int32_t y, Colour colour);
    virtual Colour getPixel(std::int32_t x, std::int32_t y) const;
    virtual std::int32_t arcDirection() const;
    virtual std::int32_t arcDirection(std::int32_t direction);
    virtual void moveTo(std::int32_t x, std::int32_t y);
    virtual void moveTo(const Point& point);
    virtual void lineTo(std::int32_t x, std::int32_t y);
    virtual void lineTo(const Point& point);
    virtual void arc(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t xStart,
        std::int32_t yStart, std::int32_t xEnd, std::int32_t yEnd);
    virtual void arc(const Rectangle& bounds, const Point& start, const Point& end);
    virtual void lineAngleArc(std::int32_t x, std::int32_t y, std::uint32_t radius, float startAngle, float sweepAngle);
    virtual void lineAngleArc(const Point& centre, std::uint32_t radius, float startAngle, float sweepAngle);
    // At least two points.
    virtual void polyline(std::span<const Point> points);
    virtual void polylineTo(std::span<const Point> points);
    // A start point and three points a curve.
    virtual void bezier(std::span<const Point> points);
    virtual void bezier(const Point& start, std::span<const BezierCurve> curves);
    // Three points a curve, from the current position.
    virtual void bezierTo(std::span<const Point> points);
    virtual void bezierTo(std::span<const BezierCurve> curves);
    virtual std::int32_t polygonFillMode() const;
    virtual std::int32_t polygonFillMode(std::int32_t mode);
    virtual void ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    virtual void ellipse(const Rectangle& bounds);
    virtual void segment(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t x1,
        std::int32_t y1, std::int32_t x2, std::int32_t y2);
    virtual void segment(const Rectangle& bounds, const Point& first, const Point& second);
    virtual void sector(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t x1,
        std::int32_t y1, std::int32_t x2, std::int32_t y2);
    virtual void sector(const Rectangle& bounds, const Point& first, const Point& second);
    virtual void rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    virtual void rectangle(const Point& topLeft, const Point& bottomRight);
    virtual void rectangle(const Point& topLeft, const Size& size);
    virtual void rectangle(const Rectangle& bounds);
    // Fills with the brush, without the selected pen or brush.
    virtual void rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, const Brush& brush);
    virtual void rectangle(const Rectangle& bounds, const Brush& brush);
    virtual void frameRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, const Brush& brush);
    virtual void frameRect(const Rectangle& bounds, const Brush& brush);
    virtual void roundRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
        std::int32_t cornerWidth, std::int32_t cornerHeight);
    virtual void roundRect(const Rectangle& bounds, const Size& corner);
    virtual void invertRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    virtual void invertRect(const Point& topLeft, const Point& bottomRight);
    virtual void invertRect(const Rectangle& bounds);
    // At least two points.
    virtual void polygon(std::span<const Point> points);
    // Code 87 between devices of different technologies is tolerated.
    virtual void bitBlt(std::int32_t xDest, std::int32_t yDest, std::int32_t width, std::int32_t height,
        const DC& source, std::int32_t xSource, std::int32_t ySource, DWORD rop);
    virtual void bitBlt(const Rectangle& destination, const DC& source, const Point& sourcePoint, DWORD rop);
    virtual void bitBlt(const Point& destination, const DC& source, const Rectangle& sourceRect, DWORD rop);
    virtual void bitBlt(const Point& destination, MemoryDC& source, DWORD rop);
    virtual void bitBlt(const Point& destination, std::shared_ptr<Bitmap> bitmap, DWORD rop);
    virtual void stretchBlt(std::int32_t xDest, std::int32_t yDest, std::int32_t widthDest, std::int32_t heightDest,
        const DC& source, std::int32_t xSource, std::int32_t ySource, std::int32_t widthSource,
        std::int32_t heightSource, DWORD rop);
    virtual void stretchBlt(const Rectangle& destination, const DC& source, const Rectangle& sourceRect, DWORD rop);
    virtual void stretchBlt(const Rectangle& destination, MemoryDC& source, DWORD rop);
    virtual void stretchBlt(const Rectangle& destination, std::shared_ptr<Bitmap> bitmap, DWORD rop);
    virtual std::int32_t mappingMode() const;
    virtual std::int32_t mappingMode(std::int32_t mode);
    // Puts the logical rectangle's centre on the device rectangle's and
    // fills the one with the other; MM_ISOTROPIC or MM_ANISOTROPIC only.
    virtual void setScale(const Rectangle& device, const Rectangle& logical);
    virtual void toLogicalCoords(std::int32_t& x, std::int32_t& y) const;
    virtual void toLogicalCoords(Point& point) const;
    virtual void toLogicalCoords(std::vector<Point>& points) const;
    virtual void toLogicalCoords(Rectangle& rect) const;
    virtual void toLogicalCoords(std::vector<Rectangle>& rects) const;
    virtual void toDeviceCoords(std::int32_t& x, std::int32_t& y) const;
    virtual void toDeviceCoords(Point& point) const;
    virtual void toDeviceCoords(std::vector<Point>& points) const;
    virtual void toDeviceCoords(Rectangle& rect) const;
    virtual void toDeviceCoords(std::vector<Rectangle>& rects) const;
    virtual std::int32_t deviceCaps(std::int32_t index) const;
    virtual std::int32_t technology() const;
    virtual Size sizeInMillimetres() const;
    virtual Size sizeInPixels() const;
    virtual Rectangle deviceRect() const;
    virtual Size pixelsPerInch() const;
    virtual std::int32_t bitsPerPixel() const;
    virtual std::int32_t planes() const;
    virtual std::int32_t colourDepth() const;
    virtual std::int32_t numColours() const;
    // In bits, with or without a palette.
    virtual std::int32_t colourResolution() const;

    DCState& state() const { return *m_state; }

protected:
    // Requires a handle and a state; the state is borrowed (a window's) or
    // shared with the device context.
    DC(HDC handle, DCState& state);
    DC(HDC handle, std::shared_ptr<DCState> state);

private:
    std::shared_ptr<DCState> m_sharedState;
    DCState* m_state;
    HDC m_handle;
};

namespace detail {
// Begins painting before the DC part is made, so that the DC gets the
// handle BeginPaint answered.
struct PaintBegun {
    explicit PaintBegun(WindowBase& window);
    PAINTSTRUCT record {};
};
}

// The device context of one round of painting (WM_PAINT): BeginPaint when
// made, EndPaint when it goes. Each one has a DCState of its own, since the
// platform's device context starts afresh with every round of painting.
class PaintDC : private detail::PaintBegun, public DC {
public:
    explicit PaintDC(WindowBase& window);
    ~PaintDC() override;
    virtual PAINTSTRUCT paintStruct() const;
    WindowBase& window() const { return m_window; }

private:
    WindowBase& m_window;
};

// A device context obtained for a window's client area (GetDC), or its
// whole window (GetWindowDC); given back with ReleaseDC when it goes. It
// has a DCState of its own, like PaintDC.
class WindowDC : public DC {
public:
    explicit WindowDC(WindowBase& window, bool wholeWindow = false);
    ~WindowDC() override;
    WindowBase& window() const { return m_window; }

private:
    WindowBase& m_window;
};

// An off-screen device context compatible with another (the screen's when
// none is given), holding a bitmap; deleted when it goes.
class MemoryDC : public DC {
public:
    explicit MemoryDC(const DC* compatible = nullptr);
    MemoryDC(const DC* compatible, std::shared_ptr<Bitmap> bitmap);
    ~MemoryDC() override;

    // The bitmap recorded or, when none is, the one the platform has
    // selected (null when it has none).
    virtual std::shared_ptr<Bitmap> bitmap();
    virtual std::shared_ptr<Bitmap> bitmap(std::shared_ptr<Bitmap> bitmap);
    // (0, 0, width, height) of the bitmap; requires one.
    virtual Rectangle bitmapRect();
    virtual void select(std::shared_ptr<Bitmap> bitmap);
    using DC::select;
};

}
