// Pixel tests of the rasteriser on memory device contexts: each case draws
// one thing on a known background and looks at the few pixels that decide
// whether the platform's rule holds (inside, on the edge, just outside).
#include "DrawingTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// One pixel to check after a case has drawn: its position on the canvas and the exact colour
// expected there.
struct Probe {
    int x;
    int y;
    COLORREF colour;
};

// A named drawing case. draw gets the canvas's device context and may leave its state changed,
// because every case draws on a canvas of its own. name also becomes the generated test's name, so
// each case needs a distinct name made only of letters and digits.
struct PrimitiveCase {
    std::string name;
    std::function<void(HDC)> draw;
    std::vector<Probe> probes;
};

// Most shapes: the default black pen and a red brush.
void withRedBrush(HDC dc, const std::function<void(HDC)>& draw)
{
    // The red brush is held by a Selected object for the length of this call only. The pen is left
    // as the context already has it, which the probes expect to draw black on a fresh canvas.
    Selected brush(dc, CreateSolidBrush(red));
    draw(dc);
}

void withNullPen(HDC dc, const std::function<void(HDC)>& draw)
{
    // The handle SelectObject returns is kept so the earlier pen goes back after draw. When this
    // is nested inside withRedBrush, the shape gets a fill and no outline, so probes see the
    // fill's own edges.
    const HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_PEN));
    draw(dc);
    SelectObject(dc, old);
}

// Five points of a star drawn as one self-crossing outline. Each edge skips a vertex, so the
// central pentagon is enclosed twice: alternate filling leaves it empty and winding fills it,
// while the five arms are filled either way.
const POINT star[] = { { 10, 0 }, { 16, 19 }, { 0, 7 }, { 20, 7 }, { 4, 19 } };

