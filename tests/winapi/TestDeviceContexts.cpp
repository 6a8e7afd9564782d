// Device contexts as objects (handles, saved states, selections, device
// capabilities, the printer technology) and the surfaces of windows they
// draw into: where a window's device context lands, what it may not
// touch, and how the screen is composed.
#include "DrawingTesting.h"
#include "WindowTesting.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// ---- Device contexts as objects ----------------------------------------

TEST(DeviceContexts, AMemoryDcStartsWithTheOneByOneMonochromeBitmap)
{
    // Passing nullptr makes a memory device context compatible with the display. The checks that
    // follow pin down its default selections and modes.
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    BITMAP info {};
    // GetObjectA returns the bytes it wrote, so sizeof info means a full BITMAP was filled in.
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_TRUE(DeleteDC(dc));
    // The handle is stale once deleted.
    SetLastError(0);
    // A second delete fails with ERROR_INVALID_HANDLE. GetROP2 on the stale handle answers 0,
    // which is no raster operation.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetROP2(dc), 0);
}

TEST(DeviceContexts, SaveAndRestoreByAbsoluteAndRelativeNumbers)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // Saved states are numbered from 1 upward on a stack.
    EXPECT_EQ(SaveDC(dc), 1);
    SetROP2(dc, R2_XORPEN);
    EXPECT_EQ(SaveDC(dc), 2);
    SetROP2(dc, R2_NOT);
    EXPECT_EQ(SaveDC(dc), 3);
    SetROP2(dc, R2_BLACK);

    // -1 restores the latest save, number 3, which held R2_NOT. Restoring 1 then goes back to the
    // default R2_COPYPEN and discards state 2 along with it.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetROP2(dc), R2_NOT);
    EXPECT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    // Nothing is saved any more; 0 is never a state.
    SetLastError(0);
    EXPECT_FALSE(RestoreDC(dc, 1));
    EXPECT_FALSE(RestoreDC(dc, -1));
    EXPECT_FALSE(RestoreDC(dc, 0));
    // After the stack empties, numbering starts again at 1.
    EXPECT_EQ(SaveDC(dc), 1);
    DeleteDC(dc);
}

TEST(DeviceContexts, SelectionsAnswerThePreviousObjectAndKeepThemAlive)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, red);
    // SelectObject answers the previously selected object, here the default stock black pen.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    // A selected object cannot be deleted.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    // Nor one a saved state still holds.
    SaveDC(dc);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
    EXPECT_FALSE(DeleteObject(pen));
    // Restoring brings back the state saved while pen was selected.
    RestoreDC(dc, -1);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen));

    // A bitmap goes into one memory device context at a time.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    HDC other = CreateCompatibleDC(nullptr);
    // first is the context's default 1 by 1 bitmap.
    HGDIOBJ first = SelectObject(dc, bitmap);
    EXPECT_NE(first, nullptr);
    // other refuses the bitmap while dc holds it, answering nullptr.
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    EXPECT_EQ(SelectObject(dc, first), bitmap);
    // Once dc has taken its default bitmap back, other can take this one.
    EXPECT_NE(SelectObject(other, bitmap), nullptr);
    DeleteDC(other);
    // Deleting the device context lets the bitmap go.
    EXPECT_TRUE(DeleteObject(bitmap));

    // A window's device context holds no bitmap.
    HDC screen = GetDC(nullptr);
    // Made from the screen context so that its format matches the display.
    HBITMAP spare = CreateCompatibleBitmap(screen, 2, 2);
    // A window's device context refuses the bitmap and answers nullptr.
    EXPECT_EQ(SelectObject(screen, spare), nullptr);
    ReleaseDC(nullptr, screen);
    DeleteObject(spare);
    DeleteDC(dc);
}

