// The icon and cursor store and its calls: loading system images and the
// program's icon and cursor resources (shared loads come back as the same
// handle and are never destroyed), copies with the platform's flags,
// descriptions handed out as new bitmaps, icons made from bitmaps, and
// the cursor shown. Icons and cursors share one handle table and one lock,
// taken before the drawing objects' lock when both are needed.
#include "user/Icons.h"

#include "core/Faults.h"
#include "core/HandleTable.h"
#include "core/Locks.h"
#include "gdi/GdiObjects.h"
#include "resources/ResourceTable.h"
#include "user/Display.h"

#include <windows.h>
#include <winapi/host.h>

#include <map>
#include <string>

using namespace winapi;
using namespace winapi::icons;

namespace {

// Where an image came from, so that LR_COPYFROMRESOURCE can draw it anew.
struct Origin {
    // Set when the image is one of the system's own, looked up by numeric id; when clear, the name
    // is looked up among the program's resources.
    bool system { false };
    resources::NameOrId name;
};

// Icons and cursors are stored alike. A cursor is an image whose isIcon is false. Shared objects
// are never removed from the table.
struct IconObject {
    IconImage image;
    bool shared { false };
    // Empty for icons built by CreateIconIndirect, so LR_COPYFROMRESOURCE has nothing to reload
    // and falls back to scaling.
    std::optional<Origin> origin;
};

struct Store {
    core::Mutex lock { core::LockRank::Icons };
    HandleTable<IconObject> table GUARDED_BY(lock) { HandleKind::Icon };
    // Shared loads by what was asked for: the same request gives the same
    // handle for as long as the program runs.
    std::map<std::string, std::uint32_t> shared GUARDED_BY(lock);
    // Handle value of the cursor shown, with 0 meaning none. SetCursor changes it and destroy
    // clears it.
    std::uint32_t current GUARDED_BY(lock) { 0 };
};

Store& store()
{
    // A function-local static, so the store is built on first use.
    static Store instance;
    return instance;
}

int standardSize(bool cursor, bool vertical)
{
    // Icons and cursors have separate standard sizes. The vertical flag picks the height metric
    // instead of the width.
    return GetSystemMetrics(cursor ? (vertical ? SM_CYCURSOR : SM_CXCURSOR) : (vertical ? SM_CYICON : SM_CXICON));
}

// A monochrome version of a colour image: the XOR mask is white where an
// opaque pixel is light.
IconImage toMonochrome(IconImage image)
{
    // Images that are already monochrome, with no colour bitmap, come back unchanged.
    if (!image.colour)
        return image;
    const int w = image.width();
    const int h = image.height();
    // The single 1-bit bitmap holds both masks, AND over XOR. For a 32x32 image it is 32x64. If it
    // cannot be made, the colour image is returned as it was.
    std::optional<gdi::Pixmap> masks = gdi::Pixmap::make(w, h * 2, 1);
    if (!masks)
        return image;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A set mask pixel marks a transparent pixel. It stays white in the AND half and black
            // in the XOR half.
            const bool transparent = image.mask.pixel(x, y) != 0;
            masks->setPixel(x, y, transparent ? RGB(255, 255, 255) : RGB(0, 0, 0));
            const bool light = !transparent && gdi::isLightColour(image.colour->pixel(x, y));
            masks->setPixel(x, y + h, light ? RGB(255, 255, 255) : RGB(0, 0, 0));
        }
    }
    image.mask = std::move(*masks);
    image.colour.reset();
    return image;
}

std::optional<IconImage> scaledImage(const IconImage& source, int width, int height)
{
    // When the size already matches, the result is a plain copy and nothing is converted.
    if (width == source.width() && height == source.height())
        return source;
    IconImage image;
    image.isIcon = source.isIcon;
    // An icon's hotspot is always its centre. A cursor's hotspot is scaled by integer division:
    // (10,4) on 32x32 scaled to 48x48 gives (15,6).
    image.hotspot = source.isIcon
        ? POINT { width / 2, height / 2 }
        : POINT { source.hotspot.x * width / source.width(), source.hotspot.y * height / source.height() };
    // Without a colour bitmap the mask holds both AND and XOR halves, so its target height is
    // doubled.
    std::optional<gdi::Pixmap> mask = source.mask.converted(width, source.colour ? height : height * 2, 1);
    if (!mask)
        return std::nullopt;
    image.mask = std::move(*mask);
    if (source.colour) {
        image.colour = source.colour->converted(width, height, 32);
        if (!image.colour)
            return std::nullopt;
    }
    return image;
}

