// The X11 backend against a real X server (the program runs under
// with-xvfb.sh): what the server shows of a window, and the clipboard shared
// with another X client, which the test plays on a connection of its own.
#include <windows.h>
#include <winapi/host.h>

// GoogleTest before Xlib, whose macros (None, Bool) would change its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Pumps the thread's messages until the condition holds; false after
// five seconds without it (the backend works on a thread of its own).
template<typename Condition>
bool pumpUntil(Condition condition)
{
    // The backend delivers on its own thread, so the condition is polled rather than awaited:
    // pump, test, sleep 2 ms, until five seconds have passed.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        winapi::host::pumpMessages();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Atomic because a test resets it and reads it; the procedure counts each WM_DESTROYCLIPBOARD the
// test's window gets.
std::atomic<int> clipboardDestroyed { 0 };

LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROYCLIPBOARD)
        ++clipboardDestroyed;
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string property(Display* display, Window window, Atom name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::string value;
    // The length is given in 32-bit units, so up to 1 << 20 of them (4 MiB) are read. A failed
    // read or missing data leaves value empty, so empty stands for both absent and zero-length.
    if (XGetWindowProperty(display, window, name, 0, 1 << 20, False, AnyPropertyType, &type, &format, &count, &left,
            &data)
            == Success
        && data) {
        // Xlib returns 32-bit items as longs, so the byte count uses sizeof(long). For example,
        // format 8 with count 5 gives 5 bytes, and format 32 with count 3 gives 24 bytes where
        // long has 8 bytes.
        const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        value.assign(reinterpret_cast<const char*>(data), count * unit);
        XFree(data);
    }
    return value;
}

