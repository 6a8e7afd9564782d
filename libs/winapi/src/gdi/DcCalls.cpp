// The calls that make, keep and question device contexts: creation and
// deletion, saving and restoring, selecting objects, the drawing
// attributes, mapping modes and coordinate conversion, and the device's
// capabilities. The display is 32 bits a pixel at 96 pixels an inch over
// the virtual screen; the printer device that "WINSPOOL" names is the
// layer's one other technology, a page without pixels.
#include "gdi/DcCalls.h"

#include "core/Faults.h"
#include "core/HandleTable.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <utility>

using namespace winapi;
using namespace winapi::gdi;

namespace {

// The printer device: an A4 page at 600 dots an inch.
constexpr int printerDpi = 600;
// These are about 210 mm by 297 mm at 600 dots an inch (210 / 25.4 * 600 is just over 4960). It is
// the same page that printerCaps reports in millimetres as HORZSIZE and VERTSIZE.
constexpr int printerWidth = 4960;
constexpr int printerHeight = 7016;

bool isPrinterDriver(LPCSTR driver)
{
    // The name is compared without regard to case, so "winspool" also names the printer. A null
    // name matches neither driver.
    return driver && strcasecmp(driver, "WINSPOOL") == 0;
}

bool isDisplayDriver(LPCSTR driver)
{
    return driver && strcasecmp(driver, "DISPLAY") == 0;
}

HDC createDevice(LPCSTR driver, bool information)
{
    // A printer gets a new device context on each call. An information context differs only by its
    // informationOnly flag.
    if (isPrinterDriver(driver)) {
        core::LockGuard guard(objectLock());
        auto dc = newDc(DcKind::Printer);
        dc->informationOnly = information;
        return insertDc(std::move(dc));
    }
    if (isDisplayDriver(driver)) {
        // The display's device context covers the screen, as GetDC(NULL).
        HDC screen = GetDC(nullptr);
        // The flag is set only when GetDC(nullptr) answered a handle and that handle is found in
        // the table.
        if (screen && information) {
            core::LockGuard guard(objectLock());
            if (DeviceContext* dc = findDc(screen))
                dc->informationOnly = true;
        }
        return screen;
    }
    // Any other driver name, including null, fails with ERROR_INVALID_PARAMETER.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

// A selection's change of holder for a bitmap.
bool canHoldBitmap(const BitmapObject& bitmap, HDC holder)
{
    // A stock bitmap may sit in any number of device contexts. Any other bitmap may be selected
    // only when no context holds it (heldBy 0) or when this same context holds it, so reselecting
    // it into its own context succeeds.
    return bitmap.stock || bitmap.heldBy == 0 || bitmap.heldBy == handleValue(holder);
}

// Replaces one selected handle, keeping the selection counts.
template<typename Handle>
Handle replaceSelection(Handle& slot, Handle replacement) REQUIRES(objectLock())
{
    // The new object's count goes up before the old one's goes down. Reselecting the handle
    // already in the slot therefore takes a count of 1 to 2 and back to 1, and its bitmap holder
    // is kept. A bitmap's holder is cleared only when its count reaches zero, and the count never
    // drops below zero.
    const Handle previous = slot;
    if (GdiObject* object = findObject(replacement))
        ++object->selections;
    if (GdiObject* old = findObject(previous)) {
        if (old->selections > 0)
            --old->selections;
        if (old->selections == 0 && old->type() == OBJ_BITMAP)
            static_cast<BitmapObject*>(old)->heldBy = 0;
    }
    slot = replacement;
    return previous;
}

int regionKindOrError(const Region& region)
{
    return region.kind();
}

void isotropicAdjust(DcState& s)
{
    // Only MM_ISOTROPIC is adjusted. A zero window extent is skipped, because the divisions below
    // use it.
    if (s.mapMode != MM_ISOTROPIC || s.windowExtent.cx == 0 || s.windowExtent.cy == 0)
        return;
    // Absolute values compare the ratios whatever the axis directions. The 64-bit products keep
    // two LONG extents from overflowing when multiplied.
    const long long wx = std::abs(s.windowExtent.cx);
    const long long wy = std::abs(s.windowExtent.cy);
    const long long vx = std::abs(s.viewportExtent.cx);
    const long long vy = std::abs(s.viewportExtent.cy);
    // One logical unit is as long along both axes: the longer viewport
    // extent shrinks to match.
    if (vx * wy > vy * wx) {
        // For example, a window of 100 x 100 and a viewport of 300 x 200 give 300*100 > 200*100,
        // so cx shrinks to (100*200 + 50) / 100 = 200. The added half divisor rounds to the
        // nearest unit, and the extent keeps its sign.
        const long long shrunk = (wx * vy + wy / 2) / wy;
        s.viewportExtent.cx = static_cast<LONG>(s.viewportExtent.cx < 0 ? -shrunk : shrunk);
    } else if (vx * wy < vy * wx) {
        const long long shrunk = (wy * vx + wx / 2) / wx;
        s.viewportExtent.cy = static_cast<LONG>(s.viewportExtent.cy < 0 ? -shrunk : shrunk);
    }
}

// Units per inch of the fixed mapping modes; y grows upwards in all of them.
int unitsPerInch(int mode)
{
    // A tenth of a millimetre gives 254 units to the inch, a hundredth gives 2540, and a twip
    // gives 1440. Zero marks MM_TEXT and the two scalable modes, which SetMapMode handles apart.
    switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
    }
}

template<typename Result, typename F>
Result withState(HDC handle, Result failure, F&& f)
{
    // The object lock is held for the whole of f, so each getter or setter reads and changes the
    // state as one step. An unknown handle answers the caller's failure value with
    // ERROR_INVALID_HANDLE.
    core::LockGuard guard(objectLock());
    DeviceContext* dc = findDc(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return failure;
    }
    return f(*dc);
}

// The Get...Ex and Set...Ex calls of points and sizes of the state.
template<typename Record>
BOOL readRecord(HDC handle, Record DcState::*field, Record* out)
{
    return withState(handle, FALSE, [&](DeviceContext& dc) {
        // A null out skips the copy and still answers TRUE for a known handle.
        if (out)
            *out = dc.state.*field;
        return TRUE;
    });
}

template<typename Record, typename Change>
BOOL changeRecord(HDC handle, Record DcState::*field, Record* previous, Change&& change)
{
    return withState(handle, FALSE, [&](DeviceContext& dc) {
        // The previous value is written before change runs. It is filled even when change then
        // fails or leaves the field alone, as setExtent can.
        if (previous)
            *previous = dc.state.*field;
        return change(dc.state, dc.state.*field);
    });
}

BOOL setOrigin(HDC handle, POINT DcState::*field, int x, int y, LPPOINT previous)
{
    return changeRecord(handle, field, previous, [&](DcState&, POINT& origin) {
        origin = { x, y };
        return TRUE;
    });
}

BOOL offsetOrigin(HDC handle, POINT DcState::*field, int dx, int dy, LPPOINT previous)
{
    return changeRecord(handle, field, previous, [&](DcState&, POINT& origin) {
        origin.x += dx;
        origin.y += dy;
        return TRUE;
    });
}

// Only the two scalable modes take extents; the others keep theirs.
BOOL setExtent(HDC handle, SIZE DcState::*field, int x, int y, LPSIZE previous)
{
    return changeRecord(handle, field, previous, [&](DcState& s, SIZE& extent) {
        // In a fixed mode the call answers TRUE and keeps the extent, though previous still
        // receives it.
        if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC)
            return TRUE;
        // Zero on either axis fails with ERROR_INVALID_PARAMETER and leaves the extent as it was.
        if (x == 0 || y == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        extent = { x, y };
        // Under MM_ISOTROPIC, each new extent, window or viewport, reshapes the viewport extent
        // afterwards. The final viewport therefore depends on the order of the two calls.
        isotropicAdjust(s);
        return TRUE;
    });
}

BOOL convertPoints(HDC handle, LPPOINT points, int count, bool toDeviceSpace)
{
    // A negative count fails, as does a positive count with no points. A count of zero needs no
    // array and succeeds for a known handle.
    if (count < 0 || (count > 0 && !points)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return withState(handle, FALSE, [&](DeviceContext& dc) {
        // Points are converted in place, all with the state read under the one lock.
        for (int i = 0; i < count; ++i)
            points[i] = toDeviceSpace ? toDevice(dc.state, points[i]) : toLogical(dc.state, points[i]);
        return TRUE;
    });
}

}

namespace winapi::gdi {

int displayCaps(int index)
{
    // The virtual screen size is read afresh on each call rather than kept.
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres at 96 pixels an inch are pixels * 25.4 / 96. They are scaled by ten to stay in
    // integers and rounded by adding half of 960. A width of 1920 pixels gives (487680 + 480) /
    // 960 = 508.
    case HORZSIZE: return (width * 254 + 480) / 960;
    case VERTSIZE: return (height * 254 + 480) / 960;
    case HORZRES:
    // The resolution and the desktop resolution are the same: the whole virtual screen.
    case DESKTOPHORZRES: return width;
    case VERTRES:
    case DESKTOPVERTRES: return height;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMMARKERS:
    case NUMFONTS: return 0;
    case PDEVICESIZE: return 0;
    case CURVECAPS: return CC_CIRCLES | CC_PIE | CC_CHORD | CC_ELLIPSES | CC_WIDE | CC_STYLED | CC_WIDESTYLED
        | CC_INTERIORS | CC_ROUNDRECT;
    case LINECAPS: return LC_POLYLINE | LC_WIDE | LC_STYLED | LC_WIDESTYLED | LC_INTERIORS;
    case POLYGONALCAPS: return PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON | PC_SCANLINE | PC_WIDE | PC_STYLED
        | PC_WIDESTYLED | PC_INTERIORS;
    case TEXTCAPS: return TC_RA_ABLE;
    case CLIPCAPS: return CP_RECTANGLE;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT
        | RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB | RC_OP_DX_OUTPUT;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    case BLTALIGNMENT: return 0;
    default: return 0;
    }
}

int printerCaps(int index)
{
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASPRINTER;
    // These are the page's millimetres, matching printerWidth and printerHeight at 600 dots an
    // inch.
    case HORZSIZE: return 210;
    case VERTSIZE: return 297;
    case HORZRES:
    // The printable resolution equals the physical page. The physical offset indexes fall to the
    // default and answer 0, so the page has no margin.
    case PHYSICALWIDTH: return printerWidth;
    case VERTRES:
    case PHYSICALHEIGHT: return printerHeight;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_BANDING | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT
        | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return printerDpi;
    case ASPECTX:
    case ASPECTY: return 600;
    case ASPECTXY: return 849;
    case COLORRES: return 24;
    default: return 0;
    }
}

