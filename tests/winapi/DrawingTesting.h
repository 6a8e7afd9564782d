// Helpers for the drawing tests: a memory device context holding a 32-bit
// bitmap of a known background, read back pixel by pixel, and PNG files of
// drawings left in the build folder for a person to look at.
#pragma once

#include <windows.h>
#include <winapi/host.h>

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF green = RGB(0, 255, 0);
constexpr COLORREF blue = RGB(0, 0, 255);

class MemoryCanvas {
public:
    MemoryCanvas(int width, int height, COLORREF background = white, int bitsPixel = 32)
        : m_width(width)
        , m_height(height)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = bitsPixel == 32 ? CreateCompatibleBitmap(dc, width, height)
                                 : CreateBitmap(width, height, 1, static_cast<UINT>(bitsPixel), nullptr);
        m_old = SelectObject(dc, bitmap);
        fill(background);
    }
    ~MemoryCanvas()
    {
        SelectObject(dc, m_old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    void fill(COLORREF colour)
    {
        HBRUSH brush = CreateSolidBrush(colour);
        const RECT all { 0, 0, m_width, m_height };
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }

    // The bitmap as an image, for a PNG file.
    winapi::host::Image image() const
    {
        winapi::host::Image result;
        result.width = m_width;
        result.height = m_height;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                result.pixels.push_back(static_cast<std::uint32_t>(GetRValue(c)) << 16
                    | static_cast<std::uint32_t>(GetGValue(c)) << 8 | GetBValue(c));
            }
        }
        return result;
    }
    // Leaves the drawing as NAME.png in the test's working folder.
    void save(const std::string& name) const { EXPECT_TRUE(winapi::host::savePng(image(), name + ".png")); }

    HDC dc { nullptr };
    HBITMAP bitmap { nullptr };

private:
    int m_width;
    int m_height;
    HGDIOBJ m_old { nullptr };
};

// Selects an object for a scope and deletes it afterwards.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object)
        : m_dc(dc)
        , m_object(object)
        , m_old(SelectObject(dc, object))
    {
    }
    ~Selected()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_object);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_object;
    HGDIOBJ m_old;
};

}