class X11Backend : public ::testing::Test {
protected:
    // The backend is chosen once per suite, and a failure prints the backend's reason. The class
    // uses recordingProcedure so the loss of clipboard ownership can be seen.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(winapi::host::selectBackend(winapi::host::Backend::X11))
            << winapi::host::backendFailure(winapi::host::Backend::X11);
        WNDCLASSA windowClass {};
        windowClass.lpfnWndProc = recordingProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "X11BackendTest";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
    }
    // A repeated run of the suite registers the class anew.
    static void TearDownTestSuite() { UnregisterClassA("X11BackendTest", GetModuleHandleA(nullptr)); }

    void SetUp() override
    {
        // Up to 20 attempts 20 ms apart give a server that does not accept connections yet about
        // 0.4 s.
        for (int attempt = 0; attempt < 20 && !other; ++attempt) {
            other = XOpenDisplay(nullptr);
            if (!other)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_NE(other, nullptr);
        root = DefaultRootWindow(other);
        clipboard = XInternAtom(other, "CLIPBOARD", False);
        utf8 = XInternAtom(other, "UTF8_STRING", False);
        transfer = XInternAtom(other, "TEST_TRANSFER", False);
        // A 1x1 unmapped window on the test's own connection: the requestor of conversions and the
        // owner when the test takes the clipboard. Property changes are selected so INCR pieces
        // arrive as PropertyNotify.
        own = XCreateSimpleWindow(other, root, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(other, own, PropertyChangeMask);
        // Synced so the window and the atoms exist on the server before a test uses them.
        XSync(other, False);
    }

    void TearDown() override
    {
        // A test that destroyed its window itself sets window to null, so the window is not
        // destroyed twice.
        if (window)
            DestroyWindow(window);
        // Lets the backend handle the destruction before the test's connection goes away; closing
        // the display also frees the own window.
        winapi::host::pumpMessages();
        if (other)
            XCloseDisplay(other);
    }

    HWND makeWindow(const char* caption, int x, int y, int cx, int cy)
    {
        // Kept in window, so the clipboard helpers and TearDown use it.
        window = CreateWindowExA(0, "X11BackendTest", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, cx, cy, nullptr,
            nullptr, GetModuleHandleA(nullptr), nullptr);
        return window;
    }

    // The program's X window showing the caption, found as another client would.
    Window shownWindow(const std::string& utf8Caption)
    {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        const Atom name = XInternAtom(other, "_NET_WM_NAME", False);
        // Only direct children of the root are checked, and the last viewable match wins; 0 means
        // none shows the caption.
        if (XQueryTree(other, root, &rootReturn, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes {};
                if (XGetWindowAttributes(other, children[i], &attributes) && attributes.map_state == IsViewable
                    && property(other, children[i], name) == utf8Caption)
                    found = children[i];
            }
            XFree(children);
        }
        return found;
    }

    // Asks the clipboard's owner for a target and reads the answer, pieces
    // of an INCR transfer included. Our own thread waits; the program's
    // backend answers on its own.
    std::string requestClipboard(Atom target, Atom* type = nullptr)
    {
        // Deleted first so a value left by an earlier request is not taken for this answer.
        XDeleteProperty(other, own, transfer);
        XConvertSelection(other, clipboard, target, transfer, own, CurrentTime);
        XFlush(other);
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        std::string bytes;
        bool incremental = false;
        while (Clock::now() < deadline) {
            // XPending is polled with 1 ms sleeps instead of blocking in XNextEvent, so the
            // deadline is kept.
            if (!XPending(other)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            XEvent event;
            XNextEvent(other, &event);
            if (event.type == SelectionNotify) {
                // A property of None is the owner refusing the target, which is reported as
                // "(refused)".
                if (event.xselection.property == None)
                    return "(refused)";
                Atom got = 0;
                int format = 0;
                unsigned long count = 0;
                unsigned long left = 0;
                unsigned char* data = nullptr;
                // Reading with delete set removes the property; for INCR that deletion is what
                // asks the owner for the first piece.
                XGetWindowProperty(other, own, transfer, 0, 1 << 20, True, AnyPropertyType, &got, &format, &count,
                    &left, &data);
                if (type)
                    *type = got;
                // An INCR reply carries only a size; the data then comes piece by piece in
                // PropertyNewValue notifications on the same property.
                incremental = got == XInternAtom(other, "INCR", False);
                // Xlib hands 32-bit items out as longs.
                const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
                if (!incremental)
                    bytes.assign(reinterpret_cast<const char*>(data), count * unit);
                if (data)
                    XFree(data);
                if (!incremental)
                    return bytes;
            } else if (incremental && event.type == PropertyNotify && event.xproperty.state == PropertyNewValue
                && event.xproperty.atom == transfer) {
                const std::string piece = property(other, own, transfer);
                // Deleting each piece asks for the next one; the owner ends with an empty piece,
                // which returns what was collected.
                XDeleteProperty(other, own, transfer);
                XFlush(other);
                if (piece.empty())
                    return bytes;
                bytes += piece;
            }
        }
        // No SelectionNotify, or no end of the pieces, within five seconds.
        return "(no answer)";
    }

    void storeText(const std::string& text)
    {
        ASSERT_TRUE(OpenClipboard(window));
        ASSERT_TRUE(EmptyClipboard());
        // The size includes the terminating null, which CF_TEXT needs. After SetClipboardData
        // succeeds, the block belongs to the clipboard and is not freed here.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        ASSERT_NE(SetClipboardData(CF_TEXT, block), nullptr);
        ASSERT_TRUE(CloseClipboard());
    }

    std::string clipboardText()
    {
        std::string text;
        if (!OpenClipboard(window))
            return "(not opened)";
        // With no CF_TEXT data the result is empty; "(not opened)" marks a failure to open the
        // clipboard.
        if (HANDLE block = GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(GlobalLock(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return text;
    }

    HWND window = nullptr;
    Display* other = nullptr;
    Window root = 0;
    Window own = 0;
    Atom clipboard = 0;
    Atom utf8 = 0;
    Atom transfer = 0;
};

TEST_F(X11Backend, AWindowIsAnXWindowShowingExactlyItsSurface)
{
    // The caption is given in single bytes; the test expects the X window's _NET_WM_NAME to hold
    // its UTF-8 form.
    ASSERT_NE(makeWindow("Caf\xE9 \xD7 2", 100, 80, 300, 200), nullptr);
    HDC dc = GetDC(window);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT area { 10, 10, 110, 60 };
    // A filled rectangle in the client area, checked below at client point (20, 20).
    FillRect(dc, &area, red);
    DeleteObject(red);
    ReleaseDC(window, dc);

    Window shown = 0;
    ASSERT_TRUE(pumpUntil([&] { return (shown = shownWindow("Caf\xC3\xA9 \xC3\x97 2")) != 0; }));
    XClassHint classHint {};
    // The class hint's class must be the program's class name; both strings it returns are freed
    // with XFree.
    ASSERT_TRUE(XGetClassHint(other, shown, &classHint));
    EXPECT_STREQ(classHint.res_class, "Vexlo");
    XFree(classHint.res_name);
    XFree(classHint.res_class);

    // The X window must match the window's surface in size, its origin on the root must be the
    // window rect's top-left corner, and every pixel must agree in its low 24 bits.
    const auto same = [&] {
        const std::optional<winapi::host::Image> surface = winapi::host::windowImage(window);
        XWindowAttributes attributes {};
        if (!surface || !XGetWindowAttributes(other, shown, &attributes) || attributes.width != surface->width
            || attributes.height != surface->height)
            return false;
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(other, shown, root, 0, 0, &x, &y, &child);
        RECT rect {};
        GetWindowRect(window, &rect);
        if (x != rect.left || y != rect.top)
            return false;
        // Read back from the server, so the comparison is against what another client sees.
        XImage* image = XGetImage(other, shown, 0, 0, static_cast<unsigned>(surface->width),
            static_cast<unsigned>(surface->height), AllPlanes, ZPixmap);
        bool equal = image != nullptr;
        for (int py = 0; equal && py < surface->height; ++py) {
            for (int px = 0; equal && px < surface->width; ++px)
                equal = (XGetPixel(image, px, py) & 0xFFFFFF) == (surface->at(px, py) & 0xFFFFFF);
        }
        if (image)
            XDestroyImage(image);
        return equal;
    };
    EXPECT_TRUE(pumpUntil(same)) << "the X window does not show the window's surface where the window is";
    // The fill is there, at its place in the client area.
    POINT inside { 20, 20 };
    ClientToScreen(window, &inside);
    RECT rect {};
    GetWindowRect(window, &rect);
    EXPECT_EQ(winapi::host::windowImage(window)->at(inside.x - rect.left, inside.y - rect.top) & 0xFFFFFF, 0xFF0000u);

    // Moved and resized, it shows the surface at its new place.
    SetWindowPos(window, nullptr, 150, 120, 320, 220, SWP_NOZORDER);
    EXPECT_TRUE(pumpUntil(same)) << "after a move";

    DestroyWindow(window);
    // Cleared so TearDown does not destroy the window again. The X window must then vanish from
    // the root's viewable children.
    window = nullptr;
    EXPECT_TRUE(pumpUntil([&] { return shownWindow("Caf\xC3\xA9 \xC3\x97 2") == 0; }));
}

TEST_F(X11Backend, StoredTextIsOfferedToOtherClientsAsUtf8AndLatin1)
{
    ASSERT_NE(makeWindow("clipboard out", 0, 0, 100, 100), nullptr);
    // The stored text has CRLF line ends; every answer is expected with LF only.
    storeText("12 \xD7 3 = 36\r\n8 \xF7 2 = 4\r\n");
    // The backend claims the CLIPBOARD selection on its own thread, so the test waits for an owner
    // to appear.
    ASSERT_TRUE(pumpUntil([&] { return XGetSelectionOwner(other, clipboard) != None; }));

    // UTF8_STRING and TEXT get the UTF-8 form, while STRING keeps the single bytes as stored.
    EXPECT_EQ(requestClipboard(utf8), "12 \xC3\x97 3 = 36\n8 \xC3\xB7 2 = 4\n");
    EXPECT_EQ(requestClipboard(XA_STRING), "12 \xD7 3 = 36\n8 \xF7 2 = 4\n");
    EXPECT_EQ(requestClipboard(XInternAtom(other, "TEXT", False)), "12 \xC3\x97 3 = 36\n8 \xC3\xB7 2 = 4\n");
    const std::string targets = requestClipboard(XInternAtom(other, "TARGETS", False));
    // Copied out, since the bytes need not be aligned for atoms.
    std::vector<Atom> atoms(targets.size() / sizeof(Atom));
    std::memcpy(atoms.data(), targets.data(), atoms.size() * sizeof(Atom));
    const std::vector<Atom>& offered = atoms;
    EXPECT_NE(std::find(offered.begin(), offered.end(), utf8), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), XA_STRING), offered.end());
    // A target the owner does not offer is refused.
    EXPECT_EQ(requestClipboard(XA_INTEGER), "(refused)");
}

TEST_F(X11Backend, LargeTextGoesOutInPieces)
{
    ASSERT_NE(makeWindow("clipboard large", 0, 0, 100, 100), nullptr);
    std::string text;
    std::string expected;
    // Each line is 12 bytes both as stored and as expected (the carriage return is dropped, and
    // one character grows to two bytes), so 240000 bytes go out, enough that the backend is
    // expected to answer with INCR.
    for (int i = 0; i < 20000; ++i) {
        text += "9 \xD7 9 = 81\r\n";
        expected += "9 \xC3\x97 9 = 81\n";
    }
    storeText(text);
    ASSERT_TRUE(pumpUntil([&] { return XGetSelectionOwner(other, clipboard) != None; }));
    Atom type = 0;
    const std::string received = requestClipboard(utf8, &type);
    EXPECT_EQ(type, XInternAtom(other, "INCR", False));
    EXPECT_EQ(received.size(), expected.size());
    // EXPECT_TRUE keeps a failure from printing both long strings; the size check above already
    // reports a length mismatch.
    EXPECT_TRUE(received == expected);
}

TEST_F(X11Backend, AnotherClientsTextIsReadInWindows1252AndItsOwnershipEmptiesOurs)
{
    ASSERT_NE(makeWindow("clipboard in", 0, 0, 100, 100), nullptr);
    storeText("ours");
    ASSERT_TRUE(pumpUntil([&] { return XGetSelectionOwner(other, clipboard) != None; }));
    // Counted from here, so only the effect of the ownership change below counts.
    clipboardDestroyed = 0;

    // The other client takes the clipboard and answers requests on a
    // thread of its own, as another program would.
    XSetSelectionOwner(other, clipboard, own, CurrentTime);
    // Synced so the server has applied the new owner, which makes the backend lose the selection
    // and is expected to empty the program's clipboard.
    XSync(other, False);
    EXPECT_TRUE(pumpUntil([] { return clipboardDestroyed > 0; })) << "the owner was not told that its data went";
    std::atomic<bool> serving { true };
    // Until it is joined, only this thread uses the test's connection.
    std::thread server([&] {
        while (serving) {
            if (!XPending(other)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            XEvent event;
            XNextEvent(other, &event);
            if (event.type != SelectionRequest)
                continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            const std::string text = "x \xE2\x82\xAC y \xE2\x80\x94 \xE2\x88\x9A z\n";
            XChangeProperty(other, request.requestor, request.property, utf8, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
            XEvent reply {};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            // Only UTF8_STRING gets the text; any other target is answered with None, which the
            // requestor takes as a refusal.
            reply.xselection.property = request.target == utf8 ? request.property : None;
            reply.xselection.time = request.time;
            XSendEvent(other, request.requestor, False, NoEventMask, &reply);
            XFlush(other);
        }
    });
    // The euro and the dash exist in the code page; the root sign does not.
    const std::string text = clipboardText();
    // The loop sees the flag within about a millisecond, so the join does not wait long.
    serving = false;
    server.join();
    // LF becomes CRLF, and the character the code page lacks becomes "?".
    EXPECT_EQ(text, "x \x80 y \x97 ? z\r\n");
}

}
