// Text on device contexts: TextOutA and ExtTextOutA with the text
// alignment and the background mode, text extents and metrics of the
// selected font. Glyphs come from the font engine; the raster operation
// does not apply to text, as on the platform.
#include "gdi/DcCalls.h"

#include "core/Faults.h"
#include "gdi/FontEngine.h"

#include <windows.h>

#include <cstring>
#include <string_view>

using namespace winapi;
using namespace winapi::gdi;

namespace {

LOGFONTA selectedFont(const DeviceContext& dc) REQUIRES(objectLock())
{
    // A handle that names no font falls back to the stock system font.
    if (const FontObject* font = findFont(dc.state.font))
        return font->logFont;
    return findFont(stockObject(SYSTEM_FONT))->logFont;
}

// Draws a line of text at a logical reference point, aligned as the device
// context says, with an optional opaque rectangle and clip rectangle
// (device coordinates).
void drawLine(DeviceContext& dc, Canvas& canvas, POINT reference, std::string_view text, const RECT* opaque,
    const RECT* clipTo) REQUIRES(objectLock())
{
    const LOGFONTA font = selectedFont(dc);
    const FontMeasures measures = measuresOf(font);
    const int width = widthOf(font, text);
    // These alignments are the platform's text-alignment flags.
    const UINT align = dc.state.textAlign;
    const bool updatePosition = align & TA_UPDATECP;
    // With TA_UPDATECP the text starts at the current position and the x and y arguments are
    // ignored.
    const POINT anchor = toDevice(dc.state, updatePosition ? dc.state.position : reference);

    int left = anchor.x;
    // TA_CENTER contains TA_RIGHT's bit, so it must be tested first. A 40-pixel-wide string
    // centred at x=100 starts at 80. TA_BASELINE below contains TA_BOTTOM's bit in the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (align & TA_RIGHT)
        left -= width;
    int top = anchor.y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= measures.ascent;
    else if (align & TA_BOTTOM)
        top -= measures.height;

    if (updatePosition) {
        // The current position moves past the text, in the direction it runs.
        int next = anchor.x;
        // Centred text leaves the position where it was. Text aligned right moves the position
        // left by the width, and any other text moves it right by the width.
        if ((align & TA_CENTER) != TA_CENTER)
            next = align & TA_RIGHT ? anchor.x - width : anchor.x + width;
        dc.state.position = toLogical(dc.state, { next, anchor.y });
    }
    // The current position moves even when there is no canvas to draw on.
    if (!canvas.valid())
        return;

    Canvas& limited = canvas;
    // Device coordinates become surface coordinates by adding the canvas origin. Every rectangle
    // below is shifted this way.
    const POINT o = limited.origin();
    if (clipTo)
        limited.limit({ clipTo->left + o.x, clipTo->top + o.y, clipTo->right + o.x, clipTo->bottom + o.y });
    // The fills come first, in the order opaque rectangle then text box, so the glyphs land on top
    // of both.
    if (opaque) {
        fillRect(limited, { opaque->left + o.x, opaque->top + o.y, opaque->right + o.x, opaque->bottom + o.y },
            solidPaint(toPixel(dc.state.backgroundColour)));
    }
    if (dc.state.backgroundMode == OPAQUE)
        fillRect(limited, { left + o.x, top + o.y, left + width + o.x, top + measures.height + o.y },
            solidPaint(toPixel(dc.state.backgroundColour)));
    const PixelTarget target { limited.row(0), limited.width(), limited.height(), limited.width() };
    // Ink may reach a little past the box (an italic's overhang).
    limited.changed({ left + o.x - measures.height, top + o.y, left + width + o.x + measures.height,
        top + measures.height + o.y });
    drawTextClipped(font, text, left + o.x, top + o.y, dc.state.textColour, target, limited.clip().rects());
}

BOOL extent(HDC handle, LPCSTR text, int length, LPSIZE size)
{
    // A zero length with a null text is accepted and measured as an empty string.
    if (!size || length < 0 || (length > 0 && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    core::LockGuard guard(objectLock());
    const DeviceContext* dc = findDc(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const LOGFONTA font = selectedFont(*dc);
    // Extents are logical: device pixels mapped back through the scale.
    const int width = widthOf(font, std::string_view(text ? text : "", static_cast<std::size_t>(length)));
    const int height = measuresOf(font).height;
    // Mapping both corners and taking the difference cancels the mapping's offset, and the
    // absolute value handles flipped axes. With two device pixels per logical unit, 40 pixels
    // become 20.
    const POINT zero = toLogical(dc->state, { 0, 0 });
    const POINT far = toLogical(dc->state, { width, height });
    size->cx = std::abs(far.x - zero.x);
    size->cy = std::abs(far.y - zero.y);
    return TRUE;
}

}

extern "C" {

BOOL WINAPI TextOutA(HDC handle, int x, int y, LPCSTR text, int length)
{
    if (injectedFailure("TextOutA"))
        return FALSE;
    // The arguments are checked before withDrawing runs, so a bad call fails without touching the
    // device context.
    if (length < 0 || (length > 0 && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        drawLine(dc, canvas, { x, y }, std::string_view(text ? text : "", static_cast<std::size_t>(length)), nullptr,
            nullptr);
        return TRUE;
    });
}

BOOL WINAPI ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
    const INT*)
{
    if (injectedFailure("ExtTextOutA"))
        return FALSE;
    if (length > 0 && !text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        RECT box {};
        // The rectangle is converted to device coordinates once and serves both as the opaque area
        // and as the clip. Each is used only when its option flag is set.
        if (rect)
            box = toDeviceRect(dc.state, *rect);
        const RECT* opaque = rect && (options & ETO_OPAQUE) ? &box : nullptr;
        const RECT* clip = rect && (options & ETO_CLIPPED) ? &box : nullptr;
        drawLine(dc, canvas, { x, y }, std::string_view(text ? text : "", length), opaque, clip);
        return TRUE;
    });
}

BOOL WINAPI GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, LPSIZE size)
{
    if (injectedFailure("GetTextExtentPoint32A"))
        return FALSE;
    return extent(handle, text, length, size);
}

BOOL WINAPI GetTextExtentPointA(HDC handle, LPCSTR text, int length, LPSIZE size)
{
    if (injectedFailure("GetTextExtentPointA"))
        return FALSE;
    return extent(handle, text, length, size);
}

BOOL WINAPI GetTextMetricsA(HDC handle, LPTEXTMETRICA metrics)
{
    if (injectedFailure("GetTextMetricsA"))
        return FALSE;
    if (!metrics) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The handle is copied while the lock is held. The lock is released before textMetrics runs.
    HFONT font = nullptr;
    {
        core::LockGuard guard(objectLock());
        const DeviceContext* dc = findDc(handle);
        if (!dc) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        font = dc->state.font;
    }
    // A selected font cannot be deleted, so the handle still names it.
    return textMetrics(font, *metrics) ? TRUE : FALSE;
}

int WINAPI GetTextFaceA(HDC handle, int count, LPSTR face)
{
    core::LockGuard guard(objectLock());
    const DeviceContext* dc = findDc(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const LOGFONTA font = selectedFont(*dc);
    const std::size_t length = strnlen(font.lfFaceName, LF_FACESIZE);
    // With no buffer the result is the size the buffer needs, terminator included.
    if (!face)
        return static_cast<int>(length + 1);
    if (count <= 0)
        return 0;
    // Long names are cut to count-1 characters and always terminated. For a 5-character name and a
    // count of 3, two characters are copied and 2 is returned; the terminator is not counted.
    const std::size_t copied = std::min(length, static_cast<std::size_t>(count - 1));
    std::memcpy(face, font.lfFaceName, copied);
    face[copied] = '\0';
    return static_cast<int>(copied);
}

}
