// Region objects and the clip region of device contexts. A device
// context's clip region is kept in device coordinates; the rectangles the
// clipping calls take are logical and are mapped when they arrive.
#include "gdi/DcCalls.h"

#include "core/Faults.h"

#include <windows.h>

#include <climits>

using namespace winapi;
using namespace winapi::gdi;

namespace {

// Clipping with no region yet starts from everything.
constexpr RECT everything { INT_MIN / 4, INT_MIN / 4, INT_MAX / 4, INT_MAX / 4 };

// Orders each pair of edges so that left <= right and top <= bottom. For example, (10, 20, 0, 5)
// becomes {0, 5, 10, 20}, so reversed corners name the same rectangle as ordered ones.
RECT normalised(int left, int top, int right, int bottom)
{
    return { std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom) };
}

HRGN makeRegion(const RECT& rect)
{
    core::LockGuard guard(objectLock());
    // The new RegionObject goes into the shared object table under the object lock, and its handle
    // is answered as an HRGN.
    return static_cast<HRGN>(insertObject(std::make_unique<RegionObject>(Region(rect))));
}

template<typename F>
int withRegion(HRGN handle, F&& f)
{
    // The lock stays held while f runs, so f reads and changes the region in one step. An unknown
    // handle answers ERROR with ERROR_INVALID_HANDLE, and f never runs.
    core::LockGuard guard(objectLock());
    RegionObject* region = findRegion(handle);
    if (!region) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    return f(region->region);
}

// Changes the device context's clip region and answers the kind of what
// is now visible through it.
template<typename F>
int changeClip(HDC handle, F&& f)
{
    return withLockedDc(handle, ERROR, [&](DeviceContext& dc) REQUIRES(objectLock()) {
        if (!f(dc))
            return ERROR;
        // The answer is the kind of effectiveClip(dc), taken after f's change, not the kind of
        // dc.state.clip alone. The callers here answer false only before changing anything, and
        // that gives ERROR.
        return effectiveClip(dc).kind();
    });
}

// The rectangle clips: the logical rectangle, mapped to the device, meets
// the clip region (everything, when there is none yet) by `combine`.
int combineClipRect(HDC handle, const char* operation, void (Region::*combine)(const RECT&), const RECT& rect)
{
    if (injectedFailure(operation))
        return ERROR;
    return changeClip(handle, [&](DeviceContext& dc) {
        // The rectangle is mapped with the state as it is now, and the clip stays in device units
        // after that. On a device context with no clip, under MM_TEXT with zero origins,
        // IntersectClipRect(0, 0, 10, 10) leaves exactly that rectangle, while ExcludeClipRect
        // leaves everything but it.
        Region current = dc.state.clip ? *dc.state.clip : Region(everything);
        (current.*combine)(toDeviceRect(dc.state, rect));
        // The combined copy replaces the clip only once the combination is complete.
        dc.state.clip = std::move(current);
        return true;
    });
}

}

extern "C" {

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom)
{
    if (injectedFailure("CreateRectRgn"))
        return nullptr;
    // Reversed corners are accepted: CreateRectRgn(10, 10, 0, 0) makes the same region as
    // CreateRectRgn(0, 0, 10, 10).
    return makeRegion(normalised(left, top, right, bottom));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect)
{
    if (injectedFailure("CreateRectRgnIndirect"))
        return nullptr;
    // A null rectangle fails with ERROR_INVALID_PARAMETER and creates nothing.
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return makeRegion(normalised(rect->left, rect->top, rect->right, rect->bottom));
}

BOOL WINAPI SetRectRgn(HRGN handle, int left, int top, int right, int bottom)
{
    // An unknown handle answers ERROR through withRegion. Otherwise the region is set to the
    // normalised rectangle and TRUE is answered.
    return withRegion(handle, [&](Region& region) {
        region.set(normalised(left, top, right, bottom));
        return TRUE;
    });
}

