// USER32's drawing on device contexts: 3-D edges in the classic colours,
// the dotted focus rectangle, formatted text (DrawTextA) and icons. They
// are built on the GDI calls, as a program would build them, except where
// a pixel rule needs the canvas itself (the focus rectangle's alternate
// pixels, an icon's masks).
#include "core/Faults.h"
#include "gdi/DcCalls.h"
#include "user/Icons.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace winapi;

namespace {

// Empty or inverted rectangles are skipped, so rings drawn on a rectangle only one or two pixels
// wide make no zero-size fills.
void fillWith(HDC dc, const RECT& r, int colourIndex)
{
    if (r.right > r.left && r.bottom > r.top)
        FillRect(dc, &r, GetSysColorBrush(colourIndex));
}

// System colour indexes (COLOR_ values) for the two halves of a ring; they are turned into brushes
// or pens only when drawn.
struct EdgeColours {
    int topLeft;
    int bottomRight;
};

// The colours of one ring of an edge in the classic scheme.
EdgeColours ringColours(bool outer, bool raised, UINT flags)
{
    // BF_MONO takes precedence over BF_FLAT, and both take precedence over the raised or sunken
    // choice.
    if (flags & BF_MONO)
        return outer ? EdgeColours { COLOR_WINDOWFRAME, COLOR_WINDOWFRAME } : EdgeColours { COLOR_WINDOW, COLOR_WINDOW };
    if (flags & BF_FLAT)
        return outer ? EdgeColours { COLOR_3DSHADOW, COLOR_3DSHADOW } : EdgeColours { COLOR_3DFACE, COLOR_3DFACE };
    // BF_SOFT swaps which of the two light colours (raised) or the two dark colours (sunken) goes
    // on the outer ring.
    const bool soft = flags & BF_SOFT;
    if (raised) {
        if (outer)
            return { soft ? COLOR_3DHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW };
        return { soft ? COLOR_3DLIGHT : COLOR_3DHIGHLIGHT, COLOR_3DSHADOW };
    }
    if (outer)
        return { soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW, COLOR_3DHIGHLIGHT };
    return { soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT };
}

// One ring on the flagged sides; the corners where a top or left side
// meets a bottom or right one take the bottom-right colour.
void drawRing(HDC dc, RECT& r, EdgeColours colours, UINT flags)
{
    // Left and top stop one pixel short of the far end, so the right and bottom fills drawn after
    // them own the mixed corners; for {0,0,10,10} the left fill is {0,0,1,9} and the right fill is
    // {9,0,10,10}.
    if (flags & BF_LEFT)
        fillWith(dc, { r.left, r.top, r.left + 1, r.bottom - 1 }, colours.topLeft);
    if (flags & BF_TOP)
        fillWith(dc, { r.left, r.top, r.right - 1, r.top + 1 }, colours.topLeft);
    if (flags & BF_RIGHT)
        fillWith(dc, { r.right - 1, r.top, r.right, r.bottom }, colours.bottomRight);
    if (flags & BF_BOTTOM)
        fillWith(dc, { r.left, r.bottom - 1, r.right, r.bottom }, colours.bottomRight);
    // r shrinks by one pixel on each drawn side, so the next ring or the BF_MIDDLE fill lies
    // inside this ring.
    r.left += flags & BF_LEFT ? 1 : 0;
    r.top += flags & BF_TOP ? 1 : 0;
    r.right -= flags & BF_RIGHT ? 1 : 0;
    r.bottom -= flags & BF_BOTTOM ? 1 : 0;
}

void drawDiagonal(HDC dc, const RECT& r, UINT edge, UINT flags)
{
    // The line runs between the two corners the flags name, in the outer
    // ring's top-left colour.
    const bool raised = edge & BDR_RAISEDOUTER;
    const EdgeColours colours = ringColours(true, raised, flags);
    const HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(raised ? colours.bottomRight : colours.topLeft));
    const HGDIOBJ old = SelectObject(dc, pen);
    // The default line runs from bottom-left to top-right; flags naming both top and left, or both
    // bottom and right, switch it to run from top-left to bottom-right.
    POINT from { r.left, r.bottom - 1 };
    POINT to { r.right - 1, r.top };
    if ((flags & (BF_TOP | BF_LEFT)) == (BF_TOP | BF_LEFT) || (flags & (BF_BOTTOM | BF_RIGHT)) == (BF_BOTTOM | BF_RIGHT)) {
        from = { r.left, r.top };
        to = { r.right - 1, r.bottom - 1 };
    }
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
    // The DC's previous pen is put back before the pen is deleted, so the pen is never deleted
    // while it is still selected.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// ---- DrawTextA --------------------------------------------------------

struct Line {
    std::string text;
    // The index refers to the character after prefix removal; -1 means that no character is
    // underlined.
    int underline { -1 }; // index of the character under the prefix mark
};

int widthOf(HDC dc, std::string_view text)
{
    SIZE size {};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

std::string expandTabs(HDC dc, std::string_view text, int tabWidth)
{
    std::string out;
    for (const char c : text) {
        if (c != '\t') {
            out += c;
            continue;
        }
        // Pads with spaces to the next multiple of tabWidth past the current pixel width, rounding
        // up; with at 30, tabWidth 64 and a 4-pixel space, this appends (34+3)/4 = 9 spaces.
        const int spaceWidth = std::max(1, widthOf(dc, " "));
        const int at = widthOf(dc, out);
        const int next = (at / tabWidth + 1) * tabWidth;
        out.append(static_cast<std::size_t>(std::max(1, (next - at + spaceWidth - 1) / spaceWidth)), ' ');
    }
    return out;
}

// Removes prefix marks: "&&" stands for "&", "&x" underlines x.
Line withoutPrefixes(std::string_view text, UINT format)
{
    Line line;
    if (format & DT_NOPREFIX) {
        line.text = text;
        return line;
    }
    // "Save && E&xit" becomes "Save & Exit" with underline 8, the x; a lone trailing "&" is
    // dropped, and if several marks appear the last one wins.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && !(format & DT_HIDEPREFIX))
                line.underline = static_cast<int>(line.text.size());
        } else if (text[i] == '&') {
            continue;
        }
        line.text += text[i];
    }
    return line;
}