TEST(DeviceContexts, SelectingARegionClipsToIt)
{
    MemoryCanvas canvas(10, 10);
    HRGN region = CreateRectRgn(2, 2, 5, 5);
    // Selecting a region answers its complexity rather than a handle. The clip stays in place
    // after the region is deleted, as the clip box below shows.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(SelectObject(canvas.dc, region)), SIMPLEREGION);
    DeleteObject(region);
    RECT box {};
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    // Clip rectangles exclude their right and bottom edges, so the region (2, 2, 5, 5) covers
    // pixels 2 to 4.
    EXPECT_EQ(box.bottom, 5);
    canvas.fill(red);
    EXPECT_EQ(canvas.at(2, 2), red);
    // Outside the clip region there is no pixel to read.
    EXPECT_EQ(canvas.at(5, 5), CLR_INVALID);

    // Cutting a hole out of the clip square makes it complex.
    EXPECT_EQ(ExcludeClipRect(canvas.dc, 3, 3, 4, 4), COMPLEXREGION);
    EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), SIMPLEREGION);
    // Removing the clip makes (5, 5) readable again, and it is still white because the fill was
    // clipped.
    EXPECT_EQ(canvas.at(5, 5), white);
    // The clip becomes 0..3, and (5, 5, 6, 6) lies wholly outside it, so the second intersection
    // leaves NULLREGION.
    EXPECT_EQ(IntersectClipRect(canvas.dc, 0, 0, 3, 3), SIMPLEREGION);
    EXPECT_EQ(IntersectClipRect(canvas.dc, 5, 5, 6, 6), NULLREGION);
}

TEST(DeviceContexts, TheDisplaysCapabilities)
{
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    // The display is fixed at 32 bits per pixel and 96 dpi, with no palette; NUMCOLORS answers -1
    // above 8 bits.
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
    // The display context spans the virtual screen.
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    EXPECT_GT(GetDeviceCaps(screen, HORZSIZE), 0);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // Releasing the same context a second time answers 0.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
}

TEST(DeviceContexts, APrinterIsAnotherTechnologyThatTakesNoBlocksFromTheDisplay)
{
    // An information context for a printer device, which reports a different technology and 600
    // dpi.
    HDC printer = CreateICA("WINSPOOL", "Page", nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetDeviceCaps(printer, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(printer, LOGPIXELSX), 600);
    MemoryCanvas display(4, 4);
    SetLastError(0);
    // Blocks cannot be copied between the printer and the display in either direction; the failure
    // sets ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(BitBlt(printer, 0, 0, 4, 4, display.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(BitBlt(display.dc, 0, 0, 4, 4, printer, 0, 0, SRCCOPY));
    // Between two display device contexts the same call works.
    MemoryCanvas another(4, 4);
    EXPECT_TRUE(BitBlt(another.dc, 0, 0, 4, 4, display.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(DeleteDC(printer));
    EXPECT_EQ(CreateDCA("NOSUCHDRIVER", nullptr, nullptr, nullptr), nullptr);
}

TEST(DeviceContexts, MappingModesAndTheirConversions)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // SetMapMode answers the previous mode.
    EXPECT_EQ(SetMapMode(dc, MM_LOMETRIC), MM_TEXT);
    // In MM_LOMETRIC a unit is 0.1 mm, so 254 units are one inch, which is 96 pixels at 96 dpi.
    // The y axis points up, so y becomes -96.
    POINT p { 254, 254 };
    ASSERT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p.x, 96);
    EXPECT_EQ(p.y, -96);
    ASSERT_TRUE(DPtoLP(dc, &p, 1));
    EXPECT_EQ(p.x, 254);
    EXPECT_EQ(p.y, 254);

    // Isotropic: the viewport shrinks along the longer axis so that units
    // are square, mirroring kept.
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    // The x ratio is 200/100 = 2 and the y ratio is 50/100 = 0.5. Isotropic mode keeps the smaller
    // magnitude for both axes, so the viewport becomes 50 by -50, sign kept.
    SetViewportExtEx(dc, 200, -50, nullptr);
    SIZE viewport {};
    GetViewportExtEx(dc, &viewport);
    EXPECT_EQ(viewport.cx, 50);
    EXPECT_EQ(viewport.cy, -50);

    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 10, 10, nullptr);
    SetViewportExtEx(dc, 20, -30, nullptr);
    SetWindowOrgEx(dc, 5, 5, nullptr);
    SetViewportOrgEx(dc, 100, 100, nullptr);
    POINT q[] = { { 5, 5 }, { 15, 15 } };
    // device = (logical - window origin) * viewport extent / window extent + viewport origin. For
    // (15, 15): x = 10*20/10 + 100 = 120 and y = 10*-30/10 + 100 = 70. (5, 5) lands on the
    // viewport origin.
    ASSERT_TRUE(LPtoDP(dc, q, 2));
    EXPECT_EQ(q[0].x, 100);
    EXPECT_EQ(q[0].y, 100);
    EXPECT_EQ(q[1].x, 120);
    EXPECT_EQ(q[1].y, 70);
    // Extents of zero are refused.
    EXPECT_FALSE(SetWindowExtEx(dc, 0, 10, nullptr));
    DeleteDC(dc);
}