int deviceTechnology(const DeviceContext& dc)
{
    // Any context that is not a printer, memory ones included, reports the display's technology.
    return dc.kind == DcKind::Printer ? DT_RASPRINTER : DT_RASDISPLAY;
}

}

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC reference)
{
    if (injectedFailure("CreateCompatibleDC"))
        return nullptr;
    core::LockGuard guard(objectLock());
    // A null reference is allowed, and a non-null one need only be a known handle. The new context
    // is a memory one whatever the reference's kind.
    if (reference && !findDc(reference)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return insertDc(newDc(DcKind::Memory));
}

HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*)
{
    if (injectedFailure("CreateDCA"))
        return nullptr;
    return createDevice(driver, false);
}

HDC WINAPI CreateICA(LPCSTR driver, LPCSTR, LPCSTR, const void*)
{
    if (injectedFailure("CreateICA"))
        return nullptr;
    return createDevice(driver, true);
}

BOOL WINAPI DeleteDC(HDC handle)
{
    if (injectedFailure("DeleteDC"))
        return FALSE;
    core::LockGuard guard(objectLock());
    if (!removeDc(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int WINAPI SaveDC(HDC handle)
{
    if (injectedFailure("SaveDC"))
        return 0;
    return withState(handle, 0, [](DeviceContext& dc) REQUIRES(objectLock()) {
        // retainState runs on the current state before its copy joins the stack. RestoreDC calls
        // releaseState on each state it drops: the current one and those above the target. The
        // answer is the new depth, 1 after the first save.
        retainState(dc.state);
        dc.saved.push_back(dc.state);
        return static_cast<int>(dc.saved.size());
    });
}

BOOL WINAPI RestoreDC(HDC handle, int number)
{
    if (injectedFailure("RestoreDC"))
        return FALSE;
    return withState(handle, FALSE, [&](DeviceContext& dc) REQUIRES(objectLock()) {
        const int depth = static_cast<int>(dc.saved.size());
        // A negative number counts back from the latest save; a positive
        // one names the depth SaveDC answered.
        const int target = number < 0 ? depth + number + 1 : number;
        if (number == 0 || target < 1 || target > depth) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        releaseState(dc.state);
        // The target state becomes current, and the stack keeps only the states below it, so the
        // same depth cannot be restored twice.
        dc.state = std::move(dc.saved[static_cast<std::size_t>(target - 1)]);
        for (std::size_t i = static_cast<std::size_t>(target); i < dc.saved.size(); ++i)
            releaseState(dc.saved[i]);
        dc.saved.resize(static_cast<std::size_t>(target - 1));
        // The restored state's bitmap comes back to this device context.
        if (BitmapObject* bitmap = findBitmap(dc.state.bitmap); bitmap && !bitmap->stock)
            bitmap->heldBy = handleValue(handle);
        return TRUE;
    });
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object)
{
    if (injectedFailure("SelectObject"))
        return nullptr;
    // A region's answer reads the window's visible area.
    DrawingLock lock;
    // Lookups happen under DrawingLock rather than the objectLock that withState takes. The lock
    // lasts until the call returns, so it covers effectiveClip in the region case.
    DeviceContext* dc = findDc(handle);
    GdiObject* found = findObject(object);
    if (!dc || !found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DcState& s = dc->state;
    switch (found->type()) {
    case OBJ_PEN:
        // Pens, brushes and fonts may be selected into any kind of context, and the previous
        // handle is answered.
        return replaceSelection(s.pen, static_cast<HPEN>(object));
    case OBJ_BRUSH:
        return replaceSelection(s.brush, static_cast<HBRUSH>(object));
    case OBJ_FONT:
        return replaceSelection(s.font, static_cast<HFONT>(object));
    case OBJ_BITMAP: {
        // Only a memory device context holds a bitmap, and a bitmap is in
        // one device context at a time.
        auto* bitmap = static_cast<BitmapObject*>(found);
        // A bitmap fails with ERROR_INVALID_PARAMETER in a display or printer context, or when
        // another context holds it.
        if (dc->kind != DcKind::Memory || !canHoldBitmap(*bitmap, handle)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const HBITMAP previous = replaceSelection(s.bitmap, static_cast<HBITMAP>(object));
        // The holder is set after replaceSelection, which clears a holder only for the bitmap
        // being replaced. Stock bitmaps never get a holder.
        if (!bitmap->stock)
            bitmap->heldBy = handleValue(handle);
        return previous;
    }
    case OBJ_REGION: {
        // Selecting a region sets a copy of it as the clip region.
        s.clip = static_cast<RegionObject*>(found)->region;
        Region visible = effectiveClip(*dc);
        return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(regionKindOrError(visible)));
    }
    default:
        // Palettes also land here and fail, since SelectPalette is the call that selects them.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HGDIOBJ WINAPI GetCurrentObject(HDC handle, UINT type)
{
    if (injectedFailure("GetCurrentObject"))
        return nullptr;
    // OBJ_PAL is answered here even though SelectObject refuses palettes. An unknown type answers
    // null with ERROR_INVALID_PARAMETER.
    return withState(handle, static_cast<HGDIOBJ>(nullptr), [&](DeviceContext& dc) -> HGDIOBJ {
        switch (type) {
        case OBJ_PEN: return dc.state.pen;
        case OBJ_BRUSH: return dc.state.brush;
        case OBJ_FONT: return dc.state.font;
        case OBJ_PAL: return dc.state.palette;
        case OBJ_BITMAP: return dc.state.bitmap;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    });
}

HPALETTE WINAPI SelectPalette(HDC handle, HPALETTE palette, BOOL)
{
    if (injectedFailure("SelectPalette"))
        return nullptr;
    core::LockGuard guard(objectLock());
    DeviceContext* dc = findDc(handle);
    // The third argument is ignored. The palette must be known, and its selection count moves as
    // it does for pens and brushes.
    if (!dc || !findPalette(palette)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return replaceSelection(dc->state.palette, palette);
}

UINT WINAPI RealizePalette(HDC handle)
{
    // A 32-bit display has no hardware palette to realise into.
    return withState(handle, static_cast<UINT>(GDI_ERROR), [](DeviceContext&) { return 0u; });
}

int WINAPI GetDeviceCaps(HDC handle, int index)
{
    if (injectedFailure("GetDeviceCaps"))
        return 0;
    return withState(handle, 0, [&](DeviceContext& dc) {
        // Memory and display contexts share the display's table.
        return dc.kind == DcKind::Printer ? printerCaps(index) : displayCaps(index);
    });
}

int WINAPI SetROP2(HDC handle, int rop2)
{
    if (injectedFailure("SetROP2"))
        return 0;
    // The mode must lie in R2_BLACK..R2_LAST. The answer is the previous mode, or 0 on failure.
    if (rop2 < R2_BLACK || rop2 > R2_LAST) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return withState(handle, 0, [&](DeviceContext& dc) { return std::exchange(dc.state.rop2, rop2); });
}

int WINAPI GetROP2(HDC handle)
{
    if (injectedFailure("GetROP2"))
        return 0;
    return withState(handle, 0, [](DeviceContext& dc) { return dc.state.rop2; });
}

int WINAPI SetBkMode(HDC handle, int mode)
{
    if (injectedFailure("SetBkMode"))
        return 0;
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return withState(handle, 0, [&](DeviceContext& dc) { return std::exchange(dc.state.backgroundMode, mode); });
}

int WINAPI GetBkMode(HDC handle)
{
    if (injectedFailure("GetBkMode"))
        return 0;
    return withState(handle, 0, [](DeviceContext& dc) { return dc.state.backgroundMode; });
}

COLORREF WINAPI SetBkColor(HDC handle, COLORREF colour)
{
    if (injectedFailure("SetBkColor"))
        return CLR_INVALID;
    // The top byte is dropped before storing, so 0x02FF0000 is kept as 0x00FF0000. The previous
    // colour is answered.
    return withState(handle, static_cast<COLORREF>(CLR_INVALID),
        [&](DeviceContext& dc) { return std::exchange(dc.state.backgroundColour, colour & 0x00FFFFFF); });
}

COLORREF WINAPI GetBkColor(HDC handle)
{
    return withState(handle, static_cast<COLORREF>(CLR_INVALID), [](DeviceContext& dc) { return dc.state.backgroundColour; });
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF colour)
{
    if (injectedFailure("SetTextColor"))
        return CLR_INVALID;
    return withState(handle, static_cast<COLORREF>(CLR_INVALID),
        [&](DeviceContext& dc) { return std::exchange(dc.state.textColour, colour & 0x00FFFFFF); });
}

COLORREF WINAPI GetTextColor(HDC handle)
{
    if (injectedFailure("GetTextColor"))
        return CLR_INVALID;
    return withState(handle, static_cast<COLORREF>(CLR_INVALID), [](DeviceContext& dc) { return dc.state.textColour; });
}

UINT WINAPI SetTextAlign(HDC handle, UINT align)
{
    if (injectedFailure("SetTextAlign"))
        return static_cast<UINT>(GDI_ERROR);
    // Only the bits in TA_MASK are kept, and the previous alignment is answered.
    return withState(handle, static_cast<UINT>(GDI_ERROR),
        [&](DeviceContext& dc) { return std::exchange(dc.state.textAlign, align & TA_MASK); });
}

UINT WINAPI GetTextAlign(HDC handle)
{
    if (injectedFailure("GetTextAlign"))
        return static_cast<UINT>(GDI_ERROR);
    return withState(handle, static_cast<UINT>(GDI_ERROR), [](DeviceContext& dc) { return dc.state.textAlign; });
}

int WINAPI SetArcDirection(HDC handle, int direction)
{
    if (injectedFailure("SetArcDirection"))
        return 0;
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return withState(handle, 0, [&](DeviceContext& dc) { return std::exchange(dc.state.arcDirection, direction); });
}

int WINAPI GetArcDirection(HDC handle)
{
    if (injectedFailure("GetArcDirection"))
        return 0;
    return withState(handle, 0, [](DeviceContext& dc) { return dc.state.arcDirection; });
}

int WINAPI SetPolyFillMode(HDC handle, int mode)
{
    if (injectedFailure("SetPolyFillMode"))
        return 0;
    if (mode != ALTERNATE && mode != WINDING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return withState(handle, 0, [&](DeviceContext& dc) { return std::exchange(dc.state.polyFillMode, mode); });
}

int WINAPI GetPolyFillMode(HDC handle)
{
    if (injectedFailure("GetPolyFillMode"))
        return 0;
    return withState(handle, 0, [](DeviceContext& dc) { return dc.state.polyFillMode; });
}

int WINAPI SetStretchBltMode(HDC handle, int mode)
{
    if (injectedFailure("SetStretchBltMode"))
        return 0;
    // Only modes from BLACKONWHITE to HALFTONE are accepted.
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return withState(handle, 0, [&](DeviceContext& dc) { return std::exchange(dc.state.stretchMode, mode); });
}

int WINAPI GetStretchBltMode(HDC handle)
{
    return withState(handle, 0, [](DeviceContext& dc) { return dc.state.stretchMode; });
}

BOOL WINAPI SetBrushOrgEx(HDC handle, int x, int y, LPPOINT previous)
{
    if (injectedFailure("SetBrushOrgEx"))
        return FALSE;
    return setOrigin(handle, &DcState::brushOrigin, x, y, previous);
}

BOOL WINAPI GetBrushOrgEx(HDC handle, LPPOINT origin)
{
    return readRecord(handle, &DcState::brushOrigin, origin);
}

COLORREF WINAPI SetDCBrushColor(HDC handle, COLORREF colour)
{
    return withState(handle, static_cast<COLORREF>(CLR_INVALID),
        [&](DeviceContext& dc) { return std::exchange(dc.state.dcBrushColour, colour & 0x00FFFFFF); });
}

COLORREF WINAPI GetDCBrushColor(HDC handle)
{
    return withState(handle, static_cast<COLORREF>(CLR_INVALID), [](DeviceContext& dc) { return dc.state.dcBrushColour; });
}

COLORREF WINAPI SetDCPenColor(HDC handle, COLORREF colour)
{
    return withState(handle, static_cast<COLORREF>(CLR_INVALID),
        [&](DeviceContext& dc) { return std::exchange(dc.state.dcPenColour, colour & 0x00FFFFFF); });
}

COLORREF WINAPI GetDCPenColor(HDC handle)
{
    return withState(handle, static_cast<COLORREF>(CLR_INVALID), [](DeviceContext& dc) { return dc.state.dcPenColour; });
}

BOOL WINAPI GetCurrentPositionEx(HDC handle, LPPOINT position)
{
    return readRecord(handle, &DcState::position, position);
}

int WINAPI SetMapMode(HDC handle, int mode)
{
    if (injectedFailure("SetMapMode"))
        return 0;
    // Modes from MM_TEXT to MM_ANISOTROPIC are accepted. The origins are never touched here.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return withState(handle, 0, [&](DeviceContext& dc) {
        DcState& s = dc.state;
        const int previous = s.mapMode;
        s.mapMode = mode;
        if (mode == MM_TEXT) {
            // MM_TEXT maps one logical unit to one device pixel along each axis.
            s.windowExtent = { 1, 1 };
            s.viewportExtent = { 1, 1 };
        } else if (const int units = unitsPerInch(mode)) {
            // For example, MM_LOENGLISH on the display gives a window of 100 x 100 and a viewport
            // of 96 x -96. So 100 logical units span 96 pixels, and y grows upwards. A printer
            // uses 600 dots an inch instead.
            const int dpi = dc.kind == DcKind::Printer ? printerDpi : 96;
            s.windowExtent = { units, units };
            s.viewportExtent = { dpi, -dpi };
        } else {
            // The scalable modes keep the extents they had, and MM_ISOTROPIC reshapes the viewport
            // to equal scales. After a switch from a fixed mode, those extents are still the fixed
            // mode's.
            isotropicAdjust(s);
        }
        return previous;
    });
}

int WINAPI GetMapMode(HDC handle)
{
    if (injectedFailure("GetMapMode"))
        return 0;
    return withState(handle, 0, [](DeviceContext& dc) { return dc.state.mapMode; });
}

BOOL WINAPI SetWindowOrgEx(HDC handle, int x, int y, LPPOINT previous)
{
    if (injectedFailure("SetWindowOrgEx"))
        return FALSE;
    return setOrigin(handle, &DcState::windowOrigin, x, y, previous);
}

BOOL WINAPI GetWindowOrgEx(HDC handle, LPPOINT origin)
{
    return readRecord(handle, &DcState::windowOrigin, origin);
}

BOOL WINAPI OffsetWindowOrgEx(HDC handle, int dx, int dy, LPPOINT previous)
{
    return offsetOrigin(handle, &DcState::windowOrigin, dx, dy, previous);
}

BOOL WINAPI SetViewportOrgEx(HDC handle, int x, int y, LPPOINT previous)
{
    if (injectedFailure("SetViewportOrgEx"))
        return FALSE;
    return setOrigin(handle, &DcState::viewportOrigin, x, y, previous);
}

BOOL WINAPI GetViewportOrgEx(HDC handle, LPPOINT origin)
{
    return readRecord(handle, &DcState::viewportOrigin, origin);
}

BOOL WINAPI OffsetViewportOrgEx(HDC handle, int dx, int dy, LPPOINT previous)
{
    return offsetOrigin(handle, &DcState::viewportOrigin, dx, dy, previous);
}

BOOL WINAPI SetWindowExtEx(HDC handle, int x, int y, LPSIZE previous)
{
    if (injectedFailure("SetWindowExtEx"))
        return FALSE;
    return setExtent(handle, &DcState::windowExtent, x, y, previous);
}

BOOL WINAPI GetWindowExtEx(HDC handle, LPSIZE extent)
{
    return readRecord(handle, &DcState::windowExtent, extent);
}

BOOL WINAPI SetViewportExtEx(HDC handle, int x, int y, LPSIZE previous)
{
    if (injectedFailure("SetViewportExtEx"))
        return FALSE;
    return setExtent(handle, &DcState::viewportExtent, x, y, previous);
}

BOOL WINAPI GetViewportExtEx(HDC handle, LPSIZE extent)
{
    return readRecord(handle, &DcState::viewportExtent, extent);
}

BOOL WINAPI DPtoLP(HDC handle, LPPOINT points, int count)
{
    if (injectedFailure("DPtoLP"))
        return FALSE;
    return convertPoints(handle, points, count, false);
}

BOOL WINAPI LPtoDP(HDC handle, LPPOINT points, int count)
{
    if (injectedFailure("LPtoDP"))
        return FALSE;
    return convertPoints(handle, points, count, true);
}

}