// Pie and Chord use the box 0..21 with centre (10,10). Their start point (20,10) is due east and
// their end point (10,0) due north, so counterclockwise on screen the arc covers the top-right
// quarter: (15,5) is red and the other quarters stay white. Chord instead cuts straight between
// those two points, so (12,8) stays white: it is inside the circle but on the centre's side of
// that line.
std::vector<PrimitiveCase> primitiveCases()
{
    // Rectangle box 2,2 to 10,8 leaves out its right and bottom edges. The pen therefore outlines
    // columns 2..9 and rows 2..7: (9,7) is black and (10,7) white. With a null pen the fill alone
    // reaches one less, columns 2..8 and rows 2..6. Ellipse in 0..11 likewise reaches x=10 but not
    // 11. RoundRect's 8-by-8 corner curves leave the box corner (0,0) unpainted.
    return {
        { "RectangleWithPenAndBrush",
            [](HDC dc) { withRedBrush(dc, [](HDC d) { Rectangle(d, 2, 2, 10, 8); }); },
            { { 2, 2, black }, { 9, 7, black }, { 9, 2, black }, { 2, 7, black }, { 10, 7, white }, { 9, 8, white },
                { 1, 2, white }, { 3, 3, red }, { 8, 6, red } } },
        { "RectangleWithNullPenFillsOneShortOnTheRightAndBottom",
            [](HDC dc) { withRedBrush(dc, [](HDC d) { withNullPen(d, [](HDC e) { Rectangle(e, 2, 2, 10, 8); }); }); },
            { { 2, 2, red }, { 8, 6, red }, { 9, 6, white }, { 8, 7, white }, { 1, 1, white } } },
        { "EllipseTouchesItsBoxWithoutTheRightAndBottomEdges",
            [](HDC dc) { withRedBrush(dc, [](HDC d) { Ellipse(d, 0, 0, 11, 11); }); },
            { { 5, 5, red }, { 0, 5, black }, { 10, 5, black }, { 11, 5, white }, { 5, 0, black }, { 5, 10, black },
                { 5, 11, white }, { 0, 0, white }, { 1, 1, white } } },
        { "RoundRectCutsItsCorners",
            [](HDC dc) { withRedBrush(dc, [](HDC d) { RoundRect(d, 0, 0, 20, 12, 8, 8); }); },
            { { 10, 0, black }, { 0, 6, black }, { 19, 6, black }, { 0, 0, white }, { 19, 11, white },
                { 10, 6, red }, { 20, 6, white } } },
        { "PieTakesTheQuarterCounterclockwiseFromStartToEnd",
            [](HDC dc) { withRedBrush(dc, [](HDC d) { Pie(d, 0, 0, 21, 21, 20, 10, 10, 0); }); },
            { { 15, 5, red }, { 5, 15, white }, { 5, 5, white }, { 15, 15, white }, { 10, 10, black } } },
        { "ChordCutsAlongTheLineBetweenItsEnds",
            [](HDC dc) { withRedBrush(dc, [](HDC d) { Chord(d, 0, 0, 21, 21, 20, 10, 10, 0); }); },
            { { 15, 4, red }, { 12, 8, white }, { 5, 15, white } } },
        { "PolygonAlternateLeavesTheStarsMiddleEmpty",
            [](HDC dc) {
                // In alternate mode (10,10) lies in the twice-enclosed pentagon and stays white,
                // while (10,3) and (3,8) in the arms turn red. The null pen keeps the outline off
                // every probe.
                withRedBrush(dc, [](HDC d) { withNullPen(d, [](HDC e) { Polygon(e, star, 5); }); });
            },
            { { 10, 10, white }, { 10, 3, red }, { 3, 8, red } } },
        { "PolygonWindingFillsTheStarsMiddle",
            [](HDC dc) {
                // The mode is set on the context before the fill runs, so this Polygon call uses
                // it. The next case gets a new canvas and starts back in the default mode.
                SetPolyFillMode(dc, WINDING);
                withRedBrush(dc, [](HDC d) { withNullPen(d, [](HDC e) { Polygon(e, star, 5); }); });
            },
            { { 10, 10, red }, { 10, 3, red }, { 3, 8, red } } },
        { "LineToLeavesOutItsLastPixel",
            [](HDC dc) {
                // Each line stops one pixel short of the point it is drawn to. The horizontal line
                // covers x 2..11, so (12,5) stays white. The vertical line covers rows 2..9, so
                // (20,10) stays white.
                MoveToEx(dc, 2, 5, nullptr);
                LineTo(dc, 12, 5);
                MoveToEx(dc, 20, 2, nullptr);
                LineTo(dc, 20, 10);
            },
            { { 2, 5, black }, { 11, 5, black }, { 12, 5, white }, { 20, 2, black }, { 20, 9, black },
                { 20, 10, white } } },
        { "PolylineJoinsItsPointsWithoutTheLastPixel",
            [](HDC dc) {
                // The corner (8,1) is drawn because it is the first point of the second segment.
                // Only the final point (8,8) is left out.
                const POINT points[] = { { 1, 1 }, { 8, 1 }, { 8, 8 } };
                Polyline(dc, points, 3);
            },
            { { 1, 1, black }, { 8, 1, black }, { 8, 7, black }, { 8, 8, white } } },
        { "ThickPenIsCentredOnItsLine",
            [](HDC dc) {
                // A 5-pixel pen centred on y=10 covers rows 8..12, two on each side, while rows 7
                // and 13 stay white.
                Selected pen(dc, CreatePen(PS_SOLID, 5, black));
                MoveToEx(dc, 5, 10, nullptr);
                LineTo(dc, 25, 10);
            },
            { { 15, 8, black }, { 15, 12, black }, { 15, 7, white }, { 15, 13, white } } },
        { "DashedPenLeavesGapsInTheBackgroundColourWhenOpaque",
            [](HDC dc) {
                // The probes fix the dash: 18 pixels on (0..17), 6 off (18..23), and the next dash
                // from 24. In the default opaque mode the gaps take the background colour, blue.
                Selected pen(dc, CreatePen(PS_DASH, 1, black));
                SetBkColor(dc, blue);
                MoveToEx(dc, 0, 3, nullptr);
                LineTo(dc, 30, 3);
                // From here on the gaps are left alone, so on row 6 pixel (18,6) keeps the
                // canvas's white.
                SetBkMode(dc, TRANSPARENT);
                MoveToEx(dc, 0, 6, nullptr);
                LineTo(dc, 30, 6);
            },
            { { 0, 3, black }, { 17, 3, black }, { 18, 3, blue }, { 23, 3, blue }, { 24, 3, black },
                { 17, 6, black }, { 18, 6, white } } },
        { "NullPenDrawsNothing",
            [](HDC dc) {
                // The null pen is selected around both calls, so the line changes no pixel, and
                // both probes on the line stay white.
                withNullPen(dc, [](HDC d) {
                    MoveToEx(d, 0, 3, nullptr);
                    LineTo(d, 30, 3);
                });
            },
            { { 0, 3, white }, { 10, 3, white } } },
        { "HatchedBrushLinesUpWithItsOrigin",
            [](HDC dc) {
                // Vertical hatch lines repeat every 8 pixels. With the default brush origin they
                // fall at x=4 and 12 in the top fill. After SetBrushOrgEx(2,0) they move to 6 and
                // 14 in the bottom fill, which is why (4,5) is white there. FillRect takes the
                // brush directly without selecting it, so the test deletes it itself.
                HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, black);
                const RECT top { 0, 0, 16, 4 };
                FillRect(dc, &top, hatch);
                SetBrushOrgEx(dc, 2, 0, nullptr);
                const RECT bottom { 0, 4, 16, 8 };
                FillRect(dc, &bottom, hatch);
                DeleteObject(hatch);
            },
            { { 4, 0, black }, { 12, 3, black }, { 5, 0, white }, { 6, 5, black }, { 14, 7, black },
                { 4, 5, white } } },
        { "PatternBrushRepeatsFromTheBrushOrigin",
            [](HDC dc) {
                // A 2-by-2 pattern: black at its top-left corner only.
                MemoryCanvas pattern(2, 2);
                SetPixel(pattern.dc, 0, 0, black);
                // The 2-by-2 bitmap drawn just above becomes the brush's tile. Pixel (x,y) takes
                // tile pixel ((x - originX) mod 2, (y - originY) mod 2), so with origin 0 row 0 is
                // black at even x and row 1 is white.
                HBRUSH brush = CreatePatternBrush(pattern.bitmap);
                const RECT top { 0, 0, 8, 2 };
                FillRect(dc, &top, brush);
                // With the origin at (1,0), row 2 of the bottom fill is black at odd x: (1,2) and
                // (3,2) are black and (0,2) is white.
                SetBrushOrgEx(dc, 1, 0, nullptr);
                const RECT bottom { 0, 2, 8, 4 };
                FillRect(dc, &bottom, brush);
                DeleteObject(brush);
            },
            { { 0, 0, black }, { 2, 0, black }, { 1, 0, white }, { 0, 1, white }, { 1, 2, black }, { 0, 2, white },
                { 3, 2, black } } },
        { "PatternBrushRowsWrapAtThePatternsWidthFromAnyColumn",
            [](HDC dc) {
                // Three columns on the first row, the second left white; an
                // origin beyond the pattern and left of the fill.
                MemoryCanvas pattern(3, 2);
                SetPixel(pattern.dc, 0, 0, red);
                SetPixel(pattern.dc, 1, 0, blue);
                SetPixel(pattern.dc, 2, 0, black);
                HBRUSH brush = CreatePatternBrush(pattern.bitmap);
                // Tile pixel ((x-5) mod 3, (y-1) mod 2) is the one used. At x=1, (1-5) mod 3 = 2
                // gives black, x=2 gives red and x=3 blue, repeating up to x=10 (black). Rows 0
                // and 2 map to the tile's white second row. x=11 is past the rectangle's right
                // edge and x=0 is before its left edge, so both stay white.
                SetBrushOrgEx(dc, 5, 1, nullptr);
                const RECT r { 1, 0, 11, 3 };
                FillRect(dc, &r, brush);
                DeleteObject(brush);
            },
            { { 1, 1, black }, { 2, 1, red }, { 3, 1, blue }, { 4, 1, black }, { 5, 1, red }, { 6, 1, blue },
                { 7, 1, black }, { 10, 1, black }, { 11, 1, white }, { 0, 1, white }, { 4, 0, white }, { 4, 2, white },
                { 3, 2, white } } },
        { "ArcRunsCounterclockwiseUnlessToldOtherwise",
            [](HDC dc) {
                // The first arc runs counterclockwise from east to north, so it covers the
                // top-right quarter. After the switch, the second arc runs clockwise from south
                // (10,20) to west (0,10), so it covers the bottom-left quarter. (3,3) and (17,17)
                // staying white shows neither arc took the long way round.
                Arc(dc, 0, 0, 21, 21, 20, 10, 10, 0);
                SetArcDirection(dc, AD_CLOCKWISE);
                Arc(dc, 0, 0, 21, 21, 10, 20, 0, 10);
            },
            { { 17, 3, black }, { 3, 17, black }, { 3, 3, white }, { 17, 17, white }, { 10, 10, white } } },
        { "AngleArcDrawsALineToItsStartThenTheArc",
            [](HDC dc) {
                MoveToEx(dc, 0, 10, nullptr);
                // Angles are counterclockwise from the x axis, and 90° is up on screen. The arc
                // starts at (20,5), and a line is first drawn to it from the current position
                // (0,10). The 180° sweep passes the left point (15,10) to (20,15), so the right
                // point (25,10) is never reached.
                AngleArc(dc, 20, 10, 5, 90.0f, 180.0f);
            },
            { { 1, 10, black }, { 20, 5, black }, { 15, 10, black }, { 25, 10, white } } },
        { "FillRectFrameRectAndInvertRect",
            [](HDC dc) {
                HBRUSH brush = CreateSolidBrush(blue);
                const RECT filled { 1, 1, 5, 4 };
                // Fills x 1..4 and y 1..3, leaving out the right and bottom edges as the probes at
                // (5,3) and (4,4) show.
                FillRect(dc, &filled, brush);
                const RECT framed { 10, 1, 16, 6 };
                // Draws only a one-pixel border, at columns 10 and 15 and rows 1 and 5, using the
                // brush's colour. The inside, (12,3), keeps white.
                FrameRect(dc, &framed, brush);
                DeleteObject(brush);
                const RECT inverted { 20, 1, 23, 3 };
                // Inverts every pixel of 20..22 by 1..2, turning white to black; x=23 is outside
                // and stays white.
                InvertRect(dc, &inverted);
            },
            { { 1, 1, blue }, { 4, 3, blue }, { 5, 3, white }, { 4, 4, white }, { 10, 1, blue }, { 15, 5, blue },
                { 12, 3, white }, { 16, 5, white }, { 20, 1, black }, { 22, 2, black }, { 23, 2, white } } },
        { "FillRectTakesASystemColourIndexPlusOne",
            [](HDC dc) {
                const RECT r { 0, 0, 4, 4 };
                // FillRect accepts a system colour index plus one in place of a brush handle. The
                // test expects the grey that COLOR_BTNSHADOW gives on this host.
                FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_BTNSHADOW + 1));
            },
            { { 0, 0, RGB(128, 128, 128) }, { 4, 4, white } } },
        { "MirroredAxisPutsLogicalZeroAtTheBottom",
            [](HDC dc) {
                // Window extent 1 with viewport extent -1 and viewport origin 29 maps logical y to
                // device y = 29 - y. So logical 0 lands on row 29 and logical 5 on row 24, as the
                // probes check.
                SetMapMode(dc, MM_ANISOTROPIC);
                SetWindowExtEx(dc, 1, 1, nullptr);
                SetViewportExtEx(dc, 1, -1, nullptr);
                SetViewportOrgEx(dc, 0, 29, nullptr);
                SetPixel(dc, 3, 0, red);
                SetPixel(dc, 3, 5, blue);
                // The mapping mode and origin are put back so the context leaves this case with
                // the default mapping.
                SetMapMode(dc, MM_TEXT);
                SetViewportOrgEx(dc, 0, 0, nullptr);
            },
            { { 3, 29, red }, { 3, 24, blue }, { 3, 0, white } } },
    };
}

