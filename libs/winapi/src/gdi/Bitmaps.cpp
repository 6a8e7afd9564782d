// Device-dependent bitmaps: creation with or without initial bits, bitmaps
// compatible with a device, and reading or writing their bits.
#include "gdi/GdiObjects.h"

#include "core/Faults.h"
#include "core/HandleTable.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

using namespace winapi;
using namespace winapi::gdi;

namespace {

// Creates device-dependent bitmaps, reads and writes their bits. CreateBitmap and
// CreateBitmapIndirect pick a stored depth from planes times bits per pixel, and
// CreateCompatibleBitmap takes its depth from the device context. Both reach makeBitmap, which
// builds the pixels under the object lock. GetBitmapBits and SetBitmapBits look the bitmap up
// under that same lock and copy at most the stored size. Every device context is treated as 32
// bits per pixel.
constexpr unsigned screenDepth = 32;

// The platform keeps a bitmap in the nearest depth it supports at or above
// the one asked for.
unsigned storedDepth(unsigned bitsPixel)
{
    // Rounds up to the next supported depth: 3 bits gives 4, 17 gives 24, 32 stays 32.
    for (const unsigned depth : { 1u, 4u, 8u, 16u, 24u, 32u }) {
        if (bitsPixel <= depth)
            return depth;
    }
    // Above 32 there is no depth; makeBitmap takes this 0 as ERROR_INVALID_PARAMETER.
    return 0;
}

HBITMAP makeBitmap(int width, int height, unsigned depth, const void* bits)
{
    if (width < 0 || height < 0 || depth == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Held before the empty-size case too, so the shared default bitmap is handed out under the
    // lock.
    core::LockGuard guard(objectLock());
    // An empty size gives the one 1-by-1 monochrome bitmap, as documented.
    if (width == 0 || height == 0)
        return defaultBitmap();
    std::optional<Pixmap> pixels = Pixmap::make(width, height, depth);
    if (!pixels) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Copies the pixmap's full size, so a caller's bits must cover width by height at the stored
    // depth.
    if (bits)
        std::memcpy(pixels->bits().data(), bits, pixels->bits().size());
    return createBitmapObject(std::move(*pixels));
}

}

namespace winapi::gdi {

// Returns 0, with ERROR_INVALID_HANDLE set, for a handle that is neither null nor a device
// context; callers treat 0 as failure.
unsigned compatibleDepth(HDC dc)
{
    // Until device contexts have formats of their own, every device context
    // is the screen's kind.
    if (dc == nullptr || isHandleOfKind(dc, HandleKind::DeviceContext))
        return screenDepth;
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

}

extern "C" {

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (injectedFailure("CreateBitmap"))
        return nullptr;
    // Multiplied in 64 bits so that a huge planes or bitsPerPixel cannot wrap past the 32 limit: 2
    // planes of 16 bits gives 32, which is accepted.
    const std::uint64_t total = std::uint64_t { planes } * bitsPerPixel;
    if (planes == 0 || bitsPerPixel == 0 || total > 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return makeBitmap(width, height, storedDepth(static_cast<unsigned>(total)), bits);
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap)
{
    if (injectedFailure("CreateBitmapIndirect"))
        return nullptr;
    if (!bitmap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (injectedFailure("CreateCompatibleBitmap"))
        return nullptr;
    const unsigned depth = compatibleDepth(dc);
    if (depth == 0)
        return nullptr;
    return makeBitmap(width, height, depth, nullptr);
}

LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits)
{
    if (injectedFailure("GetBitmapBits"))
        return 0;
    core::LockGuard guard(objectLock());
    const BitmapObject* found = findBitmap(bitmap);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::span<const BYTE> storage = found->pixels.bits();
    // Without a buffer, only the size needed is returned.
    if (!bits)
        return static_cast<LONG>(storage.size());
    // A negative size copies nothing; a larger one is cut to the stored size.
    const std::size_t count = std::min(storage.size(), static_cast<std::size_t>(std::max<LONG>(size, 0)));
    std::memcpy(bits, storage.data(), count);
    return static_cast<LONG>(count);
}

LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits)
{
    if (injectedFailure("SetBitmapBits"))
        return 0;
    core::LockGuard guard(objectLock());
    BitmapObject* found = findBitmap(bitmap);
    // The stock bitmap is shared and refused as if its handle were unknown.
    if (!found || found->stock) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!bits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::span<BYTE> storage = found->pixels.bits();
    // A short size fills only the first bytes and leaves the rest as it was.
    const std::size_t count = std::min<std::size_t>(storage.size(), size);
    std::memcpy(storage.data(), bits, count);
    return static_cast<LONG>(count);
}

}
