// The window system's one way to a display: what it tells the display
// about its top-level windows, the cursor, the clipboard and addresses to
// open, and what a display hands back (input, close requests, moves made
// by a window manager, activation, the loss of the clipboard). The host's
// backends implement Display; user/ never sees host/.
//
// The window system calls a display with its lock held, so each call must
// return at once without calling back (a backend queues it for its own
// thread); the lock order is the window-system lock, then the display's
// own. Only outsideClipboardText and moveSizeByDisplay are called with no
// lock held, as they may wait for the display.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace winapi::user {

// What a display shows of a top-level window.
struct TopLevelView {
    HWND window { nullptr };
    HWND owner { nullptr };  // the top-level window it belongs to, or null
    RECT rect {};            // on the screen
    std::string caption;     // Windows-1252
    bool popup { false };    // a menu or a dropped list: no window manager's frame or placement
    bool resizable { false }; // a sizing border: a window manager may change its size
};

class Display {
public:
    virtual ~Display() = default;
    // A top-level window became visible.
    virtual void windowAppeared(const TopLevelView& view) = 0;
    // It moved or changed its size; `rect` is on the screen.
    virtual void windowMoved(HWND window, const RECT& rect) = 0;
    virtual void windowCaptionChanged(HWND window, const std::string& caption) = 0;
    // Pixels of its surface changed in `area` (window coordinates).
    virtual void windowPixelsChanged(HWND window, const RECT& area) = 0;
    // It was minimised (still visible to the window system), or restored
    // from that.
    virtual void windowMinimised(HWND window, bool minimised) = 0;
    // It was hidden or destroyed.
    virtual void windowGone(HWND window) = 0;
    // The foreground window (null: none of the program's).
    virtual void windowActivated(HWND window) = 0;
    virtual void cursorChanged(HCURSOR cursor) = 0;
    // The program stored the clipboard's content: its text (CF_TEXT,
    // Windows-1252, without the terminating zero), or nothing when it
    // holds no text.
    virtual void clipboardStored(std::optional<std::string> text) = 0;
    // The text another program of the display offers as the clipboard,
    // in Windows-1252; nothing when none does (or the program's own is
    // the one offered).
    virtual std::optional<std::string> outsideClipboardText() = 0;
    // Opens a document or web address with the desktop's own opener.
    virtual bool openAddress(const std::string& address) = 0;
    // A move (edge 0) or size (a WMSZ_ value) with the mouse has begun on
    // the caption or a border; true when the display's window manager
    // carries it out, false to leave it to the window system.
    virtual bool moveSizeByDisplay(HWND window, WPARAM edge) = 0;
};

// The display in use; null until a backend installs one. A display, once
// installed, lives until the process ends.
void setDisplay(Display* display);
Display* display();
// The size of the display's screen, for the screen's metrics; set by a
// backend before the first window is made.
void setScreenSize(int width, int height);

// ---- For the window system: keeping the display up to date -------------
struct Window;
// Tells the display what changed of a window since it was last told: it
// appeared, moved, changed its caption or went away. Lock held.
void showOnDisplay(Window* window);
// A window going away for good: the display forgets it. Lock held.
void removeFromDisplay(Window* window);

// ---- For a display: what it hands back (no lock held, any thread) --------
// The pixels (0x00RRGGBB, rows top-down) of `area` (window coordinates) of
// a top-level window's surface, cut to the surface; false, leaving
// `pixels` alone, when the window is gone or has no surface. `area` comes
// back as the part copied.
bool readSurface(HWND window, RECT& area, std::vector<std::uint32_t>& pixels);
// Carries `task` out on the thread of the window, when it next looks at
// its queue; nothing when the window is gone.
void runOnWindowThread(HWND window, std::function<void()> task);
// The person asked to close the window (its frame's close control).
void closeRequested(HWND window);
// The person restored the minimised window through the desktop.
void restoreRequested(HWND window);
// The window manager moved or resized the window; `rect` is on the screen.
void movedByDisplay(HWND window, RECT rect);
// The display gave the keyboard to the window (null: to another program).
void activatedByDisplay(HWND window);
// Another program took the clipboard: the program's content goes, as when
// another program empties it.
void clipboardTakenByOther();

}