// Draws or reads the image of an origin at a size (0: the image's own, or
// the standard size for system images). Sets the code on failure.
std::optional<IconImage> loadImage(const Origin& origin, bool cursor, int width, int height, bool monochrome)
{
    std::optional<IconImage> image;
    if (origin.system) {
        // A size of 0 means the standard metric for system images. For resources, the 0 is passed
        // through to the resource lookup as it is.
        const int w = width > 0 ? width : standardSize(cursor, false);
        const int h = height > 0 ? height : standardSize(cursor, true);
        image = cursor ? systemCursor(origin.name.id, w, h) : systemIcon(origin.name.id, w, h);
        if (!image)
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    } else {
        const std::optional<resources::IconImage> found = resources::findIconImage(origin.name, width, height, cursor);
        // This branch sets no error code itself; any code comes from the resource lookup or the
        // decoder.
        if (!found)
            return std::nullopt;
        image = decodeIconResource(found->data.data(), found->data.size(), cursor, width, height);
    }
    // Monochrome conversion happens after loading, so both sources get the same treatment.
    if (image && monochrome)
        image = toMonochrome(std::move(*image));
    return image;
}

// The caller must hold the store lock. A handle of 0 from the table means no slot was given out,
// which is reported as ERROR_NO_SYSTEM_RESOURCES.
HICON insert(IconObject object) REQUIRES(store().lock)
{
    const std::uint32_t handle = store().table.insert(std::make_unique<IconObject>(std::move(object)));
    if (handle == 0) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return nullptr;
    }
    return toHandle<HICON>(handle);
}

std::string sharedKey(const Origin& origin, bool cursor, int width, int height, bool monochrome)
{
    // The key records the source, the kind, the id or name, the size and the mono flag. A system
    // icon with id 5 at 32x32 in monochrome gives "system:icon:#5:32x32:mono".
    std::string key = origin.system ? "system:" : "module:";
    key += cursor ? "cursor:" : "icon:";
    key += origin.name.isId() ? "#" + std::to_string(origin.name.id) : origin.name.name;
    key += ":" + std::to_string(width) + "x" + std::to_string(height) + (monochrome ? ":mono" : "");
    return key;
}