TEST(DeviceContexts, ArmedFailuresFailTheCalls)
{
    struct Armed {
        const char* operation;
        // Answers whether the drawing call succeeded, judged by each function's own failure value.
        std::function<bool(HDC)> call;
    };
    // Captured by reference in two of the cases. DrawEdge takes a writable RECT, so its case
    // copies r first.
    const RECT r { 0, 0, 2, 2 };
    const Armed cases[] = {
        { "SaveDC", [](HDC dc) { return SaveDC(dc) != 0; } },
        { "SetROP2", [](HDC dc) { return SetROP2(dc, R2_NOT) != 0; } },
        { "SelectObject", [](HDC dc) { return SelectObject(dc, GetStockObject(BLACK_PEN)) != nullptr; } },
        { "Rectangle", [](HDC dc) { return Rectangle(dc, 0, 0, 2, 2) != FALSE; } },
        { "FillRect", [&](HDC dc) { return FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) != 0; } },
        { "TextOutA", [](HDC dc) { return TextOutA(dc, 0, 0, "a", 1) != FALSE; } },
        { "BitBlt", [](HDC dc) { return BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY) != FALSE; } },
        { "SetTextColor", [](HDC dc) { return SetTextColor(dc, 0) != CLR_INVALID; } },
        { "GetPixel", [](HDC dc) { return GetPixel(dc, 0, 0) != CLR_INVALID; } },
        { "DrawEdge", [&](HDC dc) { RECT e = r; return DrawEdge(dc, &e, EDGE_RAISED, BF_RECT) != FALSE; } },
    };
    MemoryCanvas canvas(4, 4);
    for (const Armed& c : cases) {
        // Arms the named operation with ERROR_NOT_ENOUGH_MEMORY. The checks expect only the first
        // call afterwards to fail and the next one to succeed again.
        winapi::host::ScopedFailure failure(c.operation, 1, ERROR_NOT_ENOUGH_MEMORY);
        // Cleared so that the error checked below can only come from the armed failure.
        SetLastError(0);
        EXPECT_FALSE(c.call(canvas.dc)) << c.operation;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)) << c.operation;
        EXPECT_TRUE(c.call(canvas.dc)) << c.operation;
    }
}

// ---- Windows and their surfaces -------------------------------------------

class WindowSurfaces : public WindowTest {
protected:
    HWND make(DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr)
    {
        // The recording class, with no menu and no instance handle.
        return CreateWindowExA(0, m_class.c_str(), "s", style, x, y, cx, cy, parent, nullptr, nullptr, nullptr);
    }
    static void fillClient(HWND window, COLORREF colour)
    {
        // Paints the whole client area through a window device context, which is released
        // afterwards.
        HDC dc = GetDC(window);
        RECT client {};
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
    }
    static std::uint32_t pixel(COLORREF c)
    {
        // Converts a COLORREF, which keeps red in the low byte, to the 0x00RRGGBB form of image
        // pixels; red becomes 0xFF0000.
        return static_cast<std::uint32_t>(GetRValue(c)) << 16 | static_cast<std::uint32_t>(GetGValue(c)) << 8
            | GetBValue(c);
    }
    // A point of a window's client area in its top-level window's surface.
    static POINT onSurface(HWND top, HWND window, POINT client)
    {
        // The surface includes the frame, so its origin is the window rectangle's corner, not the
        // client corner.
        RECT topRect {};
        GetWindowRect(top, &topRect);
        ClientToScreen(window, &client);
        return { client.x - topRect.left, client.y - topRect.top };
    }

