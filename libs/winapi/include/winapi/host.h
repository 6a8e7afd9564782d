// The host interface of our platform layer: how a program or a test sets up
// the layer (backend, the linked resource image) and what tests may do to
// it from outside (inject failures, inject input, observe effects). Programs
// written against windows.h never include this; only the layer's own main()
// and the tests do.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winapi::host {

// ---- Fault injection --------------------------------------------------
// The next `count` calls of the named operation (spelt as the platform
// spells it, for example "CreateSolidBrush") fail the way the platform
// reports that failure, with `errorCode` as the thread's last-error code.
// Arming an operation again replaces its earlier arming.
void failNext(std::string_view operation, unsigned count, DWORD errorCode);
// Disarms every armed failure.
void clearFailures();
// How many armed failures of the operation are still pending.
unsigned pendingFailures(std::string_view operation);

// Arms failures for the lifetime of a scope; disarms them all at its end.
class ScopedFailure {
public:
    ScopedFailure(std::string_view operation, unsigned count, DWORD errorCode)
    {
        failNext(operation, count, errorCode);
    }
    ~ScopedFailure() { clearFailures(); }
    ScopedFailure(const ScopedFailure&) = delete;
    ScopedFailure& operator=(const ScopedFailure&) = delete;
};

// ---- Resources --------------------------------------------------------
// Hands the layer the program's compiled resource image (the binary .res
// format). The bytes must stay valid for as long as the layer runs; the
// image replaces any earlier one.
void setResourceImage(const void* data, std::size_t size);

// ---- Memory observation -----------------------------------------------
// Global and local memory blocks currently allocated, for leak checks.
std::size_t liveGlobalBlocks();
std::size_t liveLocalBlocks();
// Drawing objects (not stock) and icons or cursors (not shared) alive.
std::size_t liveGdiObjects();
std::size_t liveIcons();

// ---- Clipboard --------------------------------------------------------
// Holds the clipboard open as another program would: until it is released,
// OpenClipboard fails with ERROR_ACCESS_DENIED. False, and nothing held,
// while a thread of this program has it open.
bool holdClipboard();
void releaseClipboard();
// The whole memory block stored under a format; nothing for a format that
// holds no block (absent, rendered on request, a drawing object, or one of
// the application-defined ranges).
std::optional<std::string> clipboardBytes(UINT format);
// Replaces the clipboard's content with the bytes under one memory format,
// as another program would: the clipboard is left with no owner. False
// while a thread of this program has it open, or for a format that holds
// no memory block.
bool putClipboardBytes(UINT format, std::string_view bytes);

class ScopedClipboardHold {
public:
    ScopedClipboardHold() { m_held = holdClipboard(); }
    ~ScopedClipboardHold()
    {
        if (m_held)
            releaseClipboard();
    }
    ScopedClipboardHold(const ScopedClipboardHold&) = delete;
    ScopedClipboardHold& operator=(const ScopedClipboardHold&) = delete;
    bool held() const { return m_held; }

private:
    bool m_held = false;
};