HANDLE loadIconOrCursor(HINSTANCE instance, LPCSTR name, bool cursor, int width, int height, UINT flags)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Origin origin;
    // A null instance selects system images, which are looked up only by numeric id. A string name
    // fails here.
    if (instance == nullptr) {
        if (!IS_INTRESOURCE(name)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        origin.system = true;
        origin.name.id = LOWORD(name);
    } else if (resources::isOwnModule(instance)) {
        origin.name = resources::nameOrIdFrom(name);
    } else {
        // Only the program's own module can be asked for resources. Any other instance is refused.
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // The zero sizes are filled in before the shared key is built. LoadIconA at 0x0 therefore gets
    // the same key as an explicit request at the standard size.
    if (flags & LR_DEFAULTSIZE) {
        width = width > 0 ? width : standardSize(cursor, false);
        height = height > 0 ? height : standardSize(cursor, true);
    }
    const bool monochrome = flags & LR_MONOCHROME;
    const bool shared = flags & LR_SHARED;
    std::string key;
    if (shared) {
        key = sharedKey(origin, cursor, width, height, monochrome);
        // A shared image belongs to the resource image it came from: the
        // address of its directory tells one image from the next.
        if (!origin.system) {
            const auto directory = resources::findResource(
                resources::nameOrIdFrom(cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON), origin.name);
            if (!directory)
                return nullptr;
            // The directory's address is appended, so two different resource images with equal
            // names and sizes get distinct keys.
            key += ":" + std::to_string(reinterpret_cast<std::uintptr_t>(directory->data()));
        }
    }
    // The lock is not held while the image is decoded. Shared requests are checked once before the
    // load and once after it.
    if (shared) {
        core::LockGuard guard(store().lock);
        const auto found = store().shared.find(key);
        if (found != store().shared.end())
            return toHandle<HANDLE>(found->second);
    }
    std::optional<IconImage> image = loadImage(origin, cursor, width, height, monochrome);
    if (!image)
        return nullptr;
    core::LockGuard guard(store().lock);
    if (shared) {
        // Another thread may have loaded the same image meanwhile.
        const auto found = store().shared.find(key);
        if (found != store().shared.end())
            return toHandle<HANDLE>(found->second);
    }
    HICON icon = insert(IconObject { std::move(*image), shared, std::move(origin) });
    // The key is recorded only after the insert succeeds. A failed insert leaves no entry pointing
    // at handle 0.
    if (icon && shared)
        store().shared.emplace(key, handleValue(icon));
    return icon;
}

HANDLE loadBitmap(HINSTANCE instance, LPCSTR name, int width, int height, UINT flags)
{
    // The system's own bitmaps are not provided.
    if (instance == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (!resources::isOwnModule(instance)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const auto data = resources::findResource(resources::nameOrIdFrom(RT_BITMAP), resources::nameOrIdFrom(name));
    if (!data)
        return nullptr;
    std::optional<gdi::Pixmap> pixels = decodeBitmapResource(data->data(), data->size(), flags & LR_MONOCHROME);
    if (!pixels)
        return nullptr;
    // The bitmap is resized only when a requested non-zero dimension differs from its own, and the
    // depth is kept. Asking for 0x0 keeps the decoded bitmap as it is.
    if ((width > 0 && width != pixels->width()) || (height > 0 && height != pixels->height())) {
        pixels = pixels->converted(width > 0 ? width : pixels->width(), height > 0 ? height : pixels->height(),
            pixels->bitsPixel());
        if (!pixels) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    // The drawing-object lock is taken only to create the bitmap object.
    core::LockGuard guard(gdi::objectLock());
    return gdi::createBitmapObject(std::move(*pixels));
}

HANDLE copyBitmap(HANDLE source, int width, int height, UINT flags)
{
    // The lock is held for the whole copy, including the optional removal of the source, so the
    // source cannot vanish midway.
    core::LockGuard guard(gdi::objectLock());
    const gdi::BitmapObject* bitmap = gdi::findBitmap(source);
    if (!bitmap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const gdi::Pixmap& pixels = bitmap->pixels;
    width = width > 0 ? width : pixels.width();
    height = height > 0 ? height : pixels.height();
    const unsigned depth = flags & LR_MONOCHROME ? 1 : pixels.bitsPixel();
    // With LR_COPYRETURNORG, a copy that would change nothing returns the source handle itself
    // instead of a new bitmap.
    if ((flags & LR_COPYRETURNORG) && width == pixels.width() && height == pixels.height()
        && depth == pixels.bitsPixel())
        return source;
    std::optional<gdi::Pixmap> copy = pixels.converted(width, height, depth);
    if (!copy) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HBITMAP result = gdi::createBitmapObject(std::move(*copy));
    if (result && (flags & LR_COPYDELETEORG))
        gdi::removeObject(source);
    return result;
}

BOOL destroy(HICON icon)
{
    // Declared before the guard, so it is destroyed after the guard releases the lock. The image
    // is therefore freed outside the lock.
    std::unique_ptr<IconObject> removed;
    core::LockGuard guard(store().lock);
    const IconObject* found = store().table.find(icon);
    if (!found) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    // Shared images report success but stay in the table, so every later load of the same key
    // still finds them.
    if (found->shared)
        return TRUE;
    removed = store().table.remove(icon);
    // The cursor shown cannot outlive its image: the screen shows none.
    if (store().current == handleValue(icon))
        store().current = 0;
    return TRUE;
}

HANDLE copyIcon(HANDLE source, UINT type, int width, int height, UINT flags)
{
    IconImage image;
    std::optional<Origin> origin;
    bool shared = false;
    {
        // The image, its origin and the shared flag are copied under the lock. The rest of the
        // copy works unlocked on those copies.
        core::LockGuard guard(store().lock);
        const IconObject* found = store().table.find(source);
        if (!found) {
            SetLastError(ERROR_INVALID_CURSOR_HANDLE);
            return nullptr;
        }
        image = found->image;
        origin = found->origin;
        shared = found->shared;
    }
    // Whether the result is a cursor follows the stored image. The type argument only picks which
    // standard size LR_DEFAULTSIZE uses.
    const bool cursor = !image.isIcon;
    if (flags & LR_DEFAULTSIZE) {
        width = width > 0 ? width : standardSize(type == IMAGE_CURSOR, false);
        height = height > 0 ? height : standardSize(type == IMAGE_CURSOR, true);
    }
    width = width > 0 ? width : image.width();
    height = height > 0 ? height : image.height();
    // A monochrome request counts only if the source has colour; an image that is already
    // monochrome is not converted again.
    const bool monochrome = (flags & LR_MONOCHROME) && image.colour;
    if ((flags & LR_COPYRETURNORG) && width == image.width() && height == image.height() && !monochrome)
        return source;

    std::optional<IconImage> copy;
    // Reloading from the origin is tried first. If it fails, the stored image is scaled instead.
    if ((flags & LR_COPYFROMRESOURCE) && origin)
        copy = loadImage(*origin, cursor, width, height, monochrome);
    if (!copy) {
        copy = scaledImage(image, width, height);
        if (copy && monochrome)
            copy = toMonochrome(std::move(*copy));
    }
    if (!copy) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HICON result;
    {
        core::LockGuard guard(store().lock);
        // A copy is never shared, even when its source is. It keeps the origin, so copies of it
        // can still reload from the resource.
        result = insert(IconObject { std::move(*copy), false, origin });
    }
    // The source is destroyed only after the store lock above is released, since destroy takes
    // that lock itself. Shared sources are left alone.
    if (result && (flags & LR_COPYDELETEORG) && !shared)
        destroy(static_cast<HICON>(source));
    return result;
}

}

namespace winapi::icons {

std::optional<IconImage> iconImage(HICON icon)
{
    core::LockGuard guard(store().lock);
    const IconObject* found = store().table.find(icon);
    if (!found)
        return std::nullopt;
    // The caller gets its own copy of the image, taken while the lock is held.
    return found->image;
}

}

std::size_t winapi::host::liveIcons()
{
    core::LockGuard guard(store().lock);
    std::size_t count = 0;
    // Shared images are left out of the count, since they live until the program ends.
    store().table.forEach([&](std::uint32_t, const IconObject& object) {
        if (!object.shared)
            ++count;
    });
    return count;
}

HCURSOR winapi::host::currentCursor()
{
    // Returns what this file's own GetCursor reports, not a value read from the screen.
    return GetCursor();
}

extern "C" {

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name)
{
    if (injectedFailure("LoadIconA"))
        return nullptr;
    // LR_SHARED makes repeated calls with the same instance and name return one handle, which
    // DestroyIcon leaves in place.
    return static_cast<HICON>(loadIconOrCursor(instance, name, false, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (injectedFailure("LoadCursorA"))
        return nullptr;
    return static_cast<HCURSOR>(loadIconOrCursor(instance, name, true, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags)
{
    if (injectedFailure("LoadImageA"))
        return nullptr;
    // The program reads no files; images come only from its resources.
    if (flags & LR_LOADFROMFILE) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // Zero means the default size. Negative sizes are refused before the type is looked at.
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (type) {
    case IMAGE_BITMAP:
        return loadBitmap(instance, name, width, height, flags);
    case IMAGE_ICON:
    case IMAGE_CURSOR:
        return loadIconOrCursor(instance, name, type == IMAGE_CURSOR, width, height, flags);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HANDLE WINAPI CopyImage(HANDLE image, UINT type, int width, int height, UINT flags)
{
    if (injectedFailure("CopyImage"))
        return nullptr;
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (type) {
    case IMAGE_BITMAP:
        return copyBitmap(image, width, height, flags);
    case IMAGE_ICON:
    case IMAGE_CURSOR:
        return copyIcon(image, type, width, height, flags);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HICON WINAPI CopyIcon(HICON icon)
{
    if (injectedFailure("CopyIcon"))
        return nullptr;
    // Zero sizes and no flags give a new, unshared icon at the source's size.
    return static_cast<HICON>(copyIcon(icon, IMAGE_ICON, 0, 0, 0));
}

BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info)
{
    if (injectedFailure("GetIconInfo"))
        return FALSE;
    if (!info) {
        // A missing output record is reported as ERROR_NOACCESS, not as an invalid parameter.
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // The image is copied out under the store lock, which is released before the drawing lock is
    // taken, so the two are never held together here.
    std::optional<IconImage> image = icons::iconImage(icon);
    if (!image) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    // The caller owns both bitmaps and deletes them.
    core::LockGuard guard(gdi::objectLock());
    HBITMAP mask = gdi::createBitmapObject(std::move(image->mask));
    HBITMAP colour = nullptr;
    if (mask && image->colour) {
        colour = gdi::createBitmapObject(std::move(*image->colour));
        // If the colour bitmap cannot be made, the mask is removed again, so a failed call leaves
        // no bitmap behind.
        if (!colour) {
            gdi::removeObject(mask);
            mask = nullptr;
        }
    }
    if (!mask)
        return FALSE;
    info->fIcon = image->isIcon;
    // For an icon this is the centre stored by the code that made the image.
    info->xHotspot = static_cast<DWORD>(image->hotspot.x);
    info->yHotspot = static_cast<DWORD>(image->hotspot.y);
    info->hbmMask = mask;
    // Null for a monochrome image, whose mask holds both halves.
    info->hbmColor = colour;
    return TRUE;
}

HICON WINAPI CreateIconIndirect(PICONINFO info)
{
    if (injectedFailure("CreateIconIndirect"))
        return nullptr;
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    IconImage image;
    image.isIcon = info->fIcon != FALSE;
    {
        core::LockGuard guard(gdi::objectLock());
        const gdi::BitmapObject* mask = gdi::findBitmap(info->hbmMask);
        // A null hbmColor asks for a monochrome image. A non-null handle that names no bitmap is
        // an error.
        const gdi::BitmapObject* colour = info->hbmColor ? gdi::findBitmap(info->hbmColor) : nullptr;
        if (!mask || (info->hbmColor && !colour)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        std::optional<gdi::Pixmap> maskPixels;
        if (colour) {
            const gdi::Pixmap& pixels = colour->pixels;
            image.colour = pixels.converted(pixels.width(), pixels.height(), 32);
            // The mask is scaled to the colour bitmap's size and reduced to 1 bit per pixel. The
            // colour is taken at 32 bits.
            maskPixels = mask->pixels.converted(pixels.width(), pixels.height(), 1);
            if (!image.colour || !maskPixels) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
        } else {
            // A monochrome image holds both masks in one bitmap of twice
            // the image's height.
            if (mask->pixels.height() < 2 || mask->pixels.height() % 2) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
            // Only the depth changes here: a 32x64 mask stays 32x64 and describes a 32x32 image.
            maskPixels = mask->pixels.converted(mask->pixels.width(), mask->pixels.height(), 1);
            if (!maskPixels) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
        }
        image.mask = std::move(*maskPixels);
    }
    // An icon's hotspot is its centre, whatever the record says.
    image.hotspot = image.isIcon ? POINT { image.width() / 2, image.height() / 2 }
                                 : POINT { static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot) };
    // The drawing lock has already been released by this point, so only the store lock is held
    // while inserting.
    core::LockGuard guard(store().lock);
    return insert(IconObject { std::move(image), false, std::nullopt });
}

BOOL WINAPI DestroyIcon(HICON icon)
{
    if (injectedFailure("DestroyIcon"))
        return FALSE;
    // For a shared handle this reports TRUE and the handle stays valid.
    return destroy(icon);
}

BOOL WINAPI DestroyCursor(HCURSOR cursor)
{
    if (injectedFailure("DestroyCursor"))
        return FALSE;
    return destroy(cursor);
}

HCURSOR WINAPI SetCursor(HCURSOR cursor)
{
    core::LockGuard guard(store().lock);
    // A null cursor is allowed and means no cursor is shown. An unknown handle fails and leaves
    // the current cursor unchanged.
    if (cursor && !store().table.find(cursor)) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return nullptr;
    }
    const std::uint32_t previous = store().current;
    store().current = handleValue(cursor);
    // The icon store's lock comes before the display's.
    if (previous != store().current)
        if (winapi::user::Display* display = winapi::user::display())
            display->cursorChanged(cursor);
    // The result is the handle shown before this call, which is null if none was shown.
    return toHandle<HCURSOR>(previous);
}

HCURSOR WINAPI GetCursor(void)
{
    core::LockGuard guard(store().lock);
    // The stored value may be 0, which gives a null handle.
    return toHandle<HCURSOR>(store().current);
}

}