// Breaks a paragraph into lines no wider than `width` at spaces; a word
// wider than the width stays whole.
std::vector<Line> wrap(HDC dc, const Line& paragraph, int width)
{
    std::vector<Line> lines;
    const std::string& text = paragraph.text;
    std::size_t start = 0;
    // Each pass emits one line; the spaces at a break are skipped, so they end neither line.
    while (start <= text.size()) {
        std::size_t end = start;
        std::size_t lastBreak = std::string::npos;
        while (end < text.size()) {
            if (text[end] == ' ')
                lastBreak = end;
            // The test end > start keeps at least one character per line, even when one character
            // is wider than the line.
            if (widthOf(dc, std::string_view(text).substr(start, end - start + 1)) > width && end > start) {
                // The line ends just before the last space that fit, so "one two three" too wide
                // at "thr" gives "one two" and then a line starting at "three".
                if (lastBreak != std::string::npos && lastBreak > start)
                    end = lastBreak;
                else if (lastBreak == std::string::npos) {
                    // A word wider than the line: it runs on to its end.
                    while (end < text.size() && text[end] != ' ')
                        ++end;
                }
                break;
            }
            ++end;
        }
        Line line;
        line.text = text.substr(start, end - start);
        // The underline stays only with the line that holds its character, with the index made
        // relative to that line's start.
        if (paragraph.underline >= static_cast<int>(start) && paragraph.underline < static_cast<int>(end))
            line.underline = paragraph.underline - static_cast<int>(start);
        lines.push_back(std::move(line));
        if (end >= text.size())
            break;
        start = end;
        while (start < text.size() && text[start] == ' ')
            ++start;
        if (start >= text.size())
            break;
    }
    return lines;
}

// Characters are dropped from the end until the text plus "..." fits; if nothing fits, the line is
// just "...". All three ellipsis flags take this same path.
void addEllipsis(HDC dc, Line& line, int width)
{
    if (widthOf(dc, line.text) <= width)
        return;
    std::string text = line.text;
    while (!text.empty() && widthOf(dc, text + "...") > width)
        text.pop_back();
    line.text = text + "...";
    // If the underlined character was cut off, the underline is cleared.
    if (line.underline >= static_cast<int>(text.size()))
        line.underline = -1;
}

int drawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format, int tabLength)
{
    if (!text || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative length means that the text ends at its terminating zero.
    const std::string_view all(text, length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
    TEXTMETRICA metrics {};
    if (!GetTextMetricsA(dc, &metrics))
        return 0;
    const int lineHeight = metrics.tmHeight + (format & DT_EXTERNALLEADING ? metrics.tmExternalLeading : 0);
    const int width = rect->right - rect->left;
    // Tab stops fall every 8 average character widths, or every tabLength widths with DT_TABSTOP;
    // the result is kept at least 1 so that expandTabs never divides by zero.
    const int tabWidth = std::max(1, metrics.tmAveCharWidth * (format & DT_TABSTOP ? tabLength : 8));

    std::vector<Line> lines;
    const auto addParagraph = [&](std::string_view paragraph) {
        Line line = withoutPrefixes(paragraph, format);
        if (format & DT_EXPANDTABS)
            line.text = expandTabs(dc, line.text, tabWidth);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            for (Line& piece : wrap(dc, line, width))
                lines.push_back(std::move(piece));
        } else {
            lines.push_back(std::move(line));
        }
    };
    if (format & DT_SINGLELINE) {
        addParagraph(all);
    } else {
        // Splits at CR, LF or CRLF, with CRLF counting as one break: "a\n\nb" gives "a", "" and
        // "b", and a trailing break adds no empty line.
        std::size_t start = 0;
        while (true) {
            const std::size_t end = all.find_first_of("\r\n", start);
            addParagraph(all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos)
                break;
            start = end + (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? 2 : 1);
            if (start >= all.size())
                break;
        }
    }
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        for (Line& line : lines)
            addEllipsis(dc, line, width);
    }

    const int total = lineHeight * static_cast<int>(lines.size());
    // DT_CALCRECT only measures: right is set from the widest line and bottom from the total
    // height, and nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, widthOf(dc, line.text));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    // Forced to top-left without the current position, so the x and y computed here are the text's
    // top-left corner; the old alignment is restored afterwards.
    const UINT savedAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const UINT options = format & DT_NOCLIP ? 0 : ETO_CLIPPED;
    HBRUSH underlineBrush = nullptr;
    int y = top;
    for (const Line& line : lines) {
        const int lineWidth = widthOf(dc, line.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - lineWidth) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - lineWidth;
        if (!(format & DT_PREFIXONLY))
            ExtTextOutA(dc, x, y, options, rect, line.text.data(), static_cast<UINT>(line.text.size()), nullptr);
        // The mark is a one-pixel bar one pixel below the ascent, as wide as the marked character,
        // in the text colour; the brush is made once and deleted after the loop.
        if (line.underline >= 0) {
            if (!underlineBrush)
                underlineBrush = CreateSolidBrush(GetTextColor(dc));
            const int before = widthOf(dc, std::string_view(line.text).substr(0, static_cast<std::size_t>(line.underline)));
            const int under = widthOf(dc, std::string_view(line.text).substr(static_cast<std::size_t>(line.underline), 1));
            const RECT mark { x + before, y + metrics.tmAscent + 1, x + before + under, y + metrics.tmAscent + 2 };
            FillRect(dc, &mark, underlineBrush);
        }
        y += lineHeight;
    }
    if (underlineBrush)
        DeleteObject(underlineBrush);
    if (savedAlign != GDI_ERROR)
        SetTextAlign(dc, savedAlign);
    // A centred or bottom single line returns the distance from the rect's top to the line's
    // bottom, for example 7 + 16 = 23; every other case returns the total height.
    if (format & DT_SINGLELINE && (format & (DT_VCENTER | DT_BOTTOM)))
        return top - rect->top + lineHeight;
    return total;
}

}

