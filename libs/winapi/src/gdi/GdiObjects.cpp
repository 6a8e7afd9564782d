// The drawing-object store: its handle table and lock, the stock objects,
// the system colour brushes of the classic colour scheme, and what each
// kind of object tells GetObjectA.
#include "gdi/GdiObjects.h"

#include "core/HandleTable.h"

#include <winapi/host.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace winapi::gdi {
namespace {

// The classic colour scheme, by system colour index. Index 25 has no
// colour of its own.
constexpr std::array<COLORREF, 31> classicScheme = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128), // COLOR_BACKGROUND
    RGB(0, 0, 128), // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(192, 192, 192), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0), // COLOR_WINDOWFRAME
    RGB(0, 0, 0), // COLOR_MENUTEXT
    RGB(0, 0, 0), // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128), // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0), // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0), // COLOR_3DDKSHADOW
    RGB(192, 192, 192), // COLOR_3DLIGHT
    RGB(0, 0, 0), // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(0, 0, 0), // (no colour)
    RGB(0, 0, 128), // COLOR_HOTLIGHT
    RGB(16, 132, 208), // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128), // COLOR_MENUHILIGHT
    RGB(192, 192, 192), // COLOR_MENUBAR
};

// The twenty static colours of the default palette.
constexpr std::array<PALETTEENTRY, 20> defaultPaletteEntries = { {
    { 0x00, 0x00, 0x00, 0 }, { 0x80, 0x00, 0x00, 0 }, { 0x00, 0x80, 0x00, 0 }, { 0x80, 0x80, 0x00, 0 },
    { 0x00, 0x00, 0x80, 0 }, { 0x80, 0x00, 0x80, 0 }, { 0x00, 0x80, 0x80, 0 }, { 0xC0, 0xC0, 0xC0, 0 },
    { 0xC0, 0xDC, 0xC0, 0 }, { 0xA6, 0xCA, 0xF0, 0 }, { 0xFF, 0xFB, 0xF0, 0 }, { 0xA0, 0xA0, 0xA4, 0 },
    { 0x80, 0x80, 0x80, 0 }, { 0xFF, 0x00, 0x00, 0 }, { 0x00, 0xFF, 0x00, 0 }, { 0xFF, 0xFF, 0x00, 0 },
    { 0x00, 0x00, 0xFF, 0 }, { 0xFF, 0x00, 0xFF, 0 }, { 0x00, 0xFF, 0xFF, 0 }, { 0xFF, 0xFF, 0xFF, 0 },
} };