// The fixture has no state of its own; each PrimitiveCase comes in through GetParam.
class Primitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitive, CoversExactlyThePlatformsPixels)
{
    const PrimitiveCase& c = GetParam();
    // Each case gets a new 40-by-30 canvas. The probes expect white wherever nothing was drawn,
    // and black from the pen the context starts with.
    MemoryCanvas canvas(40, 30);
    c.draw(canvas.dc);
    for (const Probe& p : c.probes)
        EXPECT_EQ(canvas.at(p.x, p.y), p.colour) << c.name << " at (" << p.x << ", " << p.y << ")";
}

// The last argument names each generated test after its case's name field.
INSTANTIATE_TEST_SUITE_P(Drawing, Primitive, ::testing::ValuesIn(primitiveCases()),
    [](const ::testing::TestParamInfo<PrimitiveCase>& info) { return info.param.name; });

// ---- Binary raster operations ---------------------------------------------

struct Rop2Case {
    // A raster operation code passed to SetROP2.
    int rop;
    // Computes the colour a one-pixel pen line should leave, from the pen colour and the colour
    // already under it.
    COLORREF (*expected)(COLORREF pen, COLORREF destination);
};

COLORREF low(COLORREF c)
{
    // The ~ operator also sets the top byte of a COLORREF. Masking back to 24 bits makes the
    // expected value comparable with the colour read from the canvas.
    return c & 0x00FFFFFF;
}

