// Pixels for tests and display backends: copies of window surfaces, the
// screen composed from them in z-order, and PNG files through libpng.
#include "gdi/DeviceContext.h"
#include "gdi/Pixmap.h"
#include "user/State.h"

#include <winapi/host.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace winapi::host {
namespace {

Image imageOf(const gdi::Pixmap& surface)
{
    Image image;
    image.width = surface.width();
    image.height = surface.height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = surface.row32(y);
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x)
            out[x] = row[x] & 0x00FFFFFF;
    }
    return image;
}

struct FileCloser {
    // This lets unique_ptr close the file on every return from savePng.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}

std::optional<Image> windowImage(HWND topLevel)
{
    core::LockGuard guard(user::system().lock);
    user::Window* w = user::findWindow(topLevel);
    // Child windows have no image of their own here, so only top-level windows are served.
    if (!w || user::isChildWindow(*w))
        return std::nullopt;
    // The surface is brought to the window's current size before it is copied.
    user::fitSurface(w);
    if (!w->surface)
        return std::nullopt;
    return imageOf(*w->surface);
}

Image screenImage()
{
    core::LockGuard guard(user::system().lock);
    user::Window* desktop = user::system().desktop.get();
    user::fitSurface(desktop);
    // Without a desktop surface the screen has width and height 0. Every window then fails the
    // column test and is skipped.
    Image screen = desktop->surface ? imageOf(*desktop->surface) : Image {};
    // The desktop's children are listed topmost first: the bottom one is
    // drawn first.
    for (auto it = desktop->children.rbegin(); it != desktop->children.rend(); ++it) {
        user::Window* w = *it;
        if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE))
            continue;
        user::fitSurface(w);
        if (!w->surface)
            continue;
        const gdi::Pixmap& surface = *w->surface;
        // Windows are clipped to the screen. A window at left -10 that is 50 wide covers screen
        // columns 0 to 40 and reads its surface from column 10.
        const int left = std::max<int>(0, w->rect.left);
        const int right = std::min<int>(screen.width, w->rect.left + surface.width());
        if (left >= right)
            continue;
        for (int y = std::max<int>(0, w->rect.top); y < std::min<int>(screen.height, w->rect.top + surface.height()); ++y) {
            const std::uint32_t* row = surface.row32(y - w->rect.top);
            std::uint32_t* out = screen.pixels.data() + static_cast<std::size_t>(y) * screen.width;
            for (int x = left; x < right; ++x)
                out[x] = row[x - w->rect.left] & 0x00FFFFFF;
        }
    }
    return screen;
}

bool savePng(const Image& image, const std::string& path)
{
    // The pixel count must match width times height exactly, or nothing is written.
    if (image.width <= 0 || image.height <= 0
        || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // The row buffer is created before setjmp, so the jump back never skips its construction.
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
    // libpng reports its failures by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
        PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t pixel = image.at(x, y);
            // Each pixel is 0x00RRGGBB, written as 8-bit red, green and blue from bits 16, 8 and
            // 0.
            row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(pixel >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(pixel >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(pixel);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Success depends on the buffered bytes reaching the file. The deleter closes the file after
    // this.
    return std::fflush(file.get()) == 0;
}

std::size_t liveDeviceContexts()
{
    // The count is read under the object lock, the same lock the drawing calls hold.
    core::LockGuard guard(gdi::objectLock());
    return gdi::liveDcCount();
}

}
