// The program as it looks: the idle main dialog and the About box against
// pictures kept beside this file, within a small tolerance for the
// smoothing of text.
#include "ProgramDriver.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace vexlo::test {
namespace {

// Uses libpng's simplified reader: the header comes first, then BGRA is chosen before the pixels
// are decoded into width * height 32-bit words (row stride 0 means packed rows). A file that
// cannot be opened or decoded gives nothing.
std::optional<winapi::host::Image> readPng(const std::string& path)
{
    png_image file {};
    file.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&file, path.c_str()))
        return std::nullopt;
    file.format = PNG_FORMAT_BGRA;
    winapi::host::Image image;
    image.width = static_cast<int>(file.width);
    image.height = static_cast<int>(file.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    if (!png_image_finish_read(&file, nullptr, image.pixels.data(), 0, nullptr))
        return std::nullopt;
    // Clears the top byte of each word so the comparison sees only the three colour channels.
    for (std::uint32_t& pixel : image.pixels)
        pixel &= 0x00FFFFFF;
    return image;
}

// Pixels may differ by a little in any channel; a few may differ more.
void expectLooksLike(const winapi::host::Image& image, const char* name)
{
    // The X11 tests compare what the server shows with these very images.
    if (const char* out = std::getenv("VEXLO_SCENES_OUT"))
        winapi::host::savePng(image, std::string(out) + "/" + name);
    // VEXLO_GOLDEN_DIR is a macro naming the directory of the stored pictures.
    const std::string path = std::string(VEXLO_GOLDEN_DIR) + "/" + name;
    const std::optional<winapi::host::Image> golden = readPng(path);
    ASSERT_TRUE(golden) << "cannot read " << path;
    ASSERT_EQ(image.width, golden->width) << name;
    ASSERT_EQ(image.height, golden->height) << name;
    // A pixel counts as far once if any of its three channels differs by more than 24 of 255; the
    // break keeps it from counting twice.
    std::size_t far = 0;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t a = image.pixels[i];
        const std::uint32_t b = golden->pixels[i];
        for (int shift : { 0, 8, 16 }) {
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24) {
                ++far;
                break;
            }
        }
    }
    // Up to one pixel in 200 may be far: a 400 x 300 picture allows 600.
    EXPECT_LE(far, image.pixels.size() / 200) << name << ": " << far << " pixels differ";
    // On failure, and only when VEXLO_SAVE_SCENES names a directory, the rendered picture is kept
    // there for inspection.
    if (far > image.pixels.size() / 200 && std::getenv("VEXLO_SAVE_SCENES"))
        winapi::host::savePng(image, std::string(std::getenv("VEXLO_SAVE_SCENES")) + "/" + name);
}

TEST(PaintedScenes, TheIdleMainDialogAndTheAboutBox)
{
    // An endless blink time keeps the caret from showing in one capture and not in another; 530 is
    // set back at the end.
    SetCaretBlinkTime(INFINITE);
    ProgramDriver program;
    program.thenDo([&] {
        program.settle();
        expectLooksLike(winapi::host::windowImage(program.mainWindow).value_or(winapi::host::Image {}), "main-idle.png");
        program.chooseMenu('S', 'B');
    });
    // Waits until another window is active, the box opened by the menu choice.
    program.then([&] { return GetActiveWindow() != program.mainWindow; });
    program.thenDo([&] {
        winapi::host::pumpMessages();
        expectLooksLike(winapi::host::windowImage(GetActiveWindow()).value_or(winapi::host::Image {}), "about.png");
        // Return closes the box; the next wait sees the main window active again before WM_CLOSE
        // ends the program, which must exit with status 0.
        winapi::host::pressKey(VK_RETURN);
    });
    program.then([&] { return GetActiveWindow() == program.mainWindow; });
    program.thenDo([&] { PostMessageA(program.mainWindow, WM_CLOSE, 0, 0); });
    EXPECT_EQ(program.run(fixedDeals()), 0);
    SetCaretBlinkTime(530);
}

}
}
