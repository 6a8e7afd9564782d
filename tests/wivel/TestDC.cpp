// Device contexts of the framework against the layer: saved states and
// recorded objects, the one tolerated block-transfer failure, scaling,
// conversions, capabilities, and one table that arms a failure for every
// checked operation and looks at what is thrown.
#include <wivel/dc.h>
#include <wivel/gdiobject.h>

#include <windows.h>
#include <winapi/host.h>

#include <gtest/gtest.h>

#include "ReleaseChecked.h"
#include "TestWindowBaseFixture.h"

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using wivel::Bitmap;
using wivel::Brush;
using wivel::Colour;
using wivel::DC;
using wivel::DCException;
using wivel::DCState;
using wivel::DefinedAPIException;
using wivel::MemoryDC;
using wivel::Point;
using wivel::Rectangle;
using wivel::Size;
using wivel::UnknownAPIException;

// A printer's information context: another device technology.
class PrinterDC : public DC {
public:
    // Opens an information context for the "WINSPOOL" driver and the device named "Page", and
    // gives the base class a fresh DCState of its own; the handle is created here and released by
    // the destructor below.
    PrinterDC()
        : DC(CreateICA("WINSPOOL", "Page", nullptr, nullptr), std::make_shared<DCState>())
    {
    }
    // Deletes the information context made in the constructor; DeleteDC's result is not checked.
    ~PrinterDC() override { DeleteDC(handle()); }
};

// A DC part of its own over another's handle, for equality.
class Borrowed : public DC {
public:
    // Wraps a handle that belongs to another DC under a separate, empty DCState, so two objects
    // share one handle but not one saved-state record; this class declares no destructor of its
    // own.
    explicit Borrowed(HDC handle)
        : DC(handle, std::make_shared<DCState>())
    {
    }
};

// Each test gets a 20x20, 32-bit bitmap selected into a memory DC built with nullptr as its first
// argument.
class DeviceContext : public ReleaseChecked {
protected:
    // Declared before dc so that it is initialised first and already exists when dc is constructed
    // from it.
    std::shared_ptr<Bitmap> bitmap = std::make_shared<Bitmap>(20, 20, 1, 32, nullptr);
    MemoryDC dc { nullptr, bitmap };
};

// save() returns the platform's state numbers: first for the outer save, second for the inner one.
TEST_F(DeviceContext, SaveTwiceThenRestoreRelativelyOrAbsolutely)
{
    const std::int32_t first = dc.save();
    const std::int32_t second = dc.save();
    // A negative argument counts back from the top: -1 drops the inner save, so one entry stays
    // recorded (index first) and the current state carries index second.
    dc.restore(-1);
    ASSERT_EQ(dc.state().saved().size(), 1u);
    EXPECT_EQ(dc.state().saved()[0].index, first);
    EXPECT_EQ(dc.state().current().index, second);

    dc.save();
    // A positive argument is absolute: restoring first removes it and every later save, so the
    // record ends up empty.
    dc.restore(first);
    EXPECT_TRUE(dc.state().saved().empty());
}

// SaveDC is called on the raw handle, so the platform holds a state that wivel's record never saw.
TEST_F(DeviceContext, ARestoreThePlatformAcceptsButTheRecordLacksChangesOnlyThePlatform)
{
    dc.rop(5);
    const int number = SaveDC(dc.handle());
    dc.rop(6);
    // The platform accepts the number and brings rop back to 5, while the empty record is left as
    // it was.
    dc.restore(number);
    EXPECT_EQ(dc.rop(), 5);
    EXPECT_TRUE(dc.state().saved().empty());
}

// restore(0) must throw DCException with this exact text and leave the single saved entry in
// place; restore(-2) with only one saved state fails an assertion instead.
TEST_F(DeviceContext, RestoringZeroIsRefusedAndChangesNothing)
{
    dc.save();
    try {
        dc.restore(0);
        FAIL() << "restore(0) must throw";
    } catch (const DCException& e) {
        EXPECT_STREQ(e.what(), "Tried to restore invalid DC state");
    }
    EXPECT_EQ(dc.state().saved().size(), 1u);
    // A relative restore beyond the saved states is a programming error.
    EXPECT_THROW(dc.restore(-2), wivel::AssertionFailure);
}

