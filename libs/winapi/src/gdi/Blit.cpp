// Block transfers: BitBlt, StretchBlt and PatBlt with the 256 ternary
// raster operations over pattern (the destination's brush), source and
// destination. A monochrome source takes the destination's text and
// background colours; a colour source going to a monochrome bitmap turns
// white where it has the source's background colour. Shrinking combines
// the rows and columns it drops as the stretch mode says. Devices of two
// technologies (the display and the printer) refuse to exchange blocks
// with ERROR_INVALID_PARAMETER.
#include "gdi/DcCalls.h"

#include "core/Faults.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

using namespace winapi;
using namespace winapi::gdi;

namespace {

// Carries out BitBlt, StretchBlt and PatBlt through one transfer routine. transfer maps both
// rectangles to device extents, and a copy that is neither scaled nor converted reads the source
// surface in place. Otherwise sourceBlock first builds a destination-sized block, converting
// colours and stretching or shrinking it. Each destination pixel inside the clip then gets rop3 of
// the brush's pattern, the source pixel and its own pixel. Every operation runs under DrawingLock
// and works on 24-bit colours, with the top byte masked away.
unsigned ropCode(DWORD rop)
{
    return rop >> 16 & 0xFF;
}

bool usesSource(unsigned code)
{
    // The code depends on the source where bits that differ only in the source bit (i and i with
    // 2) differ: 0xCC gives (0x33 ^ 0xCC) & 0x33 = 0x33, so it reads the source, while 0xF0 gives
    // 0.
    return ((code >> 2 ^ code) & 0x33) != 0;
}

bool usesPattern(unsigned code)
{
    // The same test for the pattern bit (i and i with 4): 0xF0 uses it, 0xCC gives (0x0C ^ 0xCC) &
    // 0x0F = 0 and does not.
    return ((code >> 4 ^ code) & 0x0F) != 0;
}

std::uint32_t rop3(unsigned code, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    // Common codes answer directly; each gives what the general loop below would.
    switch (code) {
    case 0x00: return 0;
    case 0xFF: return 0x00FFFFFF;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x33: return ~s & 0x00FFFFFF;
    case 0x55: return ~d & 0x00FFFFFF;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x5A: return p ^ d;
    default: break;
    }
    // Bit i of the code is the result where the pattern, source and
    // destination bits are those of i (4, 2 and 1).
    std::uint32_t result = 0;
    // Each set bit adds the pixels where the three inputs match that bit's index; for 0x88, bits 3
    // and 7 give (~p & s & d) | (p & s & d), which is s & d.
    for (unsigned i = 0; i < 8; ++i) {
        if (code & (1u << i))
            result |= (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
    }
    return result & 0x00FFFFFF;
}

// Only a memory device context with a monochrome bitmap selected counts; screen and printer
// contexts are colour here.
bool isMonochrome(const DeviceContext& dc) REQUIRES(objectLock())
{
    if (dc.kind != DcKind::Memory)
        return false;
    const BitmapObject* bitmap = findBitmap(dc.state.bitmap);
    return bitmap && bitmap->pixels.monochrome();
}

// A device rectangle from two mapped corners, with the sense of each axis.
struct Extent {
    int left;
    int top;
    int width;  // positive
    int height; // positive
    bool mirrorX;
    bool mirrorY;
};

Extent mappedExtent(const DcState& state, int x, int y, int width, int height)
{
    const POINT a = toDevice(state, { x, y });
    const POINT b = toDevice(state, { x + width, y + height });
    // Corners may come out swapped under the mapping, so the extent takes the smaller corner and
    // notes which axis ran backwards.
    Extent e { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y), b.x < a.x, b.y < a.y };
    // A negative width or height runs back from the pixel at x or y
    // itself: StretchBlt(dc, w - 1, 0, -w, ...) mirrors onto 0 to w - 1.
    if (width < 0)
        ++e.left;
    if (height < 0)
        ++e.top;
    return e;
}

// The source pixels one destination column or row takes: [first, last).
struct Taken {
    int first;
    int last;
};

Taken taken(int index, int destination, int source, bool mirror)
{
    // Shrinking 5 source pixels to 2 gives [0,2) and [2,5); stretching 2 to 4 gives [0,1), [0,1),
    // [1,2), [1,2), since an empty range widens to one pixel.
    int first = static_cast<int>(static_cast<long long>(index) * source / destination);
    int last = static_cast<int>(static_cast<long long>(index + 1) * source / destination);
    if (last <= first)
        last = first + 1;
    // Mirroring reflects the range within the source: [0,2) of 5 becomes [3,5).
    if (mirror) {
        const int f = source - last;
        last = source - first;
        first = f;
    }
    return { first, last };
}

struct Transfer {
    const DeviceContext* destination;
    const DeviceContext* source; // null without a source
    Extent to;
    Extent from;
    unsigned code;
};

// The source block as destination-ready pixels: colours converted between
// monochrome and colour, rows and columns stretched or shrunk.
std::vector<std::uint32_t> sourceBlock(const Transfer& t, const Canvas& source, int stretchMode) REQUIRES(objectLock())
{
    const int width = t.to.width;
    const int height = t.to.height;
    // One entry per destination pixel of the extent, in rows of width.
    std::vector<std::uint32_t> block(static_cast<std::size_t>(width) * height, 0);
    const bool monoToColour = isMonochrome(*t.source) && !isMonochrome(*t.destination);
    const bool colourToMono = !isMonochrome(*t.source) && isMonochrome(*t.destination);
    const std::uint32_t text = toPixel(t.destination->state.textColour);
    const std::uint32_t background = toPixel(t.destination->state.backgroundColour);
    const std::uint32_t sourceBackground = toPixel(t.source->state.backgroundColour);
    const POINT o = source.origin();
    // Reads are relative to the source extent and canvas origin; outside the source they give
    // black.
    const auto read = [&](int x, int y) -> std::uint32_t {
        const int sx = t.from.left + x + o.x;
        const int sy = t.from.top + y + o.y;
        if (sx < 0 || sy < 0 || sx >= source.width() || sy >= source.height())
            return 0;
        std::uint32_t pixel = source.row(sy)[sx] & 0x00FFFFFF;
        // A set monochrome pixel takes the destination's background colour and a clear one its
        // text colour.
        if (monoToColour)
            pixel = pixel ? background : text;
        else if (colourToMono)
            pixel = pixel == sourceBackground ? 0x00FFFFFF : 0;
        return pixel;
    };
    // A transfer mirrors only where exactly one of the two sides runs backwards.
    const bool mirrorX = t.to.mirrorX != t.from.mirrorX;
    const bool mirrorY = t.to.mirrorY != t.from.mirrorY;
    for (int y = 0; y < height; ++y) {
        Taken rows = taken(y, height, t.from.height, mirrorY);
        // COLORONCOLOR takes only the first pixel of each range instead of combining them.
        if (stretchMode == COLORONCOLOR)
            rows.last = rows.first + 1;
        for (int x = 0; x < width; ++x) {
            Taken columns = taken(x, width, t.from.width, mirrorX);
            if (stretchMode == COLORONCOLOR)
                columns.last = columns.first + 1;
            std::uint32_t value = read(columns.first, rows.first);
            // Combining starts from the first pixel: WHITEONBLACK ORs the range, HALFTONE replaces
            // it with the mean of each channel, and any other mode ANDs it.
            if (rows.last - rows.first > 1 || columns.last - columns.first > 1) {
                unsigned long long red = 0;
                unsigned long long green = 0;
                unsigned long long blue = 0;
                unsigned count = 0;
                for (int sy = rows.first; sy < rows.last; ++sy) {
                    for (int sx = columns.first; sx < columns.last; ++sx) {
                        const std::uint32_t p = read(sx, sy);
                        if (stretchMode == WHITEONBLACK)
                            value |= p;
                        else if (stretchMode == HALFTONE) {
                            red += p >> 16 & 0xFF;
                            green += p >> 8 & 0xFF;
                            blue += p & 0xFF;
                            ++count;
                        } else
                            value &= p;
                    }
                }
                if (stretchMode == HALFTONE && count > 0)
                    value = static_cast<std::uint32_t>(red / count << 16 | green / count << 8 | blue / count);
            }
            block[static_cast<std::size_t>(y) * width + x] = value;
        }
    }
    return block;
}

BOOL transfer(HDC destinationHandle, int x, int y, int width, int height, HDC sourceHandle, int xSource, int ySource,
    int widthSource, int heightSource, DWORD rop, bool stretch)
{
    // The operation code is bits 16 to 23 of the raster operation: 0x00CC0020 gives 0xCC.
    const unsigned code = ropCode(rop);
    DrawingLock lock;
    DeviceContext* destination = findDc(destinationHandle);
    if (!destination) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const DeviceContext* source = nullptr;
    // The source handle is checked only when the code reads it, so a pattern operation may pass
    // any source.
    if (usesSource(code)) {
        source = findDc(sourceHandle);
        if (!source) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The display and the printer cannot exchange blocks.
        if (deviceTechnology(*source) != deviceTechnology(*destination)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    Transfer t { destination, source, mappedExtent(destination->state, x, y, width, height), {}, code };
    if (source) {
        t.from = stretch ? mappedExtent(source->state, xSource, ySource, widthSource, heightSource)
                         : mappedExtent(source->state, xSource, ySource, width, height);
    }
    // An empty rectangle on either side succeeds without drawing.
    if (t.to.width == 0 || t.to.height == 0 || (source && (t.from.width == 0 || t.from.height == 0)))
        return TRUE;

    Canvas canvas = Canvas::of(*destination);
    // A context with no surface to draw on also succeeds and draws nothing.
    if (!canvas.valid())
        return TRUE;
    std::optional<Canvas> sourceCanvas;
    if (source) {
        sourceCanvas.emplace(Canvas::of(*source, false));
        if (!sourceCanvas->valid())
            return TRUE;
    }
    // The common copy between two surfaces, unscaled and unconverted, reads
    // the source in place; anything else goes through a prepared block.
    const bool direct = source && t.from.width == t.to.width && t.from.height == t.to.height
        && t.from.mirrorX == t.to.mirrorX && t.from.mirrorY == t.to.mirrorY
        && isMonochrome(*source) == isMonochrome(*destination) && sourceCanvas->row(0) != canvas.row(0);
    std::vector<std::uint32_t> block;
    if (source && !direct)
        block = sourceBlock(t, *sourceCanvas, destination->state.stretchMode);
    Paint pattern = selectedBrushPaint(*destination, canvas);
    const bool needsPattern = usesPattern(code);
    // A needed pattern with no brush selected draws as black.
    if (needsPattern && pattern.kind == Paint::Kind::None)
        pattern = solidPaint(0);
    const POINT o = canvas.origin();
    // The destination rectangle in canvas coordinates.
    RECT area { t.to.left + o.x, t.to.top + o.y, t.to.left + o.x + t.to.width, t.to.top + o.y + t.to.height };
    // Source pixel of a destination pixel: its position plus this shift.
    POINT shift {};
    if (direct) {
        const POINT so = sourceCanvas->origin();
        // Adding the shift to a canvas position gives the matching position in the source canvas.
        shift = { t.from.left + so.x - area.left, t.from.top + so.y - area.top };
        // Only where the source has pixels.
        area.left = std::max<LONG>(area.left, -shift.x);
        area.top = std::max<LONG>(area.top, -shift.y);
        area.right = std::min<LONG>(area.right, sourceCanvas->width() - shift.x);
        area.bottom = std::min<LONG>(area.bottom, sourceCanvas->height() - shift.y);
    }
    // Marked changed before clipping, over the whole area.
    canvas.changed(area);
    for (const RECT& clip : canvas.clip().rects()) {
        const int left = std::max(area.left, clip.left);
        const int right = std::min(area.right, clip.right);
        const int top = std::max(area.top, clip.top);
        const int bottom = std::min(area.bottom, clip.bottom);
        // Only an empty column range is skipped; an empty row range runs its loop zero times.
        if (left >= right)
            continue;
        for (int row = top; row < bottom; ++row) {
            std::uint32_t* pixels = canvas.row(row);
            const std::uint32_t* from = nullptr;
            if (direct)
                from = sourceCanvas->row(row + shift.y) + shift.x;
            else if (!block.empty())
                from = block.data() + static_cast<std::size_t>(row - t.to.top - o.y) * t.to.width - (t.to.left + o.x);
            // A plain source copy moves the whole clipped row at once.
            if (code == 0xCC) {
                std::memcpy(pixels + left, from + left, static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
                continue;
            }
            for (int column = left; column < right; ++column) {
                std::uint32_t p = 0;
                // Where the pattern gives no colour for a pixel, black is used.
                if (needsPattern && !pattern.sourceAt(column, row, p))
                    p = 0;
                // Source and destination lose their top byte before combining, and rop3 clears it
                // in the result.
                pixels[column] = rop3(code, p, from ? from[column] & 0x00FFFFFF : 0, pixels[column] & 0x00FFFFFF);
            }
        }
    }
    return TRUE;
}

}

extern "C" {

BOOL WINAPI BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop)
{
    if (injectedFailure("BitBlt"))
        return FALSE;
    // The destination size serves as the source size, with no stretching.
    return transfer(dc, x, y, width, height, source, xSource, ySource, width, height, rop, false);
}

BOOL WINAPI StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource,
    int widthSource, int heightSource, DWORD rop)
{
    if (injectedFailure("StretchBlt"))
        return FALSE;
    return transfer(dc, x, y, width, height, source, xSource, ySource, widthSource, heightSource, rop, true);
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    if (injectedFailure("PatBlt"))
        return FALSE;
    // A pattern fill has no source, so a code that reads one is refused.
    if (usesSource(ropCode(rop))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return transfer(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, false);
}

}