int WINAPI CombineRgn(HRGN destination, HRGN first, HRGN second, int mode)
{
    if (injectedFailure("CombineRgn"))
        return ERROR;
    core::LockGuard guard(objectLock());
    RegionObject* target = findRegion(destination);
    const RegionObject* a = findRegion(first);
    // With RGN_COPY the second handle is never looked up, so it may be null or unknown. Every
    // other mode needs all three handles valid, and they are checked before the mode is.
    const RegionObject* b = mode == RGN_COPY ? a : findRegion(second);
    if (!target || !a || !b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // The result is built in a separate Region and stored only at the end, so destination may be
    // the same handle as first or second. An unknown mode fails after the handle checks and leaves
    // destination unchanged.
    Region result = a->region;
    switch (mode) {
    case RGN_AND: result.intersect(b->region); break;
    case RGN_OR: result.unite(b->region); break;
    case RGN_XOR: result.exclusiveOr(b->region); break;
    case RGN_DIFF: result.subtract(b->region); break;
    case RGN_COPY: break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    target->region = std::move(result);
    return target->region.kind();
}

int WINAPI GetRgnBox(HRGN handle, LPRECT rect)
{
    return withRegion(handle, [&](Region& region) {
        // The bounding box is written only when rect is non-null; the kind is answered either way.
        if (rect)
            *rect = region.bounds();
        return region.kind();
    });
}

int WINAPI OffsetRgn(HRGN handle, int dx, int dy)
{
    return withRegion(handle, [&](Region& region) {
        // The offset moves the region in its own coordinates; no device context or mapping takes
        // part.
        region.offset(dx, dy);
        return region.kind();
    });
}

BOOL WINAPI PtInRegion(HRGN handle, int x, int y)
{
    return withRegion(handle, [&](Region& region) { return region.contains(x, y) ? TRUE : FALSE; });
}

BOOL WINAPI RectInRegion(HRGN handle, const RECT* rect)
{
    // A null rectangle answers FALSE without setting a last error. A given rectangle is tested as
    // it is, without normalising.
    if (!rect)
        return FALSE;
    return withRegion(handle, [&](Region& region) { return region.overlaps(*rect) ? TRUE : FALSE; });
}

BOOL WINAPI EqualRgn(HRGN first, HRGN second)
{
    // Both regions are looked up and compared under one lock. An unknown handle answers ERROR.
    core::LockGuard guard(objectLock());
    const RegionObject* a = findRegion(first);
    const RegionObject* b = findRegion(second);
    if (!a || !b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    return a->region == b->region ? TRUE : FALSE;
}

BOOL WINAPI FillRgn(HDC handle, HRGN regionHandle, HBRUSH brush)
{
    if (injectedFailure("FillRgn"))
        return FALSE;
    return withDrawing(handle, FALSE, [&](DeviceContext& dc, Canvas& canvas) REQUIRES(objectLock()) {
        const RegionObject* region = findRegion(regionHandle);
        const BrushObject* found = brushForFill(brush);
        if (!region || !found) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The region's rectangles are treated as logical. Each is mapped to device coordinates and
        // then shifted by the canvas origin before filling. The raster operation is always
        // R2_COPYPEN, whatever SetROP2 chose for this device context.
        Paint paint = brushPaint(found, dc.state, canvas.origin());
        paint.rop2 = R2_COPYPEN;
        for (const RECT& r : region->region.rects()) {
            RECT b = toDeviceRect(dc.state, r);
            b = { b.left + canvas.origin().x, b.top + canvas.origin().y, b.right + canvas.origin().x,
                b.bottom + canvas.origin().y };
            fillRect(canvas, b, paint);
        }
        return TRUE;
    });
}

int WINAPI SelectClipRgn(HDC handle, HRGN region)
{
    if (injectedFailure("SelectClipRgn"))
        return ERROR;
    // This call and ExtSelectClipRgn each check for an injected failure under their own names, so
    // a failure injected under either name fails this call.
    return ExtSelectClipRgn(handle, region, RGN_COPY);
}

int WINAPI ExtSelectClipRgn(HDC handle, HRGN region, int mode)
{
    if (injectedFailure("ExtSelectClipRgn"))
        return ERROR;
    return changeClip(handle, [&](DeviceContext& dc) REQUIRES(objectLock()) {
        if (!region) {
            // Only a copy of no region is allowed: it removes the clip.
            if (mode != RGN_COPY) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return false;
            }
            dc.state.clip.reset();
            return true;
        }
        // The region is used as it stands, in device coordinates. The rectangles of
        // IntersectClipRect and ExcludeClipRect, by contrast, are mapped first.
        const RegionObject* found = findRegion(region);
        if (!found) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // For the combining modes, a device context with no clip starts from everything. RGN_AND
        // then yields the region cut to that range, and RGN_DIFF yields everything outside the
        // region.
        Region current = dc.state.clip ? *dc.state.clip : Region(everything);
        switch (mode) {
        // The clip gets a copy, so later changes to the region object do not reach this device
        // context.
        case RGN_COPY: current = found->region; break;
        case RGN_AND: current.intersect(found->region); break;
        case RGN_OR: current.unite(found->region); break;
        case RGN_XOR: current.exclusiveOr(found->region); break;
        case RGN_DIFF: current.subtract(found->region); break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        dc.state.clip = std::move(current);
        return true;
    });
}

int WINAPI GetClipRgn(HDC handle, HRGN region)
{
    core::LockGuard guard(objectLock());
    const DeviceContext* dc = findDc(handle);
    RegionObject* target = findRegion(region);
    if (!dc || !target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    // With no clip set, the target region is left untouched and the answer is 0. A copy answers 1,
    // and an unknown handle answers -1. Only the stored clip is copied, not effectiveClip.
    if (!dc->state.clip)
        return 0;
    target->region = *dc->state.clip;
    return 1;
}

int WINAPI IntersectClipRect(HDC handle, int left, int top, int right, int bottom)
{
    return combineClipRect(handle, "IntersectClipRect", &Region::intersect, normalised(left, top, right, bottom));
}

int WINAPI ExcludeClipRect(HDC handle, int left, int top, int right, int bottom)
{
    return combineClipRect(handle, "ExcludeClipRect", &Region::subtract, normalised(left, top, right, bottom));
}

int WINAPI OffsetClipRgn(HDC handle, int dx, int dy)
{
    return changeClip(handle, [&](DeviceContext& dc) {
        if (dc.state.clip) {
            // The rectangle is mapped from (0, 0) to (dx, dy), and its width and height are taken.
            // The origins cancel, so only the extents turn the logical offset into a device
            // offset. With no clip there is nothing to move, and the call still succeeds.
            const RECT d = toDeviceRect(dc.state, RECT { 0, 0, dx, dy });
            dc.state.clip->offset(d.right - d.left, d.bottom - d.top);
        }
        return true;
    });
}

int WINAPI GetClipBox(HDC handle, LPRECT rect)
{
    if (injectedFailure("GetClipBox"))
        return ERROR;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    return withLockedDc(handle, ERROR, [&](DeviceContext& dc) {
        // The bounds of effectiveClip are mapped back to logical units corner by corner.
        // Normalising is needed because, with a negative viewport y extent such as SetMapMode
        // gives MM_LOENGLISH, the device top maps to a larger logical y than the device bottom.
        const Region clip = effectiveClip(dc);
        const RECT b = clip.bounds();
        const POINT a = toLogical(dc.state, { b.left, b.top });
        const POINT c = toLogical(dc.state, { b.right, b.bottom });
        *rect = normalised(a.x, a.y, c.x, c.y);
        return clip.kind();
    });
}

BOOL WINAPI PtVisible(HDC handle, int x, int y)
{
    // An unknown handle answers -1 here rather than FALSE, so a bad handle differs from a point
    // outside the clip.
    return withLockedDc(handle, static_cast<BOOL>(-1), [&](DeviceContext& dc) {
        const POINT d = toDevice(dc.state, { x, y });
        return effectiveClip(dc).contains(d.x, d.y) ? TRUE : FALSE;
    });
}

BOOL WINAPI RectVisible(HDC handle, const RECT* rect)
{
    // A null rectangle answers FALSE before any lookup. Otherwise the logical rectangle is mapped
    // and tested for any overlap with the visible clip.
    if (!rect)
        return FALSE;
    return withLockedDc(handle, FALSE, [&](DeviceContext& dc) {
        return effectiveClip(dc).overlaps(toDeviceRect(dc.state, *rect)) ? TRUE : FALSE;
    });
}

}