// Before any font is set, font() wraps the stock SYSTEM_FONT, and repeated calls return the same
// shared object.
TEST_F(DeviceContext, RecordedFontsComeBackWithTheirSavedStates)
{
    const std::shared_ptr<wivel::Font> found = dc.font();
    EXPECT_EQ(dc.font(), found);
    EXPECT_EQ(found->handle(), GetStockObject(SYSTEM_FONT));

    LOGFONTA description {};
    description.lfHeight = -11;
    auto written = std::make_shared<wivel::Font>(description);
    dc.save();
    dc.font(written);
    EXPECT_EQ(dc.font(), written);
    // Restoring the save brings back both the recorded font object and the platform's selection of
    // the stock font.
    dc.restore(-1);
    EXPECT_EQ(dc.font(), found);
    EXPECT_EQ(GetCurrentObject(dc.handle(), OBJ_FONT), GetStockObject(SYSTEM_FONT));
}

// ScopedFailure arms the named platform call to fail with the given error code until the block
// ends.
TEST_F(DeviceContext, FailedSelectionsLeaveWhatTheOrderOfRecordingSays)
{
    auto pen = std::make_shared<wivel::Pen>(PS_SOLID, 1, Colour(1, 2, 3));
    {
        winapi::host::ScopedFailure failure("SelectObject", 1, ERROR_INVALID_PARAMETER);
        EXPECT_THROW(dc.select(pen), UnknownAPIException);
    }
    // The pen was recorded before the platform refused it.
    EXPECT_EQ(dc.pen(), pen);

    // Unlike the pen, a font is recorded only after SelectObject succeeds, so a refused font
    // leaves the earlier one in place.
    const std::shared_ptr<wivel::Font> before = dc.font();
    LOGFONTA description {};
    description.lfHeight = -13;
    {
        winapi::host::ScopedFailure failure("SelectObject", 1, ERROR_INVALID_PARAMETER);
        EXPECT_THROW(dc.font(std::make_shared<wivel::Font>(description)), UnknownAPIException);
    }
    EXPECT_EQ(dc.font(), before);
    // Replaces the recorded pen, which the platform never selected, with the stock black pen.
    dc.select(std::make_shared<wivel::Pen>(static_cast<HPEN>(GetStockObject(BLACK_PEN)), false));
}

// wivel's raster operations are the platform's R2 codes minus one: rop(6) gives R2_XORPEN (7) and
// rop(12) gives R2_COPYPEN (13); the default of 12 is therefore copy-pen.
TEST_F(DeviceContext, RasterOperationsCountFromZero)
{
    EXPECT_EQ(dc.rop(), 12);
    dc.rop(6);
    EXPECT_EQ(GetROP2(dc.handle()), R2_XORPEN);
    dc.rop(12);
    EXPECT_EQ(GetROP2(dc.handle()), R2_COPYPEN);
}

TEST_F(DeviceContext, TransparentSetsTheBackgroundMode)
{
    dc.transparent(true);
    EXPECT_EQ(GetBkMode(dc.handle()), TRANSPARENT);
    EXPECT_TRUE(dc.transparent());
    dc.transparent(false);
    EXPECT_EQ(GetBkMode(dc.handle()), OPAQUE);
    EXPECT_FALSE(dc.transparent());
}

