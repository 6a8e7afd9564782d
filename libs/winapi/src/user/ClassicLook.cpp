// The classic look's edges and glyphs, drawn with the public drawing calls.
// Lines are one-pixel fills rather than pens, so that every edge ends
// exactly where its rectangle says.
#include "user/ClassicLook.h"

#include <algorithm>
#include <string>

namespace winapi::look {
namespace {

// A solid brush for the length of one drawing.
class SolidBrush {
public:
    // CreateSolidBrush can fail and leave the handle null; the destructor skips deleting in that
    // case.
    explicit SolidBrush(COLORREF colour)
        : m_brush(CreateSolidBrush(colour))
    {
    }
    ~SolidBrush()
    {
        if (m_brush)
            DeleteObject(m_brush);
    }
    // Copying is deleted so that each handle is deleted exactly once.
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;
    HBRUSH get() const { return m_brush; }

private:
    HBRUSH m_brush;
};

// FillRect covers the left and top edges but not the right and bottom. A rectangle of width 1 is
// therefore exactly one pixel column.
void span(HDC dc, int left, int top, int right, int bottom, HBRUSH brush)
{
    const RECT r { left, top, right, bottom };
    FillRect(dc, &r, brush);
}

// Pixels of a glyph given as rows of characters, '#' set.
void pattern(HDC dc, int left, int top, std::initializer_list<const char*> rows, COLORREF colour)
{
    // One brush serves every run of the glyph and is deleted when the function returns.
    const SolidBrush brush(colour);
    int y = top;
    for (const char* row : rows) {
        // Runs of set pixels become one fill each.
        for (int x = 0; row[x];) {
            if (row[x] != '#') {
                ++x;
                continue;
            }
            int end = x;
            // Stops at any character other than '#', including the terminator. For the row
            // "#...###" at left 10, this fills [10,11) and then [14,17).
            while (row[end] == '#')
                ++end;
            span(dc, left + x, y, left + end, y + 1, brush.get());
            x = end;
        }
        ++y;
    }
}

// Integer division rounds toward zero. Centring width 7 in a 13-pixel area puts left at +3; in a
// 5-pixel area it is at -1, so the glyph overhangs.
RECT centred(const RECT& area, int width, int height)
{
    const int left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    return { left, top, left + width, top + height };
}

}

// An empty rectangle is neither drawn nor shrunk. The top row stops one short of the right edge
// and the left column stops above the bottom. This lets the dark colour own the top-right and
// bottom-left corners. For example, 0,0,10,10 becomes 1,1,9,9.
void bevel(HDC dc, RECT& area, int topLeft, int bottomRight)
{
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    HBRUSH light = GetSysColorBrush(topLeft);
    HBRUSH dark = GetSysColorBrush(bottomRight);
    span(dc, area.left, area.top, area.right - 1, area.top + 1, light);
    span(dc, area.left, area.top + 1, area.left + 1, area.bottom - 1, light);
    span(dc, area.right - 1, area.top, area.right, area.bottom, dark);
    span(dc, area.left, area.bottom - 1, area.right - 1, area.bottom, dark);
    InflateRect(&area, -1, -1);
}

void etchedFrame(HDC dc, const RECT& area)
{
    // FrameRect draws inside its rectangle. Shifting the two frames by a pixel makes each line of
    // one sit beside a line of the other.
    const RECT outer { area.left, area.top, area.right - 1, area.bottom - 1 };
    const RECT inner { area.left + 1, area.top + 1, area.right, area.bottom };
    FrameRect(dc, &inner, GetSysColorBrush(COLOR_3DHILIGHT));
    // The shadow is drawn second, so it covers the highlight where the two frames overlap.
    FrameRect(dc, &outer, GetSysColorBrush(COLOR_3DSHADOW));
}

void pushButtonFrame(HDC dc, RECT& area, bool pushed, bool isDefault)
{
    // A pushed or default button gets an extra dark ring. The face then shrinks by 3 pixels a side
    // when default and not pushed, and by 2 pixels otherwise.
    if (isDefault || pushed)
        bevel(dc, area, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW);
    if (pushed) {
        bevel(dc, area, COLOR_3DSHADOW, COLOR_3DSHADOW);
    } else {
        bevel(dc, area, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
        bevel(dc, area, COLOR_3DLIGHT, COLOR_3DSHADOW);
    }
    fill(dc, area, COLOR_BTNFACE);
}

void tick(HDC dc, const RECT& area, COLORREF colour)
{
    // A 7x7 cell. Inside a 13-pixel check box, whose two bevels leave 9x9, this leaves one pixel
    // of margin on each side.
    const RECT at = centred(area, 7, 7);
    pattern(dc, at.left, at.top,
        {
            "......#",
            ".....##",
            "#...###",
            "##.###.",
            "#####..",
            ".###...",
            "..#....",
        },
        colour);
}

void checkBoxGlyph(HDC dc, const RECT& box, int check, bool pushed, bool enabled)
{
    RECT r = box;
    bevel(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    bevel(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    // An indeterminate box shows the face colour with a grey tick, whatever its enabled state.
    const bool face = pushed || !enabled || check == BST_INDETERMINATE;
    fill(dc, r, face ? COLOR_BTNFACE : COLOR_WINDOW);
    if (check == BST_CHECKED)
        tick(dc, r, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    else if (check == BST_INDETERMINATE)
        tick(dc, r, GetSysColor(COLOR_GRAYTEXT));
}

void radioGlyph(HDC dc, const RECT& box, bool checked, bool pushed, bool enabled)
{
    const RECT at = centred(box, 12, 12);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT);
    // The inside colour is also used for 'w' pixels, and for 'd' pixels when the button is not
    // checked.
    const COLORREF inside = GetSysColor(pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
    const COLORREF dot = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    // Rings of the 12-pixel circle: the outer two carry the sunken edge,
    // lighter to the bottom right; the dot is four pixels across.
    static const char* const rings[12] = {
        "....OOOO....",
        "..OOIIIIOO..",
        ".OIIwwwwIIO.",
        ".OIwwwwwwiO.",
        "OIwwwddwwwiO",
        "OIwwddddwwiO",
        "OIwwddddwwiO",
        "OIwwwddwwwiO",
        ".OIwwwwwwiO.",
        ".OiiwwwwiiO.",
        "..OOiiiiOO..",
        "....OOOO....",
    };
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const char c = rings[y][x];
            if (c == '.')
                continue;
            // The anti-diagonal splits the circle into two halves. Pixel (0,4) has x+y=4 and takes
            // the upper-left colour; (11,4) has 15 and takes the lower-right colour. As a result,
            // 'I' and 'i' differ only in the table, not in colour.
            const bool upperLeft = x + y < 11;
            COLORREF colour = inside;
            if (c == 'O')
                colour = upperLeft ? shadow : highlight;
            else if (c == 'I' || c == 'i')
                colour = upperLeft ? dark : light;
            else if (c == 'd' && checked)
                colour = dot;
            SetPixel(dc, at.left + x, at.top + y, colour);
        }
    }
}

void arrow(HDC dc, const RECT& area, Direction direction, int size, COLORREF colour)
{
    // A base of `size` (odd) pixels narrowing by two a row to a point.
    size |= 1;
    const int depth = (size + 1) / 2;
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    // A vertical arrow's cell is `size` wide and `depth` tall; a horizontal arrow's cell is the
    // reverse.
    const RECT at = vertical ? centred(area, size, depth) : centred(area, depth, size);
    const SolidBrush brush(colour);
    for (int row = 0; row < depth; ++row) {
        const int inset = row;
        const int length = size - 2 * inset;
        switch (direction) {
        case Direction::Down:
            span(dc, at.left + inset, at.top + row, at.left + inset + length, at.top + row + 1, brush.get());
            break;
        case Direction::Up:
            // Up and Left draw from the far edge of the cell, so their point ends up at the top or
            // the left.
            span(dc, at.left + inset, at.bottom - 1 - row, at.left + inset + length, at.bottom - row, brush.get());
            break;
        case Direction::Right:
            span(dc, at.left + row, at.top + inset, at.left + row + 1, at.top + inset + length, brush.get());
            break;
        case Direction::Left:
            span(dc, at.right - 1 - row, at.top + inset, at.right - row, at.top + inset + length, brush.get());
            break;
        }
    }
}

namespace {

void raisedSquare(HDC dc, RECT& r, bool pushed)
{
    // A pushed square gets one flat shadow line. The face is then offset a pixel down and right,
    // so the glyph drawn in it moves with the press.
    if (pushed) {
        bevel(dc, r, COLOR_3DSHADOW, COLOR_3DSHADOW);
        fill(dc, r, COLOR_BTNFACE);
        OffsetRect(&r, 1, 1);
        return;
    }
    // A raised square shrinks by 2 pixels a side, against 1 for a pushed one.
    bevel(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    bevel(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    fill(dc, r, COLOR_BTNFACE);
}

// A glyph in the button colour, or engraved when disabled.
template<typename Draw>
void glyph(const RECT& area, bool enabled, Draw draw)
{
    if (enabled) {
        draw(area, GetSysColor(COLOR_BTNTEXT));
        return;
    }
    // The highlight copy is drawn first, a pixel down and to the right, so the shadow copy drawn
    // over it leaves only its lower-right edge showing.
    draw(RECT { area.left + 1, area.top + 1, area.right + 1, area.bottom + 1 }, GetSysColor(COLOR_3DHILIGHT));
    draw(area, GetSysColor(COLOR_3DSHADOW));
}

}

void scrollArrowButton(HDC dc, const RECT& area, Direction direction, bool pushed, bool enabled)
{
    RECT r = area;
    raisedSquare(dc, r, pushed);
    // Half the smaller side of the face, less one, and never below 3. For a 16x16 button, the face
    // is 12x12 and the size is 5.
    const int size = std::max(3, std::min(r.right - r.left, r.bottom - r.top) / 2 - 1);
    glyph(r, enabled, [&](const RECT& at, COLORREF colour) { arrow(dc, at, direction, size, colour); });
}

namespace {

HBRUSH checkerBrush()
{
    // Made once and kept, like a stock object: alternate pixels of the two
    // colours the text and background colours give a monochrome pattern.
    static HBRUSH brush = [] {
        // Monochrome bitmap rows take 16 bits each, so each byte pattern sits in a WORD. 0xAA and
        // 0x55 alternate from row to row to make the checkerboard.
        static const WORD rows[8] = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
        HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
        // The initialiser runs only once, so a failed creation leaves the brush null for good.
        // scrollTrack then falls back to the plain colour.
        HBRUSH made = bitmap ? CreatePatternBrush(bitmap) : nullptr;
        if (bitmap)
            DeleteObject(bitmap);
        return made;
    }();
    return brush;
}

}

void scrollTrack(HDC dc, const RECT& area)
{
    HBRUSH brush = checkerBrush();
    // The checkerboard is used only when the scroll bar colour equals the button face colour; any
    // other scroll bar colour is filled plainly.
    if (!brush || GetSysColor(COLOR_SCROLLBAR) != GetSysColor(COLOR_BTNFACE)) {
        fill(dc, area, COLOR_SCROLLBAR);
        return;
    }
    // A monochrome pattern brush paints its two pixel values in the text and background colours.
    // Those colours are set here and restored straight after.
    const COLORREF text = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
    const COLORREF back = SetBkColor(dc, GetSysColor(COLOR_3DHILIGHT));
    FillRect(dc, &area, brush);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
}

void scrollThumb(HDC dc, const RECT& area)
{
    // A copy, because raisedSquare shrinks the rectangle it is given.
    RECT r = area;
    raisedSquare(dc, r, false);
}

void captionButton(HDC dc, const RECT& area, CaptionButton kind, bool pushed, bool enabled)
{
    RECT r = area;
    raisedSquare(dc, r, pushed);
    glyph(r, enabled, [&](const RECT& at, COLORREF colour) {
        switch (kind) {
        case CaptionButton::Close: {
            const RECT g = centred(at, 8, 7);
            pattern(dc, g.left, g.top,
                { "##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "##....##" }, colour);
            break;
        }
        case CaptionButton::Minimise: {
            const RECT g = centred(at, 6, 9);
            // Only the bottom two rows of a 6x9 cell are drawn, so the bar sits at the height
            // where the other glyphs' bottom rows fall.
            pattern(dc, g.left, g.top + 7, { "######", "######" }, colour);
            break;
        }
        case CaptionButton::Maximise: {
            const RECT g = centred(at, 9, 9);
            pattern(dc, g.left, g.top,
                { "#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
                    "#.......#", "#########" },
                colour);
            break;
        }
        case CaptionButton::Restore: {
            const RECT g = centred(at, 8, 9);
            pattern(dc, g.left, g.top,
                { "..######", "..######", "..#....#", "######.#", "######.#", "#....###", "#....#..", "#....#..",
                    "######.." },
                colour);
            break;
        }
        case CaptionButton::Help: {
            const RECT g = centred(at, 6, 9);
            pattern(dc, g.left, g.top,
                { ".####.", "##..##", "....##", "...##.", "..##..", "..##..", "......", "..##..", "..##.." }, colour);
            break;
        }
        }
    });
}

void text(HDC dc, std::string_view shown, RECT area, UINT format, COLORREF colour)
{
    // DrawTextA gets a terminated copy of the view.
    const std::string copy(shown);
    const COLORREF oldColour = SetTextColor(dc, colour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The area is a copy, so any change DrawTextA makes to it stays local.
    DrawTextA(dc, copy.c_str(), static_cast<int>(copy.size()), &area, format);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

void engravedText(HDC dc, std::string_view shown, RECT area, UINT format)
{
    // The highlight pass goes first, so the shadow text drawn over it leaves only its lower-right
    // edge showing.
    text(dc, shown, RECT { area.left + 1, area.top + 1, area.right + 1, area.bottom + 1 }, format,
        GetSysColor(COLOR_3DHILIGHT));
    text(dc, shown, area, format, GetSysColor(COLOR_3DSHADOW));
}

}
