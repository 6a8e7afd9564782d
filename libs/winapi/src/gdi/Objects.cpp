// The calls common to every drawing object (GetStockObject, DeleteObject,
// GetObjectType, GetObjectA), the creation of pens and brushes, and the
// system colours.
#include "gdi/DeviceContext.h"
#include "gdi/GdiObjects.h"

#include "core/Faults.h"

#include <windows.h>

using namespace winapi;
using namespace winapi::gdi;

namespace {

// A style is accepted only when its low style bits name a style up to PS_INSIDEFRAME and no bit
// outside PS_STYLE_MASK is set. End-cap, join or geometric flags therefore make a style invalid,
// and CreatePenIndirect turns it into PS_SOLID.
bool validPenStyle(UINT style)
{
    return (style & PS_STYLE_MASK) <= PS_INSIDEFRAME && (style & ~PS_STYLE_MASK) == 0;
}

// Takes the object lock around the insertion and casts the generic handle that insertObject
// returns to the requested handle type. Code that already holds the lock calls insertObject
// directly instead.
template<typename Handle>
Handle insert(std::unique_ptr<GdiObject> object)
{
    core::LockGuard guard(objectLock());
    return static_cast<Handle>(insertObject(std::move(object)));
}

// Registers the brush under the object lock. The solid, hatched and null brush creators all go
// through here.
HBRUSH makeBrush(const LOGBRUSH& brush)
{
    return insert<HBRUSH>(std::make_unique<BrushObject>(brush));
}

}

extern "C" {

HGDIOBJ WINAPI GetStockObject(int index)
{
    // A null result from stockObject means the index names no stock object. The error is set and
    // the null handle is passed on.
    core::LockGuard guard(objectLock());
    HGDIOBJ object = stockObject(index);
    if (!object)
        SetLastError(ERROR_INVALID_PARAMETER);
    return object;
}

BOOL WINAPI DeleteObject(HGDIOBJ object)
{
    if (injectedFailure("DeleteObject"))
        return FALSE;
    // Declared outside the locked block, so the removed object is destroyed only when the function
    // returns, after the lock has been released.
    std::unique_ptr<GdiObject> removed;
    {
        core::LockGuard guard(objectLock());
        const GdiObject* found = findObject(object);
        if (!found) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Stock objects are shared and are never removed, yet deleting one still reports success.
        if (found->stock)
            return TRUE;
        // An object selected into a device context stays until it is
        // deselected; the platform refuses to delete it meanwhile.
        if (found->selections > 0)
            return FALSE;
        removed = removeObject(object);
    }
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ object)
{
    core::LockGuard guard(objectLock());
    // Device contexts are found through findDc rather than findObject, so they are checked first
    // and answer with a DC kind instead of an object type.
    if (const DeviceContext* dc = findDc(object))
        return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    const GdiObject* found = findObject(object);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return found->type();
}

int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer)
{
    if (injectedFailure("GetObjectA"))
        return 0;
    core::LockGuard guard(objectLock());
    const GdiObject* found = findObject(object);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return found->describe(buffer, size);
}

HPEN WINAPI CreatePen(int style, int width, COLORREF colour)
{
    if (injectedFailure("CreatePen"))
        return nullptr;
    // The width goes into the x member of the LOGPEN; CreatePenIndirect clears the y member
    // anyway.
    const LOGPEN pen { static_cast<UINT>(style), { width, 0 }, colour };
    return CreatePenIndirect(&pen);
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* pen)
{
    if (injectedFailure("CreatePenIndirect"))
        return nullptr;
    if (!pen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGPEN logPen = *pen;
    // An unknown style draws as a solid line, as the platform's does; a
    // negative width counts by its size. Only the x width is meaningful.
    if (!validPenStyle(logPen.lopnStyle))
        logPen.lopnStyle = PS_SOLID;
    // For example, a width of -3 becomes 3, and a width of 0 stays 0.
    logPen.lopnWidth.x = logPen.lopnWidth.x < 0 ? -logPen.lopnWidth.x : logPen.lopnWidth.x;
    logPen.lopnWidth.y = 0;
    return insert<HPEN>(std::make_unique<PenObject>(logPen));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF colour)
{
    if (injectedFailure("CreateSolidBrush"))
        return nullptr;
    // The top byte of the COLORREF is cleared so that only red, green and blue reach the brush;
    // 0x01FF0000 is stored as 0x00FF0000.
    return makeBrush(LOGBRUSH { BS_SOLID, colour & 0x00FFFFFF, 0 });
}

HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF colour)
{
    if (injectedFailure("CreateHatchBrush"))
        return nullptr;
    // The hatch must lie between HS_HORIZONTAL and HS_DIAGCROSS, which are the six rows of the
    // rasteriser's hatch table.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return makeBrush(LOGBRUSH { BS_HATCHED, colour & 0x00FFFFFF, static_cast<ULONG_PTR>(hatch) });
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap)
{
    if (injectedFailure("CreatePatternBrush"))
        return nullptr;
    // The lock is held across finding the bitmap, reading its pixels and inserting the brush, so a
    // DeleteObject that takes the same lock cannot run in between. For that reason insertObject is
    // called directly, not through insert.
    core::LockGuard guard(objectLock());
    const BitmapObject* source = findBitmap(bitmap);
    if (!source) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto brush = std::make_unique<BrushObject>(LOGBRUSH { BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap) });
    brush->pattern = source->pixels;
    return static_cast<HBRUSH>(insertObject(std::move(brush)));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (injectedFailure("CreateBrushIndirect"))
        return nullptr;
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (brush->lbStyle) {
    case BS_SOLID:
        return makeBrush(LOGBRUSH { BS_SOLID, brush->lbColor & 0x00FFFFFF, 0 });
    case BS_NULL:
        return makeBrush(LOGBRUSH { BS_NULL, 0, 0 });
    case BS_HATCHED:
        // lbHatch is unsigned, so only the upper bound needs checking. An out-of-range hatch falls
        // through to the parameter error below.
        if (brush->lbHatch > HS_DIAGCROSS)
            break;
        return makeBrush(LOGBRUSH { BS_HATCHED, brush->lbColor & 0x00FFFFFF, brush->lbHatch });
    case BS_PATTERN:
    case BS_PATTERN8X8:
        // The bitmap handle of a pattern brush travels in lbHatch. Both pattern styles share
        // CreatePatternBrush's lookup and errors, and both end as a BS_PATTERN brush.
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
        break;
    }
    // Reached by an unknown style and by a hatched brush whose hatch is out of range.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

DWORD WINAPI GetSysColor(int index)
{
    return systemColour(index);
}

HBRUSH WINAPI GetSysColorBrush(int index)
{
    core::LockGuard guard(objectLock());
    // GetSysColor has no failure path here, but a null brush for an unknown index sets
    // ERROR_INVALID_PARAMETER.
    HBRUSH brush = systemColourBrush(index);
    if (!brush)
        SetLastError(ERROR_INVALID_PARAMETER);
    return brush;
}

}