// ---- Pixels -----------------------------------------------------------
// An image of 32-bit pixels 0x00RRGGBB, rows top to bottom.
struct Image {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// A copy of a top-level window's surface (its whole window rectangle);
// nothing for a handle that is no top-level window or a window without
// pixels (an empty one).
std::optional<Image> windowImage(HWND topLevel);
// The virtual screen: the desktop with the visible top-level windows
// drawn over it in z-order.
Image screenImage();
// Writes the image as a PNG file; false when the file cannot be written.
bool savePng(const Image& image, const std::string& path);
// Device contexts not yet deleted or released, for leak checks.
std::size_t liveDeviceContexts();

// ---- Cursor -----------------------------------------------------------
// The cursor last set with SetCursor (NULL: none shown).
HCURSOR currentCursor();

// ---- Backends ---------------------------------------------------------
// Where windows appear and input comes from. The headless backend (the
// default) keeps a virtual screen and takes its input from the functions
// below; the X11 backend shows each top-level window as an X window and
// takes its input from the X server. The program's entry point chooses.
enum class Backend { Headless, X11 };
// False, leaving the backend as it is, for a backend this build lacks.
bool selectBackend(Backend backend);
Backend backend();
// The backend a program starts with: X11 when DISPLAY names a display,
// headless otherwise.
Backend backendForProgram();
// Why selecting the backend failed (for X11: which display could not be
// opened); empty when it did not.
std::string backendFailure(Backend backend);

// ---- Input, as a person produces it -------------------------------------
// Keys by virtual-key code (scan code 0: the key's own); they go to the
// foreground window's thread and reach the focus when that thread reads
// them. Generic VK_SHIFT, VK_CONTROL and VK_MENU mean the left keys.
void keyDown(UINT virtualKey, UINT scanCode = 0);
void keyUp(UINT virtualKey, UINT scanCode = 0);
void pressKey(UINT virtualKey);
// Holds the keys down in order and releases them in reverse: {VK_CONTROL, 'C'}.
void pressKeys(std::initializer_list<UINT> virtualKeys);
// Types text key by key, with Shift where the US layout needs it; a
// character no key gives (such as 0xD7) arrives as WM_CHAR alone.
void typeText(std::string_view text);

enum class MouseButton { Left, Right, Middle };
// The mouse at a screen point; events go to the window under it (or to the
// window that has the capture).
void mouseMove(int x, int y);
void mouseDown(MouseButton button = MouseButton::Left);
void mouseUp(MouseButton button = MouseButton::Left);
void click(int x, int y, MouseButton button = MouseButton::Left);
// A click at a point of a window's client area, or at its centre.
void clickClient(HWND window, int x, int y, MouseButton button = MouseButton::Left);
void clickCentre(HWND window, MouseButton button = MouseButton::Left);
// A click on the close box of a window's caption; false (and no click) for
// a window that has none.
bool clickCloseBox(HWND window);

// ---- The calling thread's messages ------------------------------------
// Dispatches the calling thread's messages (with TranslateMessage, and
// IsDialogMessageA for the given dialog or, without one, for the active
// window when it is a dialog) until none is left, paints included.
// Returns how many were handled; stops early at WM_QUIT, which it leaves
// posted.
unsigned pumpMessages(HWND dialog = nullptr);
// Called on the calling thread whenever it is about to wait for a message
// (in GetMessageA, WaitMessage and the modal loops of dialogs and message
// boxes), and while it holds a paint back for the next of a stream of
// messages sent from another thread; an empty function removes it.
void setIdleHandler(std::function<void()> handler);

// ---- The end of a program ------------------------------------------------
// Ends a program that ran inside this process (a test's run of WinMain's
// work) as the end of its process would: waits until every other thread
// that used the window system has ended (a worker nobody joins included),
// then destroys the calling thread's windows that are left, such as a main
// window whose object is gone after its loop was quit. They are destroyed
// with DestroyWindow and so receive the usual messages; a procedure whose
// object is gone answers them by default. Afterwards the program's classes
// can be unregistered and the program started again. False, leaving every
// window alone, when some thread has not ended within `limit`.
bool endProgram(std::chrono::milliseconds limit = std::chrono::seconds(10));

// ---- Message boxes ----------------------------------------------------
struct MessageBoxInfo {
    HWND box { nullptr }; // the message box window, up and active
    HWND owner { nullptr };
    std::string text;
    std::string caption;
    UINT style { 0 };
};
// Sees every message box once it is up. Returning a button identifier of
// the box ends it as if that button were pressed; returning 0 leaves it
// to input (the handler may inject keys or clicks). An empty function
// removes it.
using MessageBoxHandler = std::function<int(const MessageBoxInfo&)>;
void setMessageBoxHandler(MessageBoxHandler handler);

// ---- Shell ------------------------------------------------------------
// Every ShellExecuteA call, in order. Only a display backend hands the file
// on to the desktop (xdg-open); headless, the call is only recorded.
struct ShellExecuteCall {
    HWND owner { nullptr };
    std::string operation; // empty for the default verb
    std::string file;
    std::string parameters;
    std::string directory;
    int showCommand { 0 };
};
std::vector<ShellExecuteCall> shellExecuteCalls();
void clearShellExecuteCalls();

// ---- Observation ------------------------------------------------------
// How many times MessageBeep sounded.
unsigned beepCount();
struct CaretInfo {
    HWND owner { nullptr }; // null: the thread has no caret
    POINT position {};
    SIZE size {};
    bool visible { false };
};
// The calling thread's caret.
CaretInfo caret();
// Whether DrawMenuBar marked the window's menu bar for drawing again and
// nothing has drawn it since.
bool menuBarMarked(HWND window);

}