extern "C" {

BOOL WINAPI DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    // A failure injected under this name makes the call fail before any work is done.
    if (injectedFailure("DrawEdge"))
        return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only a display DC or a memory DC is accepted.
    if (GetObjectType(dc) != OBJ_DC && GetObjectType(dc) != OBJ_MEMDC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    RECT r = *rect;
    // BF_DIAGONAL draws only the line: no rings, no middle fill, and the rect is not adjusted.
    if (flags & BF_DIAGONAL) {
        drawDiagonal(dc, r, edge, flags);
        return TRUE;
    }
    const UINT outer = edge & BDR_OUTER;
    const UINT inner = edge & BDR_INNER;
    // The outer ring is drawn before the inner ring, each shrinking r; a raised outer and raised
    // inner edge on {0,0,10,10} with all four sides and BF_ADJUST hands back {2,2,8,8}.
    if (outer)
        drawRing(dc, r, ringColours(true, outer & BDR_RAISEDOUTER, flags), flags);
    if (inner)
        drawRing(dc, r, ringColours(false, inner & BDR_RAISEDINNER, flags), flags);
    if (flags & BF_MIDDLE)
        fillWith(dc, r, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE);
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL WINAPI DrawFocusRect(HDC handle, const RECT* rect)
{
    if (injectedFailure("DrawFocusRect"))
        return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return gdi::withDrawing(handle, FALSE, [&](gdi::DeviceContext& dc, gdi::Canvas& canvas) {
        if (!canvas.valid())
            return TRUE;
        // Converted to device coordinates first; an empty result succeeds with nothing drawn.
        const RECT b = gdi::toDeviceRect(dc.state, *rect);
        if (b.right <= b.left || b.bottom <= b.top)
            return TRUE;
        const POINT o = canvas.origin();
        // Every other pixel of the frame, from its top-left corner,
        // inverted: drawing it twice takes it away.
        const auto flip = [&](int x, int y) {
            // Parity is counted from the top-left corner, so the corner pixel flips and its
            // neighbours do not.
            if (((x - b.left) + (y - b.top)) % 2 != 0)
                return;
            const int sx = x + o.x;
            const int sy = y + o.y;
            if (canvas.clip().contains(sx, sy))
                canvas.row(sy)[sx] ^= 0x00FFFFFF;
        };
        canvas.changed({ b.left + o.x, b.top + o.y, b.right + o.x, b.bottom + o.y });
        for (int x = b.left; x < b.right; ++x) {
            flip(x, b.top);
            // Skipped for a one-row frame, where the bottom row is the top row and a second flip
            // would undo the first.
            if (b.bottom - 1 > b.top)
                flip(x, b.bottom - 1);
        }
        // The side columns skip the top and bottom rows, since those were already flipped.
        for (int y = b.top + 1; y < b.bottom - 1; ++y) {
            flip(b.left, y);
            if (b.right - 1 > b.left)
                flip(b.right - 1, y);
        }
        return TRUE;
    });
}

int WINAPI DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    if (injectedFailure("DrawTextA"))
        return 0;
    return drawText(dc, text, length, rect, format, 8);
}

int WINAPI DrawTextExA(HDC dc, LPSTR text, int length, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params)
{
    if (injectedFailure("DrawTextExA"))
        return 0;
    RECT area = rect ? *rect : RECT {};
    if (params) {
        // The margins narrow the drawing area: left 4 and right 6 on {0,0,100,20} give
        // {4,0,94,20}.
        area.left += params->iLeftMargin;
        area.right -= params->iRightMargin;
    }
    const int result = drawText(dc, text, length, &area, format, params && params->iTabLength > 0 ? params->iTabLength : 8);
    if (rect && (format & DT_CALCRECT)) {
        // The right margin is added back, so the measured rect includes both margins around the
        // widest line.
        rect->right = area.right + (params ? params->iRightMargin : 0);
        rect->bottom = area.bottom;
    }
    if (params && text)
        params->uiLengthDrawn = static_cast<UINT>(length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
    return result;
}

BOOL WINAPI DrawIconEx(HDC handle, int x, int y, HICON icon, int width, int height, UINT, HBRUSH flickerFree,
    UINT flags)
{
    if (injectedFailure("DrawIconEx"))
        return FALSE;
    const std::optional<icons::IconImage> image = icons::iconImage(icon);
    if (!image) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    const int imageWidth = image->width();
    const int imageHeight = image->height();
    // A zero size becomes the system icon or cursor size with DI_DEFAULTSIZE, or the image's own
    // size without it.
    if (width == 0)
        width = flags & DI_DEFAULTSIZE ? GetSystemMetrics(image->isIcon ? SM_CXICON : SM_CXCURSOR) : imageWidth;
    if (height == 0)
        height = flags & DI_DEFAULTSIZE ? GetSystemMetrics(image->isIcon ? SM_CYICON : SM_CYCURSOR) : imageHeight;
    // The flicker-free brush fills the whole target before the icon is drawn over it.
    if (flickerFree) {
        const RECT area { x, y, x + width, y + height };
        FillRect(handle, &area, flickerFree);
    }
    // With neither DI_IMAGE nor DI_MASK set, both are set; one of them alone is kept as given.
    if (!(flags & DI_NORMAL))
        flags |= DI_NORMAL;
    bool alpha = false;
    // Any nonzero alpha in the colour image switches the DI_NORMAL path to alpha blending.
    if (image->colour) {
        for (int iy = 0; iy < imageHeight && !alpha; ++iy) {
            for (int ix = 0; ix < imageWidth && !alpha; ++ix)
                alpha = image->colour->alpha(ix, iy) != 0;
        }
    }
    return gdi::withDrawing(handle, FALSE, [&](gdi::DeviceContext& dc, gdi::Canvas& canvas) {
        if (!canvas.valid())
            return TRUE;
        const POINT at = gdi::toDevice(dc.state, { x, y });
        const POINT o = canvas.origin();
        canvas.changed({ at.x + o.x, at.y + o.y, at.x + o.x + width, at.y + o.y + height });
        for (int dy = 0; dy < height; ++dy) {
            // Nearest-neighbour scaling: a 32-pixel image drawn at 16 samples source columns 0, 2,
            // 4 and so on.
            const int sy = dy * imageHeight / height;
            const int py = at.y + dy + o.y;
            for (int dx = 0; dx < width; ++dx) {
                const int px = at.x + dx + o.x;
                if (!canvas.clip().contains(px, py))
                    continue;
                const int sx = dx * imageWidth / width;
                std::uint32_t& pixel = canvas.row(py)[px];
                const bool keep = image->mask.pixel(sx, sy) != 0;
                // A monochrome icon keeps its AND mask in the top imageHeight rows of the mask and
                // its XOR mask below them, hence the row sy + imageHeight.
                if (!image->colour) {
                    if (flags & DI_MASK)
                        pixel = keep ? pixel : 0;
                    if ((flags & DI_IMAGE) && image->mask.pixel(sx, sy + imageHeight))
                        pixel ^= 0x00FFFFFF;
                    continue;
                }
                const std::uint32_t colour = gdi::toPixel(image->colour->pixel(sx, sy));
                if (alpha && (flags & DI_NORMAL) == DI_NORMAL) {
                    // Premultiplied colour over what is there.
                    const unsigned a = image->colour->alpha(sx, sy);
                    const auto channel = [&](int shift) {
                        const unsigned under = pixel >> shift & 0xFF;
                        const unsigned over = colour >> shift & 0xFF;
                        // Each channel is over + under * (255 - a) / 255, rounded and capped at
                        // 255; for a = 128, over = 100 and under = 200, this gives 100 + 100 =
                        // 200.
                        return std::min(255u, over + (under * (255 - a) + 127) / 255) << shift;
                    };
                    pixel = channel(16) | channel(8) | channel(0);
                    continue;
                }
                // Without alpha, the mask clears the pixels outside the shape, then the colour is
                // XORed in, and the top byte is left at zero.
                if (flags & DI_MASK)
                    pixel = keep ? pixel & 0x00FFFFFF : 0;
                if (flags & DI_IMAGE)
                    pixel = (pixel ^ colour) & 0x00FFFFFF;
            }
        }
        return TRUE;
    });
}

BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon)
{
    if (injectedFailure("DrawIcon"))
        return FALSE;
    // Default size, normal drawing and no background brush.
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_COMPAT | DI_DEFAULTSIZE);
}

}