// Sets only the fields given and leaves the rest zero. The copy stops at LF_FACESIZE - 1 bytes, so
// the last byte of the face field keeps its zero and a long name stays terminated.
LOGFONTA stockFont(LONG height, LONG width, LONG weight, BYTE charSet, BYTE pitchAndFamily, const char* face)
{
    LOGFONTA font {};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfWeight = weight;
    font.lfCharSet = charSet;
    font.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// Holds the one handle table, plus the handle values of the stock objects, the default bitmap and
// the system colour brushes, so the lookup functions below can answer by index.
class Store {
public:
    // Objects with a GetStockObject index go in first through addStock. The default bitmap and the
    // colour brushes come after through insertStock, which records the handle only in their own
    // fields.
    Store()
    {
        // A solid brush by default, with a hatch of 0; the pen lambda likewise gives a solid pen
        // of width 0.
        const auto brush = [](COLORREF colour, UINT style = BS_SOLID) {
            return std::make_unique<BrushObject>(LOGBRUSH { style, colour, 0 });
        };
        const auto pen = [](COLORREF colour, UINT style = PS_SOLID) {
            return std::make_unique<PenObject>(LOGPEN { style, { 0, 0 }, colour });
        };
        const auto font = [](const LOGFONTA& logFont) { return std::make_unique<FontObject>(logFont); };

        addStock(WHITE_BRUSH, brush(RGB(255, 255, 255)));
        addStock(LTGRAY_BRUSH, brush(RGB(192, 192, 192)));
        addStock(GRAY_BRUSH, brush(RGB(128, 128, 128)));
        addStock(DKGRAY_BRUSH, brush(RGB(64, 64, 64)));
        addStock(BLACK_BRUSH, brush(RGB(0, 0, 0)));
        // The null brush keeps a black colour, but its BS_NULL style marks that nothing is
        // painted.
        addStock(NULL_BRUSH, brush(RGB(0, 0, 0), BS_NULL));
        addStock(WHITE_PEN, pen(RGB(255, 255, 255)));
        addStock(BLACK_PEN, pen(RGB(0, 0, 0)));
        addStock(NULL_PEN, pen(RGB(0, 0, 0), PS_NULL));
        addStock(OEM_FIXED_FONT, font(stockFont(12, 8, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal")));
        addStock(ANSI_FIXED_FONT,
            font(stockFont(12, 9, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier")));
        addStock(ANSI_VAR_FONT,
            font(stockFont(12, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif")));
        addStock(SYSTEM_FONT, font(stockFont(16, 7, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System")));
        addStock(DEVICE_DEFAULT_FONT,
            font(stockFont(16, 0, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System")));
        addStock(DEFAULT_PALETTE,
            std::make_unique<PaletteObject>(
                std::vector<PALETTEENTRY>(defaultPaletteEntries.begin(), defaultPaletteEntries.end())));
        addStock(SYSTEM_FIXED_FONT,
            font(stockFont(15, 8, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys")));
        addStock(DEFAULT_GUI_FONT,
            font(stockFont(-11, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg")));
        // The device context's brush and pen start as white and black.
        addStock(DC_BRUSH, brush(RGB(255, 255, 255)));
        addStock(DC_PEN, pen(RGB(0, 0, 0)));

        // A 1-by-1 bitmap of depth 1: the monochrome bitmap that a new memory device context
        // holds.
        defaultBitmapHandle = insertStock(std::make_unique<BitmapObject>(*Pixmap::make(1, 1, 1)));
        // Walks all 31 scheme slots but skips index 25, so colourBrushes[25] stays 0.
        // systemColourBrush checks the index first and never reads that slot.
        for (int index = 0; index < static_cast<int>(classicScheme.size()); ++index) {
            if (isSystemColourIndex(index))
                colourBrushes[index] = insertStock(brush(classicScheme[index]));
        }
    }

    HandleTable<GdiObject> table { HandleKind::GdiObject };
    // Indexed by the GetStockObject index. A slot that no addStock call fills stays 0.
    std::array<std::uint32_t, STOCK_LAST + 1> stock {};
    std::array<std::uint32_t, classicScheme.size()> colourBrushes {};
    std::uint32_t defaultBitmapHandle { 0 };

private:
    // The stock flag is set before insertion, so removeObject refuses these objects from the
    // moment they have a handle.
    std::uint32_t insertStock(std::unique_ptr<GdiObject> object)
    {
        object->stock = true;
        return table.insert(std::move(object));
    }
    void addStock(int index, std::unique_ptr<GdiObject> object) { stock[index] = insertStock(std::move(object)); }
};

// The function-local static is built on the first call, which the REQUIRES annotation places under
// objectLock. The stock objects therefore come into being lazily, on the first use of any store
// function.
Store& store() REQUIRES(objectLock())
{
    static Store instance;
    return instance;
}

// Copies a fixed-size description: the platform refuses a buffer that
// cannot hold all of it.
template<typename Record>
int describeRecord(const Record& record, void* buffer, int size)
{
    // A null buffer is a size query. A buffer shorter than the record gets nothing copied and 0
    // back, so a LOGPEN is copied whole or not at all.
    if (!buffer)
        return static_cast<int>(sizeof(Record));
    if (size < static_cast<int>(sizeof(Record)))
        return 0;
    std::memcpy(buffer, &record, sizeof(Record));
    return static_cast<int>(sizeof(Record));
}

}

core::Mutex& objectLock()
{
    static core::Mutex lock { core::LockRank::GdiObjects };
    return lock;
}

int PenObject::describe(void* buffer, int size) const
{
    return describeRecord(logPen, buffer, size);
}

int BrushObject::describe(void* buffer, int size) const
{
    return describeRecord(logBrush, buffer, size);
}

// Unlike describeRecord, this copies a prefix. Example: with size 28, the LOGFONTA fields before
// lfFaceName are copied and 28 is returned; with size 100, all 60 bytes of the record are copied
// and 60 is returned.
int FontObject::describe(void* buffer, int size) const
{
    // A font alone gives as much of its description as the buffer holds:
    // callers commonly ask for the record without the face name's tail.
    if (!buffer)
        return static_cast<int>(sizeof(LOGFONTA));
    // A zero or negative size returns 0, so a negative count never reaches std::min and memcpy.
    if (size <= 0)
        return 0;
    const int copied = std::min(size, static_cast<int>(sizeof(LOGFONTA)));
    std::memcpy(buffer, &logFont, static_cast<std::size_t>(copied));
    return copied;
}

// Fills only the size, row width, plane and depth fields; bmType and bmBits stay zero.
BITMAP BitmapObject::description() const
{
    BITMAP bitmap {};
    bitmap.bmWidth = pixels.width();
    bitmap.bmHeight = pixels.height();
    bitmap.bmWidthBytes = pixels.widthBytes();
    bitmap.bmPlanes = 1;
    bitmap.bmBitsPixel = pixels.bitsPixel();
    return bitmap;
}

int BitmapObject::describe(void* buffer, int size) const
{
    return describeRecord(description(), buffer, size);
}

// A palette is described as its entry count in a WORD, so a 2-byte buffer suffices. The default
// palette answers 20.
int PaletteObject::describe(void* buffer, int size) const
{
    return describeRecord(static_cast<WORD>(entries.size()), buffer, size);
}

GdiObject* findObject(const void* handle)
{
    return store().table.find(handle);
}

HGDIOBJ insertObject(std::unique_ptr<GdiObject> object)
{
    // The table answers 0 when it has no free slot; 0 is never handed out as a handle.
    const std::uint32_t handle = store().table.insert(std::move(object));
    if (handle == 0) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return nullptr;
    }
    return toHandle<HGDIOBJ>(handle);
}

// Answers null and leaves the object in place when the handle is unknown, stock, or selected into
// any device context. Otherwise ownership passes to the caller, and the handle stops resolving.
std::unique_ptr<GdiObject> removeObject(const void* handle)
{
    const GdiObject* object = findObject(handle);
    if (!object || object->stock || object->selections > 0)
        return nullptr;
    return store().table.remove(handle);
}

HGDIOBJ stockObject(int index)
{
    // Rejects indexes outside 0..STOCK_LAST before the array is read.
    if (index < 0 || index > STOCK_LAST)
        return nullptr;
    return toHandle<HGDIOBJ>(store().stock[static_cast<std::size_t>(index)]);
}

HBITMAP defaultBitmap()
{
    return toHandle<HBITMAP>(store().defaultBitmapHandle);
}

bool isSystemColourIndex(int index)
{
    // Valid indexes are 0 to 30, except 25, which has no colour of its own.
    return index >= 0 && index < static_cast<int>(classicScheme.size()) && index != 25;
}

// Reads only the constant table, not the store, which is why it carries no lock requirement.
COLORREF systemColour(int index)
{
    return isSystemColourIndex(index) ? classicScheme[static_cast<std::size_t>(index)] : 0;
}

HBRUSH systemColourBrush(int index)
{
    if (!isSystemColourIndex(index))
        return nullptr;
    return toHandle<HBRUSH>(store().colourBrushes[static_cast<std::size_t>(index)]);
}

// Counts every non-stock object of every kind, regions and bitmaps included. Stock objects and the
// colour brushes are marked stock and so are excluded.
std::size_t liveObjectCount()
{
    std::size_t count = 0;
    store().table.forEach([&](std::uint32_t, const GdiObject& object) {
        if (!object.stock)
            ++count;
    });
    return count;
}

HBITMAP createBitmapObject(Pixmap pixels)
{
    return static_cast<HBITMAP>(insertObject(std::make_unique<BitmapObject>(std::move(pixels))));
}

}

// An entry point for callers outside the store, so it takes objectLock itself before counting.
std::size_t winapi::host::liveGdiObjects()
{
    core::LockGuard guard(gdi::objectLock());
    return gdi::liveObjectCount();
}