TEST(Drawing, EachBinaryRasterOperationCombinesPenAndDestination)
{
    // Worked example for R2_XORPEN: F0^CC=3C, 0F^AA=A5 and 55^0F=5A, so the line pixel should read
    // RGB(0x3C, 0xA5, 0x5A).
    const COLORREF pen = RGB(0xF0, 0x0F, 0x55);
    const COLORREF background = RGB(0xCC, 0xAA, 0x0F);
    const Rop2Case cases[] = {
        { R2_BLACK, [](COLORREF, COLORREF) { return COLORREF { 0 }; } },
        { R2_NOTMERGEPEN, [](COLORREF p, COLORREF d) { return low(~(p | d)); } },
        { R2_MASKNOTPEN, [](COLORREF p, COLORREF d) { return low(~p & d); } },
        { R2_NOTCOPYPEN, [](COLORREF p, COLORREF) { return low(~p); } },
        { R2_MASKPENNOT, [](COLORREF p, COLORREF d) { return low(p & ~d); } },
        { R2_NOT, [](COLORREF, COLORREF d) { return low(~d); } },
        { R2_XORPEN, [](COLORREF p, COLORREF d) { return low(p ^ d); } },
        { R2_NOTMASKPEN, [](COLORREF p, COLORREF d) { return low(~(p & d)); } },
        { R2_MASKPEN, [](COLORREF p, COLORREF d) { return low(p & d); } },
        { R2_NOTXORPEN, [](COLORREF p, COLORREF d) { return low(~(p ^ d)); } },
        { R2_NOP, [](COLORREF, COLORREF d) { return d; } },
        { R2_MERGENOTPEN, [](COLORREF p, COLORREF d) { return low(~p | d); } },
        { R2_COPYPEN, [](COLORREF p, COLORREF) { return p; } },
        { R2_MERGEPENNOT, [](COLORREF p, COLORREF d) { return low(p | ~d); } },
        { R2_MERGEPEN, [](COLORREF p, COLORREF d) { return low(p | d); } },
        { R2_WHITE, [](COLORREF, COLORREF) { return COLORREF { 0xFFFFFF }; } },
    };
    for (const Rop2Case& c : cases) {
        // Each operation gets a new canvas and a new pen, so results never build up across cases.
        MemoryCanvas canvas(8, 4, background);
        Selected selected(canvas.dc, CreatePen(PS_SOLID, 1, pen));
        // SetROP2 returns the previous mode. This checks that a new context starts in copy-pen
        // mode, which R2_COPYPEN's case also relies on.
        EXPECT_EQ(SetROP2(canvas.dc, c.rop), R2_COPYPEN);
        MoveToEx(canvas.dc, 0, 1, nullptr);
        // The line covers x 0..7 of row 1. The probe (3,1) is well inside it, and row 2 below must
        // be untouched.
        LineTo(canvas.dc, 8, 1);
        EXPECT_EQ(canvas.at(3, 1), c.expected(pen, background)) << "R2 " << c.rop;
        EXPECT_EQ(canvas.at(3, 2), background) << "R2 " << c.rop;
    }
}

TEST(Drawing, EveryPixelOfAWidePenIsCombinedOnce)
{
    // A wide line under XOR crosses itself at the join: each pixel changes once.
    MemoryCanvas canvas(30, 30);
    // The 6-pixel white pen under XOR on the white canvas turns each pixel it covers black. A
    // pixel combined twice would flip back to white.
    Selected pen(canvas.dc, CreatePen(PS_SOLID, 6, white));
    SetROP2(canvas.dc, R2_XORPEN);
    const POINT points[] = { { 5, 5 }, { 25, 5 }, { 25, 25 } };
    Polyline(canvas.dc, points, 3);
    // (25,5) is the join, where both thick segments overlap. It is still black only if the overlap
    // was combined once.
    EXPECT_EQ(canvas.at(25, 5), black);
    EXPECT_EQ(canvas.at(15, 5), black);
    EXPECT_EQ(canvas.at(25, 15), black);
}

// ---- Block transfers ---------------------------------------------------

struct BlitCase {
    std::string name;
    DWORD rop;
    // The expected colour in the block's columns 10..13, which come from the source's red half.
    COLORREF leftHalf;  // where the source is red
    // The expected colour in columns 14..17, which come from the blue half.
    COLORREF rightHalf; // where it is blue
};