// A block transfer from a display memory DC to a raster printer context does not throw, through
// either overload, even if the platform refuses it.
TEST_F(DeviceContext, ABlockRefusedBetweenTechnologiesIsNoFailure)
{
    PrinterDC printer;
    EXPECT_EQ(printer.technology(), DT_RASPRINTER);
    EXPECT_NO_THROW(printer.bitBlt(0, 0, 4, 4, dc, 0, 0, SRCCOPY));
    EXPECT_NO_THROW(printer.bitBlt(Point(0, 0), dc, SRCCOPY));

    // Between two displays the same code is a failure.
    MemoryDC other(nullptr, std::make_shared<Bitmap>(4, 4, 1, 32, nullptr));
    // Stays armed until the end of the test; the transfer between two display DCs must carry
    // ERROR_INVALID_PARAMETER out in a DefinedAPIException.
    winapi::host::ScopedFailure failure("BitBlt", 1, ERROR_INVALID_PARAMETER);
    try {
        other.bitBlt(0, 0, 4, 4, dc, 0, 0, SRCCOPY);
        FAIL() << "the failure must propagate";
    } catch (const DefinedAPIException& e) {
        EXPECT_EQ(e.errorCode(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

// The whole target is painted red first, so any pixel a transfer does not reach still reads red.
TEST_F(DeviceContext, BlockTransfersOfEveryForm)
{
    dc.rectangle(Rectangle(0, 0, 20, 20), Brush(Colour(255, 0, 0)));
    auto source = std::make_shared<Bitmap>(2, 2, 1, 32, nullptr);
    {
        // Scoped so that the filling DC is destroyed before dc uses source.
        MemoryDC filler(nullptr, source);
        filler.rectangle(Rectangle(0, 0, 2, 2), Brush(Colour(0, 0, 255)));
    }
    // The 2x2 blue block lands on (3,3)-(4,4); (5,5) lies outside it.
    dc.bitBlt(Point(3, 3), source, SRCCOPY);
    EXPECT_EQ(dc.getPixel(3, 3), Colour(0, 0, 255));
    EXPECT_EQ(dc.getPixel(5, 5), Colour(255, 0, 0));
    // Stretches 2x2 to 4x4 over pixels 10..13; the right and bottom edge 14 is exclusive, so
    // (14,14) stays red.
    dc.stretchBlt(Rectangle(10, 10, 14, 14), source, SRCCOPY);
    EXPECT_EQ(dc.getPixel(13, 13), Colour(0, 0, 255));
    EXPECT_EQ(dc.getPixel(14, 14), Colour(255, 0, 0));
    // Copies from dc onto itself: target (1,1) takes source (13,13), which is blue from the
    // stretch.
    dc.bitBlt(Rectangle(0, 0, 2, 2), dc, Point(12, 12), SRCCOPY);
    EXPECT_EQ(dc.getPixel(1, 1), Colour(0, 0, 255));
    EXPECT_EQ(dc.bitmapRect(), Rectangle(0, 0, 20, 20));
    EXPECT_EQ(dc.bitmap(), bitmap);
}

// The first argument of setScale is the device rectangle and the second the logical one.
TEST_F(DeviceContext, ScalingPutsCentreOnCentreAndSkipsAnEmptyDevice)
{
    dc.mappingMode(MM_ANISOTROPIC);
    {
        winapi::host::ScopedFailure failure("SetWindowOrgEx", 1, ERROR_INVALID_PARAMETER);
        // The device rectangle is zero wide (left and right both 5), so scaling is skipped;
        // SetWindowOrgEx is never called and its armed failure is still pending.
        EXPECT_NO_THROW(dc.setScale(Rectangle(5, 5, 5, 20), Rectangle(0, 0, 100, 100)));
        EXPECT_EQ(winapi::host::pendingFailures("SetWindowOrgEx"), 1u);
    }
    // Logical y runs from 100 at the top down to 0, so the mapping flips vertically: the logical
    // centre (50,50) maps to the device centre (10,10).
    dc.setScale(Rectangle(0, 0, 20, 20), Rectangle(0, 100, 100, 0));
    Point centre(50, 50);
    dc.toDeviceCoords(centre);
    EXPECT_EQ(centre, Point(10, 10));
    // The mirrored logical rectangle puts its top at the device's bottom.
    std::vector<Point> corners { Point(0, 100), Point(100, 0) };
    dc.toDeviceCoords(corners);
    EXPECT_EQ(corners[0], Point(0, 0));
    EXPECT_EQ(corners[1], Point(20, 20));
    std::vector<Rectangle> rects { Rectangle(0, 100, 100, 0) };
    dc.toDeviceCoords(rects);
    EXPECT_EQ(rects[0], Rectangle(0, 0, 20, 20));
    // Converting back restores the mirrored logical rectangle exactly.
    dc.toLogicalCoords(rects);
    EXPECT_EQ(rects[0], Rectangle(0, 100, 100, 0));
    std::int32_t x = 10;
    std::int32_t y = 10;
    dc.toLogicalCoords(x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);

    dc.mappingMode(MM_TEXT);
    // In MM_TEXT, setScale fails an assertion, so scaling requires an isotropic or anisotropic
    // mode to be set first.
    EXPECT_THROW(dc.setScale(Rectangle(0, 0, 20, 20), Rectangle(0, 0, 10, 10)), wivel::AssertionFailure);
}

// Expects a 32-bit display at 96 dpi; numColours is -1, as GetDeviceCaps reports NUMCOLORS for
// depths above 8 bits, and deviceRect spans the virtual screen.
TEST_F(DeviceContext, TheDisplaysCapabilities)
{
    EXPECT_EQ(dc.technology(), DT_RASDISPLAY);
    EXPECT_EQ(dc.colourResolution(), 32);
    EXPECT_EQ(dc.colourDepth(), 32);
    EXPECT_EQ(dc.numColours(), -1);
    EXPECT_EQ(dc.pixelsPerInch(), Size(96, 96));
    EXPECT_EQ(dc.deviceRect(), Rectangle(0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)));
    EXPECT_GT(dc.sizeInMillimetres().width, 0);
}

// Two DC objects are equal when they hold the same handle, in both directions; nullptr and a
// non-DC object such as a Brush compare unequal.
TEST_F(DeviceContext, EqualityIsByHandle)
{
    Borrowed same(dc.handle());
    EXPECT_TRUE(dc.equals(&same));
    EXPECT_TRUE(same.equals(&dc));
    EXPECT_FALSE(dc.equals(nullptr));
    Brush brush(Colour(1, 1, 1));
    EXPECT_FALSE(dc.equals(&brush));
}

TEST_F(DeviceContext, DrawingThroughTheFormsLandsOnThePixels)
{
    dc.rectangle(Rectangle(0, 0, 20, 20), Brush(Colour(255, 255, 255)));
    dc.setPixel(1, 1, Colour(1, 2, 3));
    EXPECT_EQ(dc.getPixel(1, 1), Colour(1, 2, 3));
    dc.moveTo(Point(0, 5));
    // LineTo leaves out its end point, so (9,5) is drawn and (10,5) is not.
    dc.lineTo(Point(10, 5));
    EXPECT_EQ(dc.getPixel(9, 5), Colour(0, 0, 0));
    EXPECT_EQ(dc.getPixel(10, 5), Colour(255, 255, 255));
    // Inverts the white area (15,15)-(16,16) to black.
    dc.invertRect(Point(15, 15), Point(17, 17));
    EXPECT_EQ(dc.getPixel(16, 16), Colour(0, 0, 0));
    // Covers x 2..4; the pen draws the border on x=4, and x=5 lies outside.
    dc.rectangle(Point(2, 10), Size(3, 3));
    EXPECT_EQ(dc.getPixel(4, 12), Colour(0, 0, 0));
    EXPECT_EQ(dc.getPixel(5, 12), Colour(255, 255, 255));
    // The setter returns the colour that is now set.
    EXPECT_EQ(dc.textColour(Colour(9, 8, 7)), Colour(9, 8, 7));
    EXPECT_EQ(dc.textColour(), Colour(9, 8, 7));
    const Size extent = dc.textExtent("Hello");
    EXPECT_GT(extent.width, 0);
    EXPECT_GT(extent.height, 0);
    dc.textOut(Point(0, 0), "Hi");
    const wivel::BezierCurve curve { Point(5, 0), Point(10, 10), Point(15, 5) };
    dc.bezier(Point(0, 0), std::span(&curve, 1));
    dc.moveTo(0, 0);
    dc.bezierTo(std::span(&curve, 1));
    // These point counts are refused by assertion: three points for bezierTo, a single point for
    // polyline, and three for bezier.
    EXPECT_THROW(dc.bezierTo(std::vector<Point>(3)), wivel::AssertionFailure);
    EXPECT_THROW(dc.polyline(std::vector<Point>(1)), wivel::AssertionFailure);
    EXPECT_THROW(dc.bezier(std::vector<Point>(3)), wivel::AssertionFailure);
    // A pixel outside the bitmap has no colour to give.
    EXPECT_THROW(dc.getPixel(50, 50), UnknownAPIException);
}

// ---- Every checked operation, armed --------------------------------------

struct ArmedCase {
    // Name of the platform function that is armed to fail.
    const char* call;
    // Operation name that the exception message is expected to contain.
    const char* operation;
    // When true, the failure must arrive as a DefinedAPIException carrying the platform error
    // code; otherwise it must arrive as an UnknownAPIException.
    bool defined; // checked with the error code
    // Performs the operation on the test's DC, which must reach the armed call.
    std::function<void(MemoryDC&)> run;
};

std::vector<ArmedCase> armedCases()
{
    // Four points: enough for a polyline or polygon, and one start point plus three for a single
    // bezier curve.
    const auto points = [] { return std::vector<Point> { Point(0, 0), Point(5, 5), Point(9, 1), Point(3, 3) }; };
    // Switches to anisotropic mode first, because setScale asserts in MM_TEXT; the same lambda
    // serves all four cases below, because one setScale call issues each of those platform calls.
    const auto scale = [](MemoryDC& d) {
        d.mappingMode(MM_ANISOTROPIC);
        d.setScale(Rectangle(0, 0, 10, 10), Rectangle(0, 0, 5, 5));
    };
    return {
        { "SaveDC", "DC.save", false, [](MemoryDC& d) { d.save(); } },
        { "GetROP2", "DC.rop", false, [](MemoryDC& d) { d.rop(); } },
        { "SetROP2", "DC.rop", false, [](MemoryDC& d) { d.rop(3); } },
        { "GetBkMode", "DC.transparent", false, [](MemoryDC& d) { d.transparent(); } },
        { "SetBkMode", "DC.transparent", false, [](MemoryDC& d) { d.transparent(true); } },
        { "GetCurrentObject", "DC.font", false, [](MemoryDC& d) { d.font(); } },
        { "SelectObject", "DC.font", false,
            [](MemoryDC& d) { d.font(std::make_shared<wivel::Font>(static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)), false)); } },
        { "GetCurrentObject", "DC.pen", false, [](MemoryDC& d) { d.pen(); } },
        { "SelectObject", "DC.select", false,
            [](MemoryDC& d) { d.select(std::make_shared<wivel::Pen>(static_cast<HPEN>(GetStockObject(WHITE_PEN)), false)); } },
        { "GetCurrentObject", "DC.brush", false, [](MemoryDC& d) { d.brush(); } },
        { "SelectObject", "DC.select", false,
            [](MemoryDC& d) { d.brush(std::make_shared<Brush>(static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)), false)); } },
        { "SetTextColor", "DC.textColour", true, [](MemoryDC& d) { d.textColour(Colour(1, 2, 3)); } },
        { "SetTextAlign", "DC.textAlignment", true, [](MemoryDC& d) { d.textAlignment(TA_RIGHT); } },
        { "GetTextAlign", "DC.textAlignment", true, [](MemoryDC& d) { d.textAlignment(); } },
        { "GetTextExtentPoint32A", "DC.textExtent", true, [](MemoryDC& d) { d.textExtent("a"); } },
        { "TextOutA", "DC.textOut", true, [](MemoryDC& d) { d.textOut(0, 0, "a"); } },
        { "SetPixel", "DC.setPixel", true, [](MemoryDC& d) { d.setPixel(0, 0, Colour(1, 1, 1)); } },
        { "GetPixel", "DC.getPixel", true, [](MemoryDC& d) { d.getPixel(0, 0); } },
        { "GetArcDirection", "DC.arcDirection", false, [](MemoryDC& d) { d.arcDirection(); } },
        { "SetArcDirection", "DC.arcDirection", false, [](MemoryDC& d) { d.arcDirection(AD_CLOCKWISE); } },
        { "MoveToEx", "DC.moveTo", false, [](MemoryDC& d) { d.moveTo(1, 1); } },
        { "LineTo", "DC.lineTo", false, [](MemoryDC& d) { d.lineTo(1, 1); } },
        { "Arc", "DC.arc", false, [](MemoryDC& d) { d.arc(Rectangle(0, 0, 9, 9), Point(9, 4), Point(4, 0)); } },
        { "AngleArc", "DC.lineAngleArc", false, [](MemoryDC& d) { d.lineAngleArc(Point(5, 5), 4, 0.0f, 90.0f); } },
        { "Polyline", "DC.polyline", false, [=](MemoryDC& d) { d.polyline(points()); } },
        { "PolylineTo", "DC.polyline", false, [=](MemoryDC& d) { d.polylineTo(points()); } },
        { "PolyBezier", "DC.bezier", false, [=](MemoryDC& d) { d.bezier(points()); } },
        { "PolyBezierTo", "DC.bezierTo", false,
            [](MemoryDC& d) { d.bezierTo(std::vector<Point> { Point(1, 1), Point(2, 2), Point(3, 3), Point(4, 4), Point(5, 5), Point(6, 6) }); } },
        { "GetPolyFillMode", "DC.polygonFillMode", false, [](MemoryDC& d) { d.polygonFillMode(); } },
        { "SetPolyFillMode", "DC.polyFillMode", false, [](MemoryDC& d) { d.polygonFillMode(WINDING); } },
        { "Ellipse", "DC.ellipse", true, [](MemoryDC& d) { d.ellipse(Rectangle(0, 0, 5, 5)); } },
        { "Chord", "DC.segment", true, [](MemoryDC& d) { d.segment(Rectangle(0, 0, 9, 9), Point(9, 4), Point(4, 0)); } },
        { "Pie", "DC.sector", true, [](MemoryDC& d) { d.sector(Rectangle(0, 0, 9, 9), Point(9, 4), Point(4, 0)); } },
        { "Rectangle", "DC.rectangle", true, [](MemoryDC& d) { d.rectangle(Rectangle(0, 0, 5, 5)); } },
        { "FillRect", "DC.rectangle", true, [](MemoryDC& d) { d.rectangle(0, 0, 5, 5, Brush(Colour(1, 1, 1))); } },
        { "FrameRect", "DC.frameRect", true, [](MemoryDC& d) { d.frameRect(0, 0, 5, 5, Brush(Colour(1, 1, 1))); } },
        { "RoundRect", "DC.roundRect", true, [](MemoryDC& d) { d.roundRect(Rectangle(0, 0, 9, 9), Size(3, 3)); } },
        { "InvertRect", "DC.invertRect", true, [](MemoryDC& d) { d.invertRect(0, 0, 5, 5); } },
        { "Polygon", "DC.polygon", true, [=](MemoryDC& d) { d.polygon(points()); } },
        { "BitBlt", "DC.bitBlt", true, [](MemoryDC& d) { d.bitBlt(Point(0, 0), d, Rectangle(0, 0, 2, 2), SRCCOPY); } },
        { "StretchBlt", "DC.stretchBlt", true, [](MemoryDC& d) { d.stretchBlt(Rectangle(0, 0, 4, 4), d, SRCCOPY); } },
        { "SetMapMode", "DC.mappingMode", false, [](MemoryDC& d) { d.mappingMode(MM_LOMETRIC); } },
        { "SetWindowOrgEx", "DC.setScale", false,
scale },
        { "SetViewportOrgEx", "DC.setScale", false,
scale },
        { "SetWindowExtEx", "DC.setScale", false,
scale },
        { "SetViewportExtEx", "DC.setScale", false,
scale },
        { "DPtoLP", "DC.toLogicalCoords", false, [](MemoryDC& d) { Point p; d.toLogicalCoords(p); } },
        { "LPtoDP", "DC.toDeviceCoords", false, [](MemoryDC& d) { Rectangle r; d.toDeviceCoords(r); } },
        { "SelectObject", "MemoryDC.bitmap", false,
            [](MemoryDC& d) { d.bitmap(std::make_shared<Bitmap>(2, 2, 1, 32, nullptr)); } },
        { "SelectObject", "MemoryDC.select", true,
            [](MemoryDC& d) { d.select(std::make_shared<Bitmap>(2, 2, 1, 32, nullptr)); } },
        { "CreateCompatibleDC", "MemoryDC.this", false, [](MemoryDC& d) { MemoryDC another(&d); } },
    };
}