    std::string m_class = recordingClass();
};

TEST_F(WindowSurfaces, AWindowsDcDrawsIntoItsClientAreaOfItsSurface)
{
    HWND top = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 30, 200, 150);
    const auto image = winapi::host::windowImage(top);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 200);
    // The surface is the whole window, 200 by 150, frame included.
    EXPECT_EQ(image->height, 150);
    fillClient(top, red);
    const auto painted = winapi::host::windowImage(top);
    const POINT corner = onSurface(top, top, { 0, 0 });
    EXPECT_EQ(painted->at(corner.x, corner.y), pixel(red));
    // Not the frame above and left of the client area.
    EXPECT_NE(painted->at(corner.x - 1, corner.y - 1), pixel(red));
    // GetWindowDC starts at the window's corner.
    HDC whole = GetWindowDC(top);
    SetPixel(whole, 0, 0, blue);
    ReleaseDC(top, whole);
    // GetWindowDC's (0, 0) is surface pixel (0, 0).
    EXPECT_EQ(winapi::host::windowImage(top)->at(0, 0), pixel(blue));
}

TEST_F(WindowSurfaces, ChildrenDrawIntoTheirTopLevelSurfaceClipped)
{
    HWND top = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 150);
    HWND child = make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 40, top);
    // The grandchild spans child x 40 to 90, past the child's 50-pixel width, so it has to be
    // clipped at the child's edge.
    HWND grandchild = make(WS_CHILD | WS_VISIBLE, 40, 30, 50, 40, child);
    // A child has no surface of its own.
    EXPECT_FALSE(winapi::host::windowImage(child));
    fillClient(top, red);
    fillClient(child, blue);
    fillClient(grandchild, green);
    const auto image = winapi::host::windowImage(top);
    ASSERT_TRUE(image);
    const POINT inChild = onSurface(top, child, { 5, 5 });
    EXPECT_EQ(image->at(inChild.x, inChild.y), pixel(blue));
    // The grandchild stops at its parent's edge.
    const POINT inGrandchild = onSurface(top, grandchild, { 5, 5 });
    EXPECT_EQ(image->at(inGrandchild.x, inGrandchild.y), pixel(green));
    // (55, 35) would be grandchild if it were unclipped; it must show the top window's red.
    const POINT pastChild = onSurface(top, child, { 55, 35 });
    EXPECT_EQ(image->at(pastChild.x, pastChild.y), pixel(red));

    // WS_CLIPCHILDREN keeps the parent's drawing off its children.
    fillClient(top, black);
    const auto again = winapi::host::windowImage(top);
    // The black fill of top must leave the child's blue, because of WS_CLIPCHILDREN.
    EXPECT_EQ(again->at(inChild.x, inChild.y), pixel(blue));
    const POINT beside = onSurface(top, top, { 100, 100 });
    EXPECT_EQ(again->at(beside.x, beside.y), pixel(black));

    // A hidden window draws nowhere.
    ShowWindow(child, SW_HIDE);
    fillClient(grandchild, white);
    // The grandchild's white fill must not reach the surface while its parent is hidden.
    EXPECT_EQ(winapi::host::windowImage(top)->at(inGrandchild.x, inGrandchild.y), pixel(green));
}