TEST(Drawing, BlitsCombineSourceDestinationAndPattern)
{
    // The background has different bits set in each channel, so AND, OR, XOR and NOT each give a
    // distinct result.
    const COLORREF background = RGB(0x30, 0xC0, 0x0C);
    const BlitCase cases[] = {
        { "SRCCOPY", SRCCOPY, red, blue },
        { "SRCINVERT", SRCINVERT, red ^ background, blue ^ background },
        { "SRCAND", SRCAND, red & background, blue & background },
        { "SRCPAINT", SRCPAINT, red | background, blue | background },
        { "PATCOPY", PATCOPY, green, green },
        { "DSTINVERT", DSTINVERT, low(~background), low(~background) },
        { "BLACKNESS", BLACKNESS, black, black },
        { "NOTSRCCOPY", NOTSRCCOPY, low(~red), low(~blue) },
        { "MERGECOPY", MERGECOPY, red & green, blue & green },
    };
    MemoryCanvas source(8, 4, red);
    HBRUSH blueBrush = CreateSolidBrush(blue);
    const RECT right { 4, 0, 8, 4 };
    // The source is red at columns 0..3 and blue at columns 4..7 on all four rows.
    FillRect(source.dc, &right, blueBrush);
    DeleteObject(blueBrush);
    for (const BlitCase& c : cases) {
        MemoryCanvas target(20, 10, background);
        // A green brush is selected in the target for the operations that use a pattern: PATCOPY
        // copies it and MERGECOPY ANDs it with the source.
        Selected brush(target.dc, CreateSolidBrush(green));
        // The block lands at columns 10..17 and rows 2..5. The probes take two corners of each
        // half, then (18,2), (10,6) and (9,2) just outside it, which must keep the background.
        EXPECT_TRUE(BitBlt(target.dc, 10, 2, 8, 4, source.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(target.at(10, 2), c.leftHalf) << c.name;
        EXPECT_EQ(target.at(13, 5), c.leftHalf) << c.name;
        EXPECT_EQ(target.at(14, 2), c.rightHalf) << c.name;
        EXPECT_EQ(target.at(17, 5), c.rightHalf) << c.name;
        EXPECT_EQ(target.at(18, 2), background) << c.name;
        EXPECT_EQ(target.at(10, 6), background) << c.name;
        EXPECT_EQ(target.at(9, 2), background) << c.name;
    }
}

TEST(Drawing, StretchBltDoublesAndHalves)
{
    MemoryCanvas source(4, 4, red);
    const auto paint = [&](int x, int y, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        const RECT r { x, y, x + 2, y + 2 };
        FillRect(source.dc, &r, brush);
        DeleteObject(brush);
    };
    // After these three fills, the 4-by-4 source has 2-by-2 quadrants: red top-left, blue
    // top-right, green bottom-left and black bottom-right.
    paint(2, 0, blue);
    paint(0, 2, green);
    paint(2, 2, black);
    source.save("stretch-source");

    MemoryCanvas doubled(8, 8);
    // Doubling turns each source pixel into a 2-by-2 block, so the red quadrant covers 0..3 and
    // blue begins at x=4.
    EXPECT_TRUE(StretchBlt(doubled.dc, 0, 0, 8, 8, source.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(doubled.at(0, 0), red);
    EXPECT_EQ(doubled.at(3, 3), red);
    EXPECT_EQ(doubled.at(4, 0), blue);
    EXPECT_EQ(doubled.at(0, 4), green);
    EXPECT_EQ(doubled.at(7, 7), black);

    MemoryCanvas halved(2, 2);
    // COLORONCOLOR drops rows and columns instead of blending them. Each 2-by-2 quadrant therefore
    // keeps its exact colour in the one pixel it shrinks to.
    SetStretchBltMode(halved.dc, COLORONCOLOR);
    EXPECT_TRUE(StretchBlt(halved.dc, 0, 0, 2, 2, source.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(halved.at(0, 0), red);
    EXPECT_EQ(halved.at(1, 0), blue);
    EXPECT_EQ(halved.at(0, 1), green);
    EXPECT_EQ(halved.at(1, 1), black);

    // A negative width mirrors.
    MemoryCanvas mirrored(4, 4);
    // Destination x 3 with width -4 covers columns 3 down to 0, so source column 0 (red) lands at
    // x=3 and blue at x=0.
    EXPECT_TRUE(StretchBlt(mirrored.dc, 3, 0, -4, 4, source.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(mirrored.at(0, 0), blue);
    EXPECT_EQ(mirrored.at(3, 0), red);
}

TEST(Drawing, MonochromeSourceTakesTheTargetsTextAndBackgroundColours)
{
    // The test treats this canvas as monochrome. Copied to a colour target, its black bits take
    // the target's text colour and its white bits its background colour.
    MemoryCanvas mask(4, 1, white, 1);
    SetPixel(mask.dc, 0, 0, black);
    EXPECT_EQ(mask.at(0, 0), black);
    EXPECT_EQ(mask.at(1, 0), white);
    MemoryCanvas target(4, 1);
    SetTextColor(target.dc, red);
    SetBkColor(target.dc, blue);
    BitBlt(target.dc, 0, 0, 4, 1, mask.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(target.at(0, 0), red);
    EXPECT_EQ(target.at(1, 0), blue);

    // Back to monochrome: the source's background colour becomes white.
    MemoryCanvas colours(2, 1, green);
    SetPixel(colours.dc, 1, 0, red);
    // When a colour source is copied to a monochrome target, pixels equal to the source context's
    // background colour (green here) become white and all others black.
    SetBkColor(colours.dc, green);
    MemoryCanvas bits(2, 1, black, 1);
    BitBlt(bits.dc, 0, 0, 2, 1, colours.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(bits.at(0, 0), white);
    EXPECT_EQ(bits.at(1, 0), black);
}

// ---- Text -----------------------------------------------------------------

struct Ink {
    // The first inked pixel replaces each of these starting values. If nothing is inked, left
    // stays above right.
    int left { 1 << 20 };
    int top { 1 << 20 };
    int right { -1 };
    int bottom { -1 };
};

// Finds the bounding box of every non-white pixel in the width-by-height area. right and bottom
// are one past the last inked pixel, so right - left is the ink's width.
Ink inkOf(const MemoryCanvas& canvas, int width, int height)
{
    Ink ink;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (canvas.at(x, y) != white) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
    }
    return ink;
}

TEST(Drawing, TextLinesUpWithItsAlignment)
{
    // A negative height asks for that character height in pixels. The same font is selected for
    // every alignment case.
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    const char text[] = "Hello";
    struct AlignCase {
        UINT align;
        int expectLeft;  // relative to x = 50: 0 starts there, -1 ends there, -2 centres on it
        int expectTop;   // relative to y = 20: 0 the box top, -1 the box bottom, -2 the baseline
    };
    const AlignCase cases[] = {
        { TA_LEFT | TA_TOP, 0, 0 },
        { TA_RIGHT | TA_TOP, -1, 0 },
        { TA_CENTER | TA_TOP, -2, 0 },
        { TA_LEFT | TA_BOTTOM, 0, -1 },
        { TA_LEFT | TA_BASELINE, 0, -2 },
    };
    for (const AlignCase& c : cases) {
        MemoryCanvas canvas(100, 40);
        const HGDIOBJ old = SelectObject(canvas.dc, font);
        SIZE size {};
        ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, text, 5, &size));
        TEXTMETRICA metrics {};
        ASSERT_TRUE(GetTextMetricsA(canvas.dc, &metrics));
        // The text's height equals the font's tmHeight. This is the height the bottom-aligned case
        // subtracts.
        EXPECT_EQ(size.cy, metrics.tmHeight);
        // Transparent mode leaves the text box unpainted, so only glyph pixels count as ink.
        SetBkMode(canvas.dc, TRANSPARENT);
        SetTextAlign(canvas.dc, c.align);
        ASSERT_TRUE(TextOutA(canvas.dc, 50, 20, text, 5));
        SelectObject(canvas.dc, old);
        const Ink ink = inkOf(canvas, 100, 40);
        // Worked example, if size.cx were 30: left alignment starts the box at 50, right alignment
        // at 50 - 30 = 20, and centring at 50 - 15 = 35.
        const int boxLeft = c.expectLeft == 0 ? 50 : c.expectLeft == -1 ? 50 - size.cx : 50 - size.cx / 2;
        // For baseline alignment y=20 is the baseline, so the box top is tmAscent above it.
        const int boxTop = c.expectTop == 0 ? 20 : c.expectTop == -1 ? 20 - size.cy : 20 - metrics.tmAscent;
        EXPECT_GE(ink.left, boxLeft) << c.align;
        EXPECT_LE(ink.right, boxLeft + size.cx) << c.align;
        // The ink must start within two pixels of the box's left edge. This allows for the first
        // glyph's side bearing and nothing more.
        EXPECT_LE(ink.left, boxLeft + 2) << c.align;
        EXPECT_GE(ink.top, boxTop) << c.align;
        EXPECT_LE(ink.bottom, boxTop + size.cy) << c.align;
        // Capitals reach from near the top of the ascent to the baseline.
        EXPECT_EQ(ink.bottom, boxTop + metrics.tmAscent) << c.align;
    }
    DeleteObject(font);
}

TEST(Drawing, OpaqueTextFillsItsBoxWithTheBackgroundColour)
{
    MemoryCanvas canvas(80, 30);
    // No background mode is set, so TextOut fills its whole extent box with blue. The white text
    // colour makes the box's edges the only blue.
    SetBkColor(canvas.dc, blue);
    SetTextColor(canvas.dc, white);
    SIZE size {};
    GetTextExtentPoint32A(canvas.dc, "Hi", 2, &size);
    TextOutA(canvas.dc, 10, 5, "Hi", 2);
    EXPECT_EQ(canvas.at(10, 5), blue);
    // The last pixel inside the box is blue, and (464) the first pixels beyond it, to the right
    // and below, are still white.
    EXPECT_EQ(canvas.at(10 + size.cx - 1, 5 + size.cy - 1), blue);
    EXPECT_EQ(canvas.at(10 + size.cx, 5), white);
    EXPECT_EQ(canvas.at(10, 5 + size.cy), white);
}

TEST(Drawing, TextAlignUpdatingTheCurrentPositionMovesItPastTheText)
{
    MemoryCanvas canvas(100, 30);
    // With TA_UPDATECP, the coordinates given to TextOut are ignored. The text starts at the
    // current position (10,5), and that position then advances by the text's width.
    SetTextAlign(canvas.dc, TA_UPDATECP);
    MoveToEx(canvas.dc, 10, 5, nullptr);
    SIZE size {};
    GetTextExtentPoint32A(canvas.dc, "abc", 3, &size);
    TextOutA(canvas.dc, 0, 0, "abc", 3);
    POINT position {};
    GetCurrentPositionEx(canvas.dc, &position);
    EXPECT_EQ(position.x, 10 + size.cx);
    EXPECT_EQ(position.y, 5);
}

// ---- USER32 drawing ----------------------------------------------------

TEST(Drawing, RaisedEdgeInTheClassicColours)
{
    MemoryCanvas canvas(12, 12);
    RECT r { 0, 0, 10, 10 };
    // EDGE_RAISED draws two rings: the outer one light at top-left and dark shadow at
    // bottom-right, the inner one highlight and shadow. BF_MIDDLE fills the rest with the face
    // colour. BF_ADJUST shrinks r by both rings, 2 pixels on each side, so left becomes 2 and
    // bottom 8.
    ASSERT_TRUE(DrawEdge(canvas.dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST));
    EXPECT_EQ(canvas.at(0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.at(1, 1), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(canvas.at(9, 9), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.at(9, 0), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.at(8, 8), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(canvas.at(5, 5), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(canvas.at(10, 10), white);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 8);
}

TEST(Drawing, EdgeKindsAndSides)
{
    struct EdgeCase {
        UINT edge;
        UINT flags;
        COLORREF topLeft;
        COLORREF innerTopLeft;
        COLORREF bottomRight;
    };
    // Each case probes row 4 at column 0 (outer left ring), column 1 (inner left ring) and column
    // 9 (outer right ring). With BF_BOTTOMRIGHT only the right and bottom sides are drawn, so the
    // left columns keep the canvas's white.
    const EdgeCase cases[] = {
        { EDGE_SUNKEN, BF_RECT, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DHIGHLIGHT) },
        { EDGE_ETCHED, BF_RECT, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DHIGHLIGHT) },
        { EDGE_BUMP, BF_RECT, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW) },
        { EDGE_RAISED, BF_RECT | BF_FLAT, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DSHADOW) },
        { EDGE_RAISED, BF_RECT | BF_MONO, black, white, black },
        { EDGE_RAISED, BF_BOTTOMRIGHT, white, white, GetSysColor(COLOR_3DDKSHADOW) },
    };
    for (const EdgeCase& c : cases) {
        MemoryCanvas canvas(12, 12);
        RECT r { 0, 0, 10, 10 };
        ASSERT_TRUE(DrawEdge(canvas.dc, &r, c.edge, c.flags));
        EXPECT_EQ(canvas.at(0, 4), c.topLeft) << c.edge << " " << c.flags;
        EXPECT_EQ(canvas.at(1, 4), c.innerTopLeft) << c.edge << " " << c.flags;
        EXPECT_EQ(canvas.at(9, 4), c.bottomRight) << c.edge << " " << c.flags;
    }
}

TEST(Drawing, FocusRectangleIsDottedAndGoesAwayWhenDrawnAgain)
{
    MemoryCanvas canvas(12, 12);
    const RECT r { 1, 1, 9, 9 };
    // The frame is dotted, one pixel on and one off along each side, and it is drawn by inverting.
    // Drawing it again at the same place therefore turns the dots white again.
    ASSERT_TRUE(DrawFocusRect(canvas.dc, &r));
    EXPECT_EQ(canvas.at(1, 1), black);
    EXPECT_EQ(canvas.at(2, 1), white);
    EXPECT_EQ(canvas.at(3, 1), black);
    EXPECT_EQ(canvas.at(1, 3), black);
    EXPECT_EQ(canvas.at(4, 4), white);
    ASSERT_TRUE(DrawFocusRect(canvas.dc, &r));
    EXPECT_EQ(canvas.at(1, 1), white);
    EXPECT_EQ(canvas.at(3, 1), white);
}

TEST(Drawing, DrawTextPlacesAndMeasuresItsLines)
{
    MemoryCanvas canvas(200, 60);
    SetBkMode(canvas.dc, TRANSPARENT);
    SIZE size {};
    GetTextExtentPoint32A(canvas.dc, "Solve", 5, &size);

    RECT calc { 0, 0, 0, 0 };
    // With DT_CALCRECT nothing is drawn. The call returns the text height and widens the empty
    // rectangle to exactly the extent measured above.
    EXPECT_EQ(DrawTextA(canvas.dc, "Solve", -1, &calc, DT_CALCRECT | DT_SINGLELINE), size.cy);
    EXPECT_EQ(calc.right, size.cx);
    EXPECT_EQ(calc.bottom, size.cy);

    RECT two { 0, 0, 200, 0 };
    // The newline splits the text into two lines, so the height doubles.
    EXPECT_EQ(DrawTextA(canvas.dc, "one\ntwo", -1, &two, DT_CALCRECT), 2 * size.cy);

    // A prefix disappears from the measure.
    RECT prefixed { 0, 0, 0, 0 };
    // The & marks the next letter as a prefix and is not counted, so the width equals that of
    // "Solve".
    DrawTextA(canvas.dc, "&Solve", -1, &prefixed, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(prefixed.right, size.cx);
    RECT plain { 0, 0, 0, 0 };
    DrawTextA(canvas.dc, "&Solve", -1, &plain, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(plain.right, size.cx);

    // Word breaks make lines no wider than the rectangle.
    RECT narrow { 0, 0, size.cx + 2, 0 };
    // A width of size.cx + 2 holds one "Solve" but not two with a space between them, so each word
    // takes a line: three lines.
    EXPECT_EQ(DrawTextA(canvas.dc, "Solve Solve Solve", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 3 * size.cy);

    // Right alignment ends the ink at the right edge; centring centres it.
    RECT area { 10, 10, 190, 50 };
    // Vertical centring in the 40-pixel-high area puts the line's top at 10 + (40 - cy) / 2; for
    // cy = 13 that is 23.
    DrawTextA(canvas.dc, "Solve", -1, &area, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    const Ink ink = inkOf(canvas, 200, 60);
    EXPECT_LE(ink.right, 190);
    EXPECT_GE(ink.left, 190 - size.cx);
    EXPECT_GE(ink.top, 10 + (40 - size.cy) / 2);
    EXPECT_LE(ink.bottom, 10 + (40 - size.cy) / 2 + size.cy);
    canvas.save("drawtext");
}

TEST(Drawing, EndEllipsisShortensWhatDoesNotFit)
{
    MemoryCanvas canvas(60, 20);
    SIZE full {};
    GetTextExtentPoint32A(canvas.dc, "A long caption", 14, &full);
    RECT r { 0, 0, full.cx / 2, 20 };
    RECT measured = r;
    // Measuring with an end ellipsis shortens the text to fit instead of widening the rectangle,
    // so measured.right stays within half the full width.
    DrawTextA(canvas.dc, "A long caption", -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(measured.right, r.right);
    DrawTextA(canvas.dc, "A long caption", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    const Ink ink = inkOf(canvas, 60, 20);
    EXPECT_LE(ink.right, full.cx / 2);
}

TEST(Drawing, IconsDrawThroughTheirMasks)
{
    MemoryCanvas canvas(40, 40, green);
    // LoadIconA with a null instance loads a system icon. GetIconInfo hands back mask and colour
    // bitmaps that the caller deletes, after the mask's size has been read.
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    ASSERT_NE(icon, nullptr);
    ICONINFO info {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP mask {};
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    // Zero width and height draw the icon at its own size, so the mask's width tells where the
    // drawing ends.
    ASSERT_TRUE(DrawIconEx(canvas.dc, 4, 4, icon, 0, 0, 0, nullptr, DI_NORMAL));
    // Outside the icon nothing changed; inside, some pixel shows the image.
    EXPECT_EQ(canvas.at(3, 3), green);
    // The first column right of the icon must keep the canvas's green.
    EXPECT_EQ(canvas.at(4 + mask.bmWidth, 4), green);
    bool drawn = false;
    // Any pixel inside the icon's square that is no longer green counts as drawn.
    for (int y = 4; y < 4 + mask.bmWidth && !drawn; ++y) {
        for (int x = 4; x < 4 + mask.bmWidth && !drawn; ++x)
            drawn = canvas.at(x, y) != green;
    }
    EXPECT_TRUE(drawn);
    // A stretched drawing covers the size asked for.
    MemoryCanvas big(70, 70, green);
    // Stretched to 64 by 64, the icon covers 0..63, so (64,64) just outside keeps green.
    ASSERT_TRUE(DrawIconEx(big.dc, 0, 0, icon, 64, 64, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(big.at(64, 64), green);
    canvas.save("icon");
    SetLastError(0);
    // No icon call here returned this handle, so the test expects DrawIconEx to return false.
    EXPECT_FALSE(DrawIconEx(canvas.dc, 0, 0, reinterpret_cast<HICON>(0x1234), 0, 0, 0, nullptr, DI_NORMAL));
}

// ---- Pictures to look at ---------------------------------------------------

TEST(Drawing, LeavesPicturesOfShapesAndText)
{
    // This test checks nothing. It only draws a set of shapes and text and saves the result as an
    // image to look at.
    MemoryCanvas canvas(240, 120, GetSysColor(COLOR_3DFACE));
    RECT edge { 8, 8, 120, 40 };
    DrawEdge(canvas.dc, &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    SetBkMode(canvas.dc, TRANSPARENT);
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    const HGDIOBJ oldFont = SelectObject(canvas.dc, font);
    // With prefix processing on, the & is not drawn and S is underlined.
    DrawTextA(canvas.dc, "&Solve", -1, &edge, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT label { 8, 48, 230, 64 };
    DrawTextA(canvas.dc, "Nearest solution: 952 (Tarvix Number Solver)", -1, &label, DT_LEFT | DT_SINGLELINE);
    SelectObject(canvas.dc, oldFont);
    DeleteObject(font);
    {
        Selected brush(canvas.dc, CreateSolidBrush(RGB(255, 255, 255)));
        Ellipse(canvas.dc, 130, 8, 180, 40);
        // The second selection adds a 3-pixel pen for the RoundRect, on top of the white brush.
        // Both selections end with the block, so they apply only inside it.
        Selected pen(canvas.dc, CreatePen(PS_SOLID, 3, RGB(0, 0, 128)));
        RoundRect(canvas.dc, 186, 8, 232, 40, 12, 12);
    }
    {
        // The hatch brush fills both the pie and the star, with the fill mode the new canvas
        // starts with.
        Selected hatch(canvas.dc, CreateHatchBrush(HS_DIAGCROSS, RGB(128, 0, 0)));
        Pie(canvas.dc, 8, 70, 58, 118, 58, 94, 33, 70);
        Polygon(canvas.dc, star, 5);
    }
    const POINT curve[] = { { 70, 110 }, { 90, 60 }, { 130, 130 }, { 150, 70 } };
    // Four points make one Bézier segment: two end points with two control points between them.
    PolyBezier(canvas.dc, curve, 4);
    RECT focus { 160, 70, 230, 110 };
    // The focus rectangle is drawn by inversion, so its dots show against whatever lies under
    // them.
    DrawFocusRect(canvas.dc, &focus);
    canvas.save("drawing-shapes");
}

}