// Clears armed failures after every case, so a failure that a case never consumed cannot reach a
// later test.
class ArmedDeviceContext : public ::testing::TestWithParam<ArmedCase> {
protected:
    void TearDown() override { winapi::host::clearFailures(); }
};

// Arms the next call of c.call with ERROR_NOT_ENOUGH_MEMORY. The expected text is "<call> in
// <operation>". Defined cases must keep the code and show that text followed by a colon; the
// others must produce exactly the "Unknown exception" message. Any other exception type escapes
// and fails the test.
TEST_P(ArmedDeviceContext, ReportsTheCallAndTheOperation)
{
    const ArmedCase& c = GetParam();
    MemoryDC dc(nullptr, std::make_shared<Bitmap>(10, 10, 1, 32, nullptr));
    const std::string expected = std::string(c.call) + " in " + c.operation;
    winapi::host::failNext(c.call, 1, ERROR_NOT_ENOUGH_MEMORY);
    try {
        c.run(dc);
        FAIL() << expected << " did not throw";
    } catch (const DefinedAPIException& e) {
        EXPECT_TRUE(c.defined) << expected << ": " << e.what();
        EXPECT_EQ(e.errorCode(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
        EXPECT_NE(std::string(e.what()).find(expected + ":"), std::string::npos) << e.what();
    } catch (const UnknownAPIException& e) {
        EXPECT_FALSE(c.defined) << expected << ": " << e.what();
        EXPECT_EQ(std::string(e.what()), "Unknown exception in Windows API call " + expected);
    }
    winapi::host::clearFailures();
}

// Builds test names from the call and operation, with non-alphanumeric characters turned into
// underscores. The index is appended because some pairs repeat: the pen and brush selections both
// give "SelectObject_DC_select", at indices 8 and 10.
INSTANTIATE_TEST_SUITE_P(DC, ArmedDeviceContext, ::testing::ValuesIn(armedCases()),
    [](const ::testing::TestParamInfo<ArmedCase>& info) {
        std::string name = std::string(info.param.call) + "_" + info.param.operation;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name + "_" + std::to_string(info.index);
    });

// textOut's check relies on the error code, so an armed failure that reports code zero is let
// through without throwing.
TEST(ArmedWithoutCode, ACheckWithTheCodePassesAFailureWithCodeZero)
{
    MemoryDC dc(nullptr, std::make_shared<Bitmap>(4, 4, 1, 32, nullptr));
    winapi::host::ScopedFailure failure("TextOutA", 1, 0);
    EXPECT_NO_THROW(dc.textOut(0, 0, "a"));
}

// The destructor must not throw when DeleteDC fails; instead it bumps the release-failure count
// and records the call and the operation "DC.~this".
TEST(ArmedWithoutCode, AFailedDeleteDcIsReportedNotThrown)
{
    const std::size_t before = wivel::releaseFailureCount();
    HDC left = nullptr;
    {
        MemoryDC dc;
        left = dc.handle();
        winapi::host::failNext("DeleteDC", 1, ERROR_INVALID_HANDLE);
    }
    // Ensures that the manual DeleteDC below is not armed; its success shows the handle was still
    // live after the failed release.
    winapi::host::clearFailures();
    EXPECT_TRUE(DeleteDC(left));
    EXPECT_EQ(wivel::releaseFailureCount(), before + 1);
    EXPECT_STREQ(wivel::lastReleaseFailure().call, "DeleteDC");
    EXPECT_STREQ(wivel::lastReleaseFailure().operation, "DC.~this");
}

// ---- Device contexts of windows ------------------------------------------

namespace windowdcs {

using windowtests::PlainWindow;

// Packs a colour as 0x00RRGGBB for comparison with window image pixels, e.g. Colour(255,0,0) gives
// 0xFF0000.
std::uint32_t pixelOf(Colour c)
{
    return static_cast<std::uint32_t>(c.red()) << 16 | static_cast<std::uint32_t>(c.green()) << 8 | c.blue();
}

// Paints its whole update area red through a PaintDC.
class PaintingWindow : public PlainWindow {
public:
    // Routes WM_PAINT to paint().
    explicit PaintingWindow(wivel::Application& application)
        : PlainWindow(application)
    {
        messageHandlers[WM_PAINT] = MessageHandler(this, &PaintingWindow::paint);
    }
    // Constructs a PaintDC for this window, keeps a copy of its paint structure for the test,
    // fills well past any client size in red, and counts the rounds.
    LRESULT paint(UINT, WPARAM, LPARAM)
    {
        wivel::PaintDC dc(*this);
        painted = dc.paintStruct();
        dc.rectangle(Rectangle(0, 0, 2000, 2000), Brush(Colour(255, 0, 0)));
        ++rounds;
        return 0;
    }
    PAINTSTRUCT painted {};
    int rounds = 0;
};

class WindowDeviceContexts : public windowtests::TestImageFixture { };

// Showing the window and draining the queue lets WM_PAINT be dispatched at least once.
TEST_F(WindowDeviceContexts, APaintDcPaintsTheUpdateAreaAndEndsPainting)
{
    PaintingWindow window(m_application);
    window.show();
    windowtests::drainQueue();
    ASSERT_GE(window.rounds, 1);
    EXPECT_NE(window.painted.hdc, nullptr);
    EXPECT_GT(window.painted.rcPaint.right, 0);
    // Painting validated the window: nothing more to paint.
    RECT update {};
    EXPECT_FALSE(GetUpdateRect(window.handle(), &update, FALSE));
    // The image covers the whole window, so the client origin is found by converting client (0,0)
    // to screen coordinates and subtracting the window rectangle's top-left corner.
    const auto image = winapi::host::windowImage(window.handle());
    ASSERT_TRUE(image);
    POINT corner { 0, 0 };
    ClientToScreen(window.handle(), &corner);
    RECT frame {};
    GetWindowRect(window.handle(), &frame);
    EXPECT_EQ(image->at(corner.x - frame.left, corner.y - frame.top), pixelOf(Colour(255, 0, 0)));
    // The round's device context is gone with it.
    EXPECT_EQ(GetObjectType(window.painted.hdc), 0u);
}

// A WindowDC adds exactly one live device context and gives it back when it leaves scope.
TEST_F(WindowDeviceContexts, AWindowDcDrawsOnTheWindowAndIsGivenBack)
{
    PlainWindow window(m_application);
    window.show();
    windowtests::drainQueue();
    const std::size_t before = winapi::host::liveDeviceContexts();
    {
        wivel::WindowDC dc(window);
        EXPECT_EQ(winapi::host::liveDeviceContexts(), before + 1);
        dc.setPixel(0, 0, Colour(0, 0, 255));
        EXPECT_EQ(dc.getPixel(0, 0), Colour(0, 0, 255));
        EXPECT_EQ(&dc.window(), &window);
    }
    EXPECT_EQ(winapi::host::liveDeviceContexts(), before);
    {
        // With true, pixel (0,0) lands on the window image's own origin, the frame's corner rather
        // than the client area's.
        wivel::WindowDC whole(window, true);
        whole.setPixel(0, 0, Colour(0, 255, 0));
    }
    EXPECT_EQ(winapi::host::windowImage(window.handle())->at(0, 0), pixelOf(Colour(0, 255, 0)));

    // Stays armed to the end of the test; a refused GetDC must surface as an UnknownAPIException
    // naming WindowDC.this.
    winapi::host::ScopedFailure failure("GetDC", 1, ERROR_INVALID_WINDOW_HANDLE);
    try {
        wivel::WindowDC refused(window);
        FAIL() << "a failed GetDC must throw";
    } catch (const UnknownAPIException& e) {
        EXPECT_STREQ(e.what(), "Unknown exception in Windows API call GetDC in WindowDC.this");
    }
}

}

}