TEST_F(WindowSurfaces, AChildsClipRegionAndItsDcsLimitMoveWithIt)
{
    // A clip of several rectangles (a hole cut out) and a device context
    // limited to one rectangle, both in the child's coordinates, land
    // where the child is on its top-level window's surface.
    HWND top = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    HWND child = make(WS_CHILD | WS_VISIBLE, 30, 20, 60, 50, top);
    fillClient(top, black);
    const RECT limit { 0, 0, 40, 40 };
    HRGN limitRegion = CreateRectRgnIndirect(&limit);
    // The limit is intersected with the child's own clip. The region is deleted right away, yet
    // the fill below is still expected to respect it.
    HDC dc = GetDCEx(child, limitRegion, DCX_INTERSECTRGN);
    DeleteObject(limitRegion);
    // The hole covers child pixels 10 to 19.
    EXPECT_EQ(ExcludeClipRect(dc, 10, 10, 20, 20), COMPLEXREGION);
    const RECT all { 0, 0, 60, 50 };
    HBRUSH brush = CreateSolidBrush(red);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(child, dc);
    const auto image = winapi::host::windowImage(top);
    ASSERT_TRUE(image);
    const struct {
        POINT at;
        COLORREF colour;
    } cases[] = {
        { { 5, 5 }, red }, { { 25, 35 }, red }, { { 39, 39 }, red }, // inside the limit, outside the hole
        { { 10, 10 }, black }, { { 19, 19 }, black },                // the hole
        { { 40, 5 }, black }, { { 5, 40 }, black },                  // past the limit
    };
    for (const auto& c : cases) {
        const POINT p = onSurface(top, child, c.at);
        EXPECT_EQ(image->at(p.x, p.y), pixel(c.colour)) << c.at.x << "," << c.at.y;
    }
}

TEST_F(WindowSurfaces, ResizingKeepsWhatStillFitsAndTheScreenShowsWindowsInOrder)
{
    HWND bottom = make(WS_POPUP | WS_VISIBLE, 10, 10, 100, 80);
    HWND upper = make(WS_POPUP | WS_VISIBLE, 60, 50, 100, 80);
    fillClient(bottom, red);
    fillClient(upper, blue);
    // upper is raised so that it covers bottom where they overlap at (70, 60).
    SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    winapi::host::Image screen = winapi::host::screenImage();
    EXPECT_EQ(screen.width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(screen.at(20, 20), pixel(red));
    EXPECT_EQ(screen.at(70, 60), pixel(blue));
    // (5, 5) is covered by no window and shows the desktop colour.
    EXPECT_EQ(screen.at(5, 5), pixel(GetSysColor(COLOR_BACKGROUND)));

    // With SWP_NOREDRAW and no new paint, (5, 5) must keep the blue that was there before, since
    // it still fits.
    SetWindowPos(upper, nullptr, 0, 0, 150, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    const auto resized = winapi::host::windowImage(upper);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->width, 150);
    EXPECT_EQ(resized->height, 40);
    EXPECT_EQ(resized->at(5, 5), pixel(blue));

    ShowWindow(upper, SW_HIDE);
    // Once upper is hidden, the screen shows bottom's red beneath it.
    EXPECT_EQ(winapi::host::screenImage().at(70, 60), pixel(red));
    DestroyWindow(upper);
    // A destroyed window has no surface left.
    EXPECT_FALSE(winapi::host::windowImage(upper));
}

TEST_F(WindowSurfaces, DeviceContextsOfWindowsAreReleasedAndLeaveNothingBehind)
{
    HWND top = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    const std::size_t before = winapi::host::liveDeviceContexts();
    HDC dc = GetDC(top);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
    EXPECT_EQ(WindowFromDC(dc), top);
    // GetDC is expected to add exactly one live context, which its release removes again.
    EXPECT_EQ(winapi::host::liveDeviceContexts(), before + 1);
    RECT box {};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    RECT client {};
    GetClientRect(top, &client);
    // The clip box of a window context is the client area.
    EXPECT_EQ(box.right, client.right);
    EXPECT_EQ(box.bottom, client.bottom);
    EXPECT_EQ(ReleaseDC(top, dc), 1);
    EXPECT_EQ(winapi::host::liveDeviceContexts(), before);
    SetLastError(0);
    // A handle that names no window gives no context and sets ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1234)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowSurfaces, LeavesAPictureOfTheScreen)
{
    HWND top = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 240, 120);
    fillClient(top, GetSysColor(COLOR_3DFACE));
    HDC dc = GetDC(top);
    RECT r { 10, 10, 110, 35 };
    // A raised button-like edge with a label, so the saved PNG shows real drawing for a person to
    // look at.
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, "&Reset", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ReleaseDC(top, dc);
    EXPECT_TRUE(winapi::host::savePng(winapi::host::screenImage(), "screen.png"));
    // savePng reports failure when the folder does not exist.
    EXPECT_FALSE(winapi::host::savePng(winapi::host::screenImage(), "/nonexistent-folder/screen.png"));
}

}
