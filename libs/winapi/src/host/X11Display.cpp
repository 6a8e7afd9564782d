// The X11 display: each top-level window of the program is an undecorated
// X window showing exactly its surface (the layer draws the frame), X input
// becomes the platform's raw input, the clipboard is bridged to the
// CLIPBOARD selection and addresses are opened with xdg-open. What the
// window system draws into a surface is presented as it changes; exposure
// is answered from the surface, without asking the program to paint.
//
// All X traffic happens on one thread of the display's own. The window
// system's calls only queue work for it and wake it through an eventfd;
// the thread sleeps in poll() on that and on the X connection, so an idle
// program costs nothing here.
#include "host/Backends.h"

#include "core/CodePage.h"
#include "core/Locks.h"
#include "user/Icons.h"
#include "user/Input.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

// Handed to posix_spawnp in openAddress, so that xdg-open inherits the program's environment,
// DISPLAY included.
extern char** environ;

namespace winapi::host::detail {
namespace {

using XWindow = ::Window;
using XDisplay = ::Display;

// One wheel step in the platform's units: a press of X button 4 injects +120, a press of button 5
// injects −120.
constexpr int wheelNotch = 120;
// How long the program waits for another program's clipboard text.
constexpr auto clipboardPatience = std::chrono::milliseconds(1500);
// Contents larger than this go to other programs in pieces (INCR).
constexpr std::size_t largestPiece = 64 * 1024;

// Windows-1252 to UTF-8: each byte goes through its code point and comes out as one, two or three
// bytes. U+20AC, for example, gives 0x20AC >> 12 = 2 for E2, then (0x20AC >> 6) & 0x3F = 0x02 for
// 82, then 0x20AC & 0x3F = 0x2C for AC.
std::string toUtf8(std::string_view ansi)
{
    std::string out;
    for (const char c : ansi) {
        const char32_t u = fromWindows1252(static_cast<unsigned char>(c));
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// UTF-8 to Windows-1252; what the code page lacks (and broken sequences)
// becomes '?'.
std::string fromUtf8(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte says how many continuation bytes follow: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three. A stray continuation byte or 11111xxx gives −1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is rejected one byte at a time. For a single
        // ASCII byte the added 1 keeps the test false.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            out += '?';
            ++i;
            continue;
        }
        // The lead byte keeps only its payload bits, for instance 0x3F >> 1 = 0x1F for two-byte
        // forms. Tracing C3 A9: u = 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9, which goes
        // to toWindows1252.
        char32_t u = extra == 0 ? b : b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = valid && (c & 0xC0) == 0x80;
            u = (u << 6) | (c & 0x3F);
        }
        // On a bad continuation byte only the lead byte is consumed, so the byte that broke the
        // sequence is examined again as a lead of its own.
        i += valid ? static_cast<std::size_t>(extra) + 1 : 1;
        out += valid ? toWindows1252(u) : '?';
    }
    return out;
}

// Latin-1 and Windows-1252 agree outside 0x80–0x9F, which are control codes in Latin-1. Those
// bytes become '?' and every other byte is kept as it is.
std::string fromLatin1(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        out += b >= 0x80 && b < 0xA0 ? '?' : c;
    }
    return out;
}

// The reverse of fromLatin1: a Windows-1252 character whose code point lies above 0xFF, such as
// the euro sign, has no Latin-1 byte and becomes '?'.
std::string toLatin1(std::string_view ansi)
{
    std::string out;
    for (const char c : ansi) {
        const char32_t u = fromWindows1252(static_cast<unsigned char>(c));
        out += u <= 0xFF ? static_cast<char>(u) : '?';
    }
    return out;
}

// Lines end in CR LF on the clipboard of the platform, in LF alone in the
// text of X clients.
std::string withLineFeeds(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly followed by LF is dropped, so "a\r\nb" becomes "a\nb" while a lone CR
        // stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

// The reverse of withLineFeeds: a CR goes before each LF that lacks one. So "a\nb" becomes
// "a\r\nb", and text already in CR LF is left unchanged.
std::string withCarriageReturns(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// The Unicode character a key symbol types, or 0.
char32_t characterOf(KeySym symbol)
{
    // Keysyms of ASCII and Latin-1 printable characters equal their code points.
    if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF))
        return static_cast<char32_t>(symbol);
    // Keysyms of the form 0x01000000 plus a code point name any other Unicode character directly,
    // and the low 24 bits are that code point.
    if ((symbol & 0xFF000000) == 0x01000000)
        return static_cast<char32_t>(symbol & 0x00FFFFFF);
    if (symbol == XK_EuroSign)
        return 0x20AC;
    return 0;
}

// Gives the platform virtual key a key symbol stands for, or 0 when it has none; key() then falls
// back to typing the character. Letters of either case give the same upper-case key.
UINT virtualKeyOf(KeySym symbol)
{
    if (symbol >= XK_a && symbol <= XK_z)
        return static_cast<UINT>('A' + (symbol - XK_a));
    if (symbol >= XK_A && symbol <= XK_Z)
        return static_cast<UINT>('A' + (symbol - XK_A));
    if (symbol >= XK_0 && symbol <= XK_9)
        return static_cast<UINT>('0' + (symbol - XK_0));
    if (symbol >= XK_F1 && symbol <= XK_F12)
        return static_cast<UINT>(VK_F1 + (symbol - XK_F1));
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9)
        return static_cast<UINT>(VK_NUMPAD0 + (symbol - XK_KP_0));
    struct Pair {
        KeySym symbol;
        UINT key;
    };
    static constexpr Pair table[] = {
        { XK_BackSpace, VK_BACK }, { XK_Tab, VK_TAB }, { XK_ISO_Left_Tab, VK_TAB }, { XK_Return, VK_RETURN },
        { XK_KP_Enter, VK_RETURN }, { XK_Escape, VK_ESCAPE }, { XK_space, VK_SPACE }, { XK_Left, VK_LEFT },
        { XK_Up, VK_UP }, { XK_Right, VK_RIGHT }, { XK_Down, VK_DOWN }, { XK_Home, VK_HOME }, { XK_End, VK_END },
        { XK_Prior, VK_PRIOR }, { XK_Next, VK_NEXT }, { XK_Insert, VK_INSERT }, { XK_Delete, VK_DELETE },
        { XK_KP_Left, VK_LEFT }, { XK_KP_Up, VK_UP }, { XK_KP_Right, VK_RIGHT }, { XK_KP_Down, VK_DOWN },
        { XK_KP_Home, VK_HOME }, { XK_KP_End, VK_END }, { XK_KP_Prior, VK_PRIOR }, { XK_KP_Next, VK_NEXT },
        { XK_KP_Insert, VK_INSERT }, { XK_KP_Delete, VK_DELETE }, { XK_KP_Begin, VK_CLEAR },
        { XK_KP_Multiply, VK_MULTIPLY }, { XK_KP_Add, VK_ADD }, { XK_KP_Subtract, VK_SUBTRACT },
        { XK_KP_Decimal, VK_DECIMAL }, { XK_KP_Divide, VK_DIVIDE }, { XK_Shift_L, VK_LSHIFT },
        { XK_Shift_R, VK_RSHIFT }, { XK_Control_L, VK_LCONTROL }, { XK_Control_R, VK_RCONTROL },
        { XK_Alt_L, VK_LMENU }, { XK_Meta_L, VK_LMENU }, { XK_Alt_R, VK_RMENU }, { XK_ISO_Level3_Shift, VK_RMENU },
        { XK_Super_L, VK_LWIN }, { XK_Super_R, VK_RWIN }, { XK_Menu, VK_APPS }, { XK_Caps_Lock, VK_CAPITAL },
        { XK_Num_Lock, VK_NUMLOCK }, { XK_Scroll_Lock, VK_SCROLL }, { XK_Pause, VK_PAUSE },
        { XK_minus, VK_OEM_MINUS }, { XK_equal, VK_OEM_PLUS }, { XK_bracketleft, VK_OEM_4 },
        { XK_bracketright, VK_OEM_6 }, { XK_semicolon, VK_OEM_1 }, { XK_apostrophe, VK_OEM_7 },
        { XK_grave, VK_OEM_3 }, { XK_backslash, VK_OEM_5 }, { XK_comma, VK_OEM_COMMA },
        { XK_period, VK_OEM_PERIOD }, { XK_slash, VK_OEM_2 },
    };
    // A linear search over the table; key() makes at most one lookup for each event.
    for (const Pair& p : table) {
        if (p.symbol == symbol)
            return p.key;
    }
    return 0;
}

// Which X cursor stands for one of the system's cursors.
unsigned int cursorShapeOf(HCURSOR cursor)
{
    struct Pair {
        LPCSTR id;
        unsigned int shape;
    };
    static const Pair table[] = {
        { IDC_IBEAM, XC_xterm }, { IDC_SIZEWE, XC_sb_h_double_arrow }, { IDC_SIZENS, XC_sb_v_double_arrow },
        { IDC_SIZENWSE, XC_bottom_right_corner }, { IDC_SIZENESW, XC_bottom_left_corner },
        { IDC_SIZEALL, XC_fleur }, { IDC_WAIT, XC_watch }, { IDC_CROSS, XC_crosshair }, { IDC_HAND, XC_hand2 },
        { IDC_NO, XC_pirate }, { IDC_APPSTARTING, XC_watch },
    };
    // The handle of each shared system cursor is compared with the given one. A null cursor, the
    // arrow and any cursor not in the table all fall to the X left pointer.
    for (const Pair& p : table) {
        if (cursor && LoadCursorA(nullptr, p.id) == cursor)
            return p.shape;
    }
    return XC_left_ptr;
}

// Installed for the whole connection in the constructor, so every protocol error is dropped;
// returning 0 lets Xlib carry on.
int ignoreErrors(XDisplay*, XErrorEvent*)
{
    // Errors of requests the window manager made moot (focus on a window
    // just unmapped, a grab refused) are harmless.
    return 0;
}

// Xlib ends the process if this handler returns, so the handler reports and ends the process
// itself. _Exit runs no static destructor while the display thread may still be running.
int connectionLost(XDisplay*)
{
    std::fprintf(stderr, "%s: lost the connection to the display\n", program_invocation_short_name);
    std::_Exit(1);
}

// Carries out the window system's display calls. Most calls queue a closure, or for pixels merge a
// dirty area, and the display thread alone makes the X requests for them. clipboardStored claims
// CLIPBOARD on the caller's thread, and outsideClipboardText blocks the caller. State under "The
// display thread's own" is touched only from run() and what it calls.
class X11Display final : public user::Display {
public:
    explicit X11Display(XDisplay* display);

    // ---- The window system's calls (queued) ----------------------------
    void windowAppeared(const user::TopLevelView& view) override
    {
        // The view is captured by value, because the caller's copy may be gone by the time the
        // display thread runs the closure.
        post([this, view] { create(view); });
    }
    void windowMoved(HWND window, const RECT& rect) override
    {
        post([this, window, rect] { move(window, rect); });
    }
    void windowCaptionChanged(HWND window, const std::string& caption) override
    {
        post([this, window, caption] {
            if (Shown* shown = find(window))
                setCaption(shown->id, caption);
        });
    }
    void windowPixelsChanged(HWND window, const RECT& area) override;
    void windowMinimised(HWND window, bool minimised) override
    {
        post([this, window, minimised] { minimise(window, minimised); });
    }
    void windowGone(HWND window) override
    {
        post([this, window] { destroy(window); });
    }
    void windowActivated(HWND window) override
    {
        post([this, window] {
            // Recorded before focus(), so that a window not yet mapped still gets the focus when
            // its MapNotify arrives.
            m_active = window;
            focus(window);
        });
    }
    void cursorChanged(HCURSOR cursor) override
    {
        post([this, cursor] { setCursor(cursor); });
    }
    void clipboardStored(std::optional<std::string> text) override;
    std::optional<std::string> outsideClipboardText() override;
    bool openAddress(const std::string& address) override;
    bool moveSizeByDisplay(HWND window, WPARAM edge) override;

private:
    // What the display thread knows of one top-level window, kept in m_shown under its HWND.
    struct Shown {
        XWindow id { 0 };
        // The screen rectangle as last set by the layer or reported by the window manager.
        RECT rect {};
        // An override-redirect menu or list: it gets no focus, drives the pointer grab and ignores
        // ConfigureNotify.
        bool popup { false };
        bool resizable { false };
        // Set by MapNotify and cleared by UnmapNotify; while it is false, nothing is presented to
        // the window or focused on it.
        bool mapped { false };
        // Also cleared when the window manager maps the window again, which reports a restore to
        // the layer.
        bool minimised { false };
        // Configure events older than our last move or resize tell of a
        // place the window has already left.
        unsigned long configureSerial { 0 };
    };
    // A transfer of another program's clipboard text to us.
    struct Fetch {
        // Fulfilled exactly once, by fetchClipboard or finishFetch; the caller may have stopped
        // waiting by then.
        std::promise<std::optional<std::string>> answer;
        // UTF8_STRING first, then XA_STRING after a refusal; this decides how the bytes are
        // decoded.
        Atom target { 0 };
        bool incremental { false };
        // The pieces gathered so far in an incremental transfer.
        std::string bytes;
    };
    // A transfer of our text to another program in pieces.
    struct Sending {
        // The requestor's window and property that each piece is written to; the requestor
        // deleting that property asks for the next piece.
        XWindow requestor { 0 };
        Atom property { 0 };
        Atom type { 0 };
        std::string bytes;
        // Bytes already written. Once this equals the size, the next write is the empty end
        // marker.
        std::size_t sent { 0 };
    };

    // Queues work and wakes the display thread; any thread may call it.
    void post(std::function<void()> work);
    // The display thread's loop; it never returns.
    void run();
    void runQueued();
    void handle(XEvent& event);

    // Windows.
    Shown* find(HWND window);
    HWND windowOf(XWindow id) const;
    void create(const user::TopLevelView& view);
    void move(HWND window, const RECT& rect);
    void destroy(HWND window);
    void minimise(HWND window, bool minimised);
    void setCaption(XWindow id, const std::string& caption);
    void setSizeHints(const Shown& shown);
    void setIcon(XWindow id);
    void focus(HWND window);
    void setCursor(HCURSOR cursor);
    void grabForPopups();
    void present(HWND window, RECT area);
    void putPixels(Shown& shown, const RECT& area, const std::uint32_t* pixels, int stride);

    // Input.
    void configured(HWND window, Shown& shown, const XConfigureEvent& event);
    void key(XKeyEvent& event, bool down);
    void button(const XButtonEvent& event, bool down);

    // Clipboard.
    bool ownsClipboard();
    // A copy of the text we offer, taken under m_offerLock.
    std::optional<std::string> offeredText();
    void answerRequest(const XSelectionRequestEvent& request);
    bool sendTarget(XWindow requestor, Atom target, Atom property, const std::string& offered);
    void fetchClipboard(std::shared_ptr<Fetch> fetch);
    std::optional<std::pair<Atom, std::string>> takeTransfer();
    void fetched(const XSelectionEvent& event);
    void fetchedPiece(const XPropertyEvent& event);
    void sendNextPiece(const XPropertyEvent& event);
    void finishFetch(std::optional<std::string> text);

    // Interns the atom by name, creating it if the server does not know it yet.
    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }
    // Whether the window manager lists the atom in the root window's _NET_SUPPORTED.
    bool windowManagerSupports(Atom feature);

    // Also used by clipboardStored on callers' threads, which XInitThreads in connection()
    // permits.
    XDisplay* m_display;
    int m_screen;
    XWindow m_root;
    // A non-blocking eventfd: writes add to its counter, and run() reads the counter back to zero
    // after a wake.
    int m_wakeFd;
    // Interned once, in the constructor.
    Atom m_protocols, m_deleteWindow, m_clipboard, m_targets, m_utf8, m_text, m_incr, m_transfer, m_netWmName;
    Atom m_moveResize;
    // Whether _NET_WM_MOVERESIZE can be asked for; without it, moveSizeByDisplay answers false.
    bool m_canMoveResize { false };
    // Decides whether minimising iconifies the window or only unmaps it.
    bool m_windowManager { false };
    // Shared-memory presenting needs the extension to answer and a default depth of 24 or more.
    // The flag is cleared for good if a segment cannot be attached.
    bool m_shm { false };

    // Guards the work queue and the dirty areas between the callers' threads and the display
    // thread.
    core::Mutex m_lock { core::LockRank::Display };
    // Closures run in posting order by runQueued.
    std::vector<std::function<void()>> m_queue GUARDED_BY(m_lock);
    // One bounding rectangle per window, merged until the display thread takes the map.
    std::unordered_map<HWND, RECT> m_dirty GUARDED_BY(m_lock);

    // The display thread's own.
    std::unordered_map<HWND, Shown> m_shown;
    // The window the layer last activated or the server last focused. If this window gets mapped
    // while it is still active, it is focused then.
    HWND m_active { nullptr };
    // The serial of the latest XSetInputFocus; FocusIn events with a lower serial are ignored.
    unsigned long m_focusSerial { 0 };
    // Set by FocusOut and settled in run() once all pending events are handled, so that focus
    // moving between two of our windows is not taken for a loss.
    bool m_focusMaybeLost { false };
    // Whether the pointer grab for popups is held.
    bool m_grabbed { false };
    // The font cursor defined on every window; it is freed when replaced.
    Cursor m_cursor { 0 };
    unsigned int m_cursorShape { XC_left_ptr };
    // Stamps the CLIPBOARD claim and our conversions, so that the server orders them against other
    // programs' requests. It is CurrentTime until the first input.
    std::atomic<Time> m_lastTime { CurrentTime }; // of the latest input, read by callers' threads
    // Root coordinates of the pointer, used for mouse injection and as the starting point of a
    // window-manager move.
    POINT m_pointer {};
    // A never-mapped InputOnly window. It owns CLIPBOARD for us and receives other owners' text in
    // the transfer property, and its PropertyNotify events drive incremental fetches.
    XWindow m_selectionWindow { 0 };
    // Claimed on the thread that stores the text, so that the server orders
    // the claim with other programs' claims as the user made them; a
    // display-thread round trip could let an earlier copy win over a later
    // one of another program.
    core::Mutex m_offerLock { core::LockRank::DisplayClipboard };
    std::optional<std::string> m_clipboardText GUARDED_BY(m_offerLock); // ours while we own CLIPBOARD
    // The fetch in progress, if any; only one runs at a time.
    std::shared_ptr<Fetch> m_fetch;
    // Outgoing transfers in progress, matched by requestor and property.
    std::vector<Sending> m_sending;
    // Built once from the program's icon and reused for each window; it stays empty while no icon
    // could be loaded.
    std::vector<unsigned long> m_icon; // _NET_WM_ICON's cardinals
    // The shared-memory image presenting is done through, grown as needed.
    XShmSegmentInfo m_segment {};
    // Null until the first shared-memory put; its data is the attached segment.
    XImage* m_image { nullptr };
    // Reused between presents, so that a repaint does not allocate.
    std::vector<std::uint32_t> m_pixels; // the area being presented
};

// Everything run() reads is set before the thread starts, which is the constructor's last step.
// The thread is detached and works on this object from then on.
X11Display::X11Display(XDisplay* display)
    : m_display(display)
    , m_screen(DefaultScreen(display))
    , m_root(RootWindow(display, m_screen))
    , m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Tells the layer the screen size once; later changes of it are not followed.
    user::setScreenSize(DisplayWidth(display, m_screen), DisplayHeight(display, m_screen));
    XSetErrorHandler(ignoreErrors);
    XSetIOErrorHandler(connectionLost);
    Bool detectable = False;
    // With detectable auto-repeat, a held key repeats as presses only, with no release in between.
    // The layer therefore sees one key going down many times.
    XkbSetDetectableAutoRepeat(m_display, True, &detectable);
    m_protocols = atom("WM_PROTOCOLS");
    m_deleteWindow = atom("WM_DELETE_WINDOW");
    m_clipboard = atom("CLIPBOARD");
    m_targets = atom("TARGETS");
    m_utf8 = atom("UTF8_STRING");
    m_text = atom("TEXT");
    m_incr = atom("INCR");
    m_transfer = atom("VEXLO_CLIPBOARD");
    m_netWmName = atom("_NET_WM_NAME");
    m_moveResize = atom("_NET_WM_MOVERESIZE");
    // Both feature checks read _NET_SUPPORTED, so with no window manager both stay false.
    m_canMoveResize = windowManagerSupports(m_moveResize);
    m_windowManager = windowManagerSupports(atom("_NET_WM_STATE"));
    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    // Depth 24 or more is required because pixels are copied as 32-bit 0x00RRGGBB words; putPixels
    // also checks for 32 bits per pixel.
    m_shm = XShmQueryVersion(m_display, &major, &minor, &pixmaps) && DefaultDepth(m_display, m_screen) >= 24;
    XSetWindowAttributes attributes {};
    attributes.event_mask = PropertyChangeMask;
    // Placed off-screen at 1×1 and never mapped. PropertyChangeMask makes it report changes to its
    // own properties, which incremental fetches rely on.
    m_selectionWindow = XCreateWindow(m_display, m_root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
        CopyFromParent, CWEventMask, &attributes);
    m_cursor = XCreateFontCursor(m_display, m_cursorShape);
    XFlush(m_display);
    std::thread([this] { run(); }).detach();
}

bool X11Display::windowManagerSupports(Atom feature)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // Reads up to 4096 atoms of the list; a missing property leaves data null and the answer
    // false.
    if (XGetWindowProperty(m_display, m_root, atom("_NET_SUPPORTED"), 0, 4096, False, XA_ATOM, &type, &format,
            &count, &left, &data)
            == Success
        && data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || atoms[i] == feature;
        XFree(data);
    }
    return found;
}

// The lock is held only while queuing. The eventfd write needs no lock: a counter that is already
// non-zero keeps the descriptor readable, so several posts before the thread wakes cost one wake.
void X11Display::post(std::function<void()> work)
{
    {
        core::LockGuard guard(m_lock);
        m_queue.push_back(std::move(work));
    }
    const std::uint64_t one = 1;
    // A failed write leaves the counter non-zero, so the descriptor stays readable anyway.
    [[maybe_unused]] const auto written = write(m_wakeFd, &one, sizeof one);
}

void X11Display::windowPixelsChanged(HWND window, const RECT& area)
{
    bool first;
    {
        core::LockGuard guard(m_lock);
        // Areas of one window merge into their bounding box: {0,0,10,10} then {5,5,20,8} give
        // {0,0,20,10}.
        auto [it, added] = m_dirty.try_emplace(window, area);
        if (!added) {
            RECT& r = it->second;
            r = { std::min(r.left, area.left), std::min(r.top, area.top), std::max(r.right, area.right),
                std::max(r.bottom, area.bottom) };
        }
        // Only the change that makes the map non-empty wakes the thread. While the map is
        // non-empty, a wake is already pending, or run() sees the entries when it rechecks before
        // polling.
        first = m_dirty.size() == 1 && added;
    }
    // Changes made while the thread is busy are presented together.
    if (first) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(m_wakeFd, &one, sizeof one);
    }
}

void X11Display::runQueued()
{
    std::vector<std::function<void()>> work;
    std::unordered_map<HWND, RECT> dirty;
    {
        core::LockGuard guard(m_lock);
        // Both are swapped out under the lock and run without it, so callers can queue meanwhile
        // and the closures may take other locks.
        work.swap(m_queue);
        dirty.swap(m_dirty);
    }
    // Queued work runs before presenting, so a window created or moved in the same batch is
    // presented in its current state.
    for (auto& item : work)
        item();
    for (const auto& [window, area] : dirty)
        present(window, area);
}

void X11Display::run()
{
    // The socket that poll() watches for server traffic.
    const int connection = ConnectionNumber(m_display);
    for (;;) {
        runQueued();
        // XPending also reads whatever has arrived on the socket, so events already in Xlib's
        // queue are handled before any sleep.
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            handle(event);
        }
        // Settled only now, after the batch: if another of our windows took the focus meanwhile,
        // windowOf finds it and nothing is reported.
        if (m_focusMaybeLost) {
            m_focusMaybeLost = false;
            XWindow focused = 0;
            int revert = 0;
            XGetInputFocus(m_display, &focused, &revert);
            if (!windowOf(focused))
                user::activatedByDisplay(nullptr);
        }
        // Requests made by the closures, by presenting and by the event handlers are sent here.
        XFlush(m_display);
        {
            core::LockGuard guard(m_lock);
            // Work posted while this pass ran must not wait for the next wake.
            if (!m_queue.empty() || !m_dirty.empty())
                continue;
        }
        // Events may have been read into Xlib's queue, by the flush or by another thread's round
        // trip, where poll() on the socket would not see them.
        if (XPending(m_display))
            continue;
        pollfd fds[2] = { { connection, POLLIN, 0 }, { m_wakeFd, POLLIN, 0 } };
        // Waits with no time limit; an interrupted poll simply loops.
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            // Reading resets the counter to zero, so the next poll sleeps until a new post
            // arrives.
            [[maybe_unused]] const auto got = read(m_wakeFd, &count, sizeof count);
        }
    }
}

// ---- Windows ----------------------------------------------------------------

X11Display::Shown* X11Display::find(HWND window)
{
    const auto it = m_shown.find(window);
    return it == m_shown.end() ? nullptr : &it->second;
}

// A linear search by X window id; 0 maps to no window.
HWND X11Display::windowOf(XWindow id) const
{
    if (id == 0)
        return nullptr;
    for (const auto& [window, shown] : m_shown) {
        if (shown.id == id)
            return window;
    }
    return nullptr;
}

// Any X window the HWND already has is destroyed first, so a window that appears again is rebuilt
// from the new view.
void X11Display::create(const user::TopLevelView& view)
{
    destroy(view.window);
    Shown shown;
    shown.rect = view.rect;
    shown.popup = view.popup;
    shown.resizable = view.resizable;
    XSetWindowAttributes attributes {};
    // With no background, the server leaves exposed areas as they are until the surface is
    // presented there, instead of clearing them first.
    attributes.background_pixmap = None;
    // On a resize, the server keeps the old contents at the top-left corner.
    attributes.bit_gravity = NorthWestGravity;
    // Popups bypass the window manager, which neither places nor frames them.
    attributes.override_redirect = view.popup ? True : False;
    attributes.cursor = m_cursor;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask
        | PointerMotionMask | FocusChangeMask | StructureNotifyMask;
    // X rejects zero-sized windows, so an empty rectangle still gives a 1×1 window.
    const int w = std::max(1, static_cast<int>(view.rect.right - view.rect.left));
    const int h = std::max(1, static_cast<int>(view.rect.bottom - view.rect.top));
    shown.id = XCreateWindow(m_display, m_root, view.rect.left, view.rect.top, static_cast<unsigned>(w),
        static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWCursor | CWEventMask, &attributes);

    // The instance name is the program's short name.
    XClassHint classHint { const_cast<char*>(program_invocation_short_name), const_cast<char*>("Vexlo") };
    XSetClassHint(m_display, shown.id, &classHint);
    XWMHints hints {};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(m_display, shown.id, &hints);
    // Lets the window manager ask to close the window with WM_DELETE_WINDOW, which handle() passes
    // on as closeRequested, instead of dropping the connection.
    XSetWMProtocols(m_display, shown.id, &m_deleteWindow, 1);
    setCaption(shown.id, view.caption);
    setSizeHints(shown);
    // The layer draws the frame and caption itself.
    const long motifHints[5] = { 2, 0, 0, 0, 0 };
    const Atom motif = atom("_MOTIF_WM_HINTS");
    XChangeProperty(m_display, shown.id, motif, motif, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(motifHints), 5);
    const long pid = getpid();
    XChangeProperty(m_display, shown.id, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&pid), 1);
    // An owner can be named only if it is already shown; its presence also makes the window a
    // dialog.
    const Shown* owner = find(view.owner);
    if (owner)
        XSetTransientForHint(m_display, shown.id, owner->id);
    const Atom type = atom(view.popup ? "_NET_WM_WINDOW_TYPE_POPUP_MENU"
            : owner                   ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                      : "_NET_WM_WINDOW_TYPE_NORMAL");
    XChangeProperty(m_display, shown.id, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&type), 1);
    setIcon(shown.id);
    // Popups are raised as well, since no window manager stacks them.
    if (view.popup)
        XMapRaised(m_display, shown.id);
    else
        XMapWindow(m_display, shown.id);
    // Stored as unmapped; MapNotify marks it mapped, and the Expose that follows brings the first
    // present.
    m_shown[view.window] = shown;
}

// Sets both the UTF-8 _NET_WM_NAME and a Latin-1 WM_NAME, so window managers that read only one of
// them still show the caption.
void X11Display::setCaption(XWindow id, const std::string& caption)
{
    const std::string utf8 = toUtf8(caption);
    XChangeProperty(m_display, id, m_netWmName, m_utf8, 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    const std::string latin1 = toLatin1(caption);
    XChangeProperty(m_display, id, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
}

// The window keeps the place the layer gives it; a window manager resizes
// only a window with a sizing border.
void X11Display::setSizeHints(const Shown& shown)
{
    // The position flags ask the window manager to keep the layer's place. A non-resizable window
    // gets equal minimum and maximum sizes: 300×200 for {0,0,300,200}.
    XSizeHints* size = XAllocSizeHints();
    size->flags = USPosition | PPosition;
    size->x = shown.rect.left;
    size->y = shown.rect.top;
    if (!shown.resizable) {
        size->flags |= PMinSize | PMaxSize;
        size->min_width = size->max_width = std::max(1, static_cast<int>(shown.rect.right - shown.rect.left));
        size->min_height = size->max_height = std::max(1, static_cast<int>(shown.rect.bottom - shown.rect.top));
    }
    XSetWMNormalHints(m_display, shown.id, size);
    XFree(size);
}

// The program's icon 1 in the sizes its resource holds, as ARGB cardinals.
void X11Display::setIcon(XWindow id)
{
    // Loaded on the first window only. While no icon image has been found, each new window tries
    // again.
    if (m_icon.empty()) {
        for (const int size : { 16, 32, 64 }) {
            const auto icon = static_cast<HICON>(
                LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0));
            const std::optional<icons::IconImage> image = icons::iconImage(icon);
            if (icon)
                DestroyIcon(icon);
            // A size for which no icon with a colour image loads is skipped.
            if (!image || !image->colour)
                continue;
            // Each size goes into the property as width, then height, then width×height pixels,
            // row by row.
            m_icon.push_back(static_cast<unsigned long>(image->width()));
            m_icon.push_back(static_cast<unsigned long>(image->height()));
            for (int y = 0; y < image->height(); ++y) {
                for (int x = 0; x < image->width(); ++x) {
                    const COLORREF c = image->colour->pixel(x, y);
                    const BYTE alpha = image->colour->alpha(x, y);
                    const bool transparent = image->mask.pixel(x, y) != 0;
                    // A pixel with per-pixel alpha uses it. A pixel without alpha takes 0 where
                    // the mask is set and 255 elsewhere.
                    unsigned long a = alpha ? alpha : transparent ? 0 : 255;
                    unsigned long r = GetRValue(c);
                    unsigned long g = GetGValue(c);
                    unsigned long b = GetBValue(c);
                    if (alpha && alpha < 255) {
                        // Stored premultiplied; the property wants it straight.
                        r = r * 255 / alpha;
                        g = g * 255 / alpha;
                        b = b * 255 / alpha;
                    }
                    // A channel larger than its alpha would exceed 255 after the division, so each
                    // channel is capped before packing as 0xAARRGGBB.
                    m_icon.push_back(a << 24 | std::min(r, 255ul) << 16 | std::min(g, 255ul) << 8 | std::min(b, 255ul));
                }
            }
        }
    }
    if (!m_icon.empty())
        XChangeProperty(m_display, id, atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(m_icon.data()), static_cast<int>(m_icon.size()));
}

void X11Display::move(HWND window, const RECT& rect)
{
    Shown* shown = find(window);
    if (!shown)
        return;
    // Only a change of width or height resizes the window; a move alone keeps the size.
    const bool sized = rect.right - rect.left != shown->rect.right - shown->rect.left
        || rect.bottom - rect.top != shown->rect.bottom - shown->rect.top;
    shown->rect = rect;
    // ConfigureNotify events with a serial below this one answer earlier requests. handle() skips
    // them, so they cannot drag the window back.
    shown->configureSerial = NextRequest(m_display);
    if (sized) {
        if (!shown->resizable)
            setSizeHints(*shown);
        // Sizes below 1 are raised to 1, as in create.
        XMoveResizeWindow(m_display, shown->id, rect.left, rect.top,
            static_cast<unsigned>(std::max(1, static_cast<int>(rect.right - rect.left))),
            static_cast<unsigned>(std::max(1, static_cast<int>(rect.bottom - rect.top))));
    } else {
        XMoveWindow(m_display, shown->id, rect.left, rect.top);
    }
}

void X11Display::destroy(HWND window)
{
    const auto it = m_shown.find(window);
    if (it == m_shown.end())
        return;
    // The entry is erased after its X window goes, and then the popup grab is reconsidered, since
    // this may have been the last popup.
    XDestroyWindow(m_display, it->second.id);
    m_shown.erase(it);
    grabForPopups();
}

// A window manager keeps a minimised window where the person finds it
// again (a task bar); without one it is only unmapped.
void X11Display::minimise(HWND window, bool minimised)
{
    Shown* shown = find(window);
    // Asking for the current state again does nothing.
    if (!shown || shown->minimised == minimised)
        return;
    shown->minimised = minimised;
    if (!minimised)
        XMapWindow(m_display, shown->id);
    else if (m_windowManager)
        XIconifyWindow(m_display, shown->id, m_screen);
    else
        XUnmapWindow(m_display, shown->id);
}

void X11Display::focus(HWND window)
{
    const Shown* shown = find(window);
    // An unmapped window is focused later, by MapNotify, if it is still m_active; popups never
    // take the focus.
    if (!shown || !shown->mapped || shown->popup)
        return;
    // Focus events older than this request tell of an earlier activation.
    m_focusSerial = NextRequest(m_display);
    // With RevertToParent, the focus falls to the window's parent, the root, when the window goes.
    XSetInputFocus(m_display, shown->id, RevertToParent, CurrentTime);
    XRaiseWindow(m_display, shown->id);
}

void X11Display::setCursor(HCURSOR cursor)
{
    // Nothing changes when the shape is the same, so repeated cursor calls make no requests.
    const unsigned int shape = cursorShapeOf(cursor);
    if (shape == m_cursorShape)
        return;
    m_cursorShape = shape;
    const Cursor previous = m_cursor;
    m_cursor = XCreateFontCursor(m_display, shape);
    // Every window shown so far gets the new cursor; windows created later take m_cursor in
    // create.
    for (const auto& [window, shown] : m_shown)
        XDefineCursor(m_display, shown.id, m_cursor);
    // Freed only after no window uses it any longer.
    XFreeCursor(m_display, previous);
}

// While a menu or a dropped list is up, clicks anywhere reach the program,
// which closes it when they land outside it.
void X11Display::grabForPopups()
{
    // When several popups are mapped, the one found last in the map holds the grab.
    const Shown* popup = nullptr;
    for (const auto& [window, shown] : m_shown) {
        if (shown.popup && shown.mapped)
            popup = &shown;
    }
    if (popup && !m_grabbed) {
        // With owner_events True, events over our own windows are reported to those windows as
        // usual, and all other pointer events go to the popup. A refused grab leaves m_grabbed
        // false, so the next call tries again.
        m_grabbed = XGrabPointer(m_display, popup->id, True,
                        ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
                        None, None, CurrentTime)
            == GrabSuccess;
    } else if (!popup && m_grabbed) {
        // Released once no popup is mapped.
        XUngrabPointer(m_display, CurrentTime);
        m_grabbed = false;
    }
}

void X11Display::present(HWND window, RECT area)
{
    Shown* shown = find(window);
    // A window not yet mapped is skipped; its first Expose presents it.
    if (!shown || !shown->mapped)
        return;
    const int w = static_cast<int>(shown->rect.right - shown->rect.left);
    const int h = static_cast<int>(shown->rect.bottom - shown->rect.top);
    // Clipped to the window: {-5,10,900,50} on a 640×480 window becomes {0,10,640,50}.
    area = { std::max(area.left, LONG { 0 }), std::max(area.top, LONG { 0 }), std::min(area.right, static_cast<LONG>(w)),
        std::min(area.bottom, static_cast<LONG>(h)) };
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    // The surface is read under the window system's lock, and put to the
    // server after it is let go.
    if (!user::readSurface(window, area, m_pixels) || area.right <= area.left || area.bottom <= area.top)
        return;
    // The stride equals the area's width because readSurface packs the area's pixels with no gap
    // between rows.
    const int stride = static_cast<int>(area.right - area.left);
    putPixels(*shown, area, m_pixels.data(), stride);
}

// Puts the pixels (0x00RRGGBB, `stride` pixels a row) into the area of the
// window, through shared memory when the server offers it.
void X11Display::putPixels(Shown& shown, const RECT& area, const std::uint32_t* pixels, int stride)
{
    const int w = static_cast<int>(area.right - area.left);
    const int h = static_cast<int>(area.bottom - area.top);
    Visual* visual = DefaultVisual(m_display, m_screen);
    const int depth = DefaultDepth(m_display, m_screen);
    const GC gc = DefaultGC(m_display, m_screen);
    // The shared image only grows. It is replaced when it is too small for the area, and it is
    // always at least 640×480.
    if (m_shm && (!m_image || m_image->width < w || m_image->height < h)) {
        if (m_image) {
            // The old segment is detached and the server synced before the memory is released, so
            // the server never reads memory that is gone.
            XShmDetach(m_display, &m_segment);
            XSync(m_display, False);
            XDestroyImage(m_image);
            shmdt(m_segment.shmaddr);
            m_image = nullptr;
        }
        const int iw = std::max(w, 640);
        const int ih = std::max(h, 480);
        m_image = XShmCreateImage(m_display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &m_segment,
            static_cast<unsigned>(iw), static_cast<unsigned>(ih));
        if (m_image) {
            // One segment holds the whole image: bytes per line times rows.
            m_segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(m_image->bytes_per_line) * static_cast<std::size_t>(ih),
                IPC_CREAT | 0600);
            m_segment.shmaddr = m_image->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
            m_segment.readOnly = False;
            const bool attached = m_segment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(m_display, &m_segment);
            XSync(m_display, False);
            // Marked for removal at once: it goes when both sides detach.
            shmctl(m_segment.shmid, IPC_RMID, nullptr);
            // A failed attach, or a format other than 32 bits per pixel, turns shared memory off
            // for good; every later put then goes through XPutImage.
            if (!attached || m_image->bits_per_pixel != 32) {
                if (m_segment.shmaddr != reinterpret_cast<char*>(-1))
                    shmdt(m_segment.shmaddr);
                // The data pointer is cleared so that XDestroyImage does not free the segment's
                // memory.
                m_image->data = nullptr;
                XDestroyImage(m_image);
                m_image = nullptr;
                m_shm = false;
            }
        } else {
            m_shm = false;
        }
    }
    if (m_shm && m_image) {
        // Copied row by row, because the image's rows may be longer than the area's.
        for (int y = 0; y < h; ++y)
            std::memcpy(m_image->data + static_cast<std::ptrdiff_t>(y) * m_image->bytes_per_line,
                pixels + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(w) * 4);
        XShmPutImage(m_display, shown.id, gc, m_image, 0, 0, area.left, area.top, static_cast<unsigned>(w),
            static_cast<unsigned>(h), False);
        // The next change reuses the memory only once the server has read it.
        XSync(m_display, False);
        return;
    }
    // Without shared memory, the rows are packed into a buffer that the image only borrows.
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(rows.data() + static_cast<std::ptrdiff_t>(y) * w, pixels + static_cast<std::ptrdiff_t>(y) * stride,
            static_cast<std::size_t>(w) * 4);
    XImage* image = XCreateImage(m_display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
        reinterpret_cast<char*>(rows.data()), static_cast<unsigned>(w), static_cast<unsigned>(h), 32, w * 4);
    if (!image)
        return;
    XPutImage(m_display, shown.id, gc, image, 0, 0, area.left, area.top, static_cast<unsigned>(w), static_cast<unsigned>(h));
    // Cleared before destroying the image, because the vector owns that memory.
    image->data = nullptr;
    XDestroyImage(image);
}

// ---- Events -----------------------------------------------------------------

void X11Display::handle(XEvent& event)
{
    // Null for events on windows that are not ours, such as the selection window.
    const HWND window = windowOf(event.xany.window);
    switch (event.type) {
    case Expose:
        // Answered from the surface, as a change of the exposed area.
        if (window)
            windowPixelsChanged(window,
                RECT { event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                    event.xexpose.y + event.xexpose.height });
        break;
    case MapNotify:
        if (Shown* shown = find(window)) {
            shown->mapped = true;
            if (shown->minimised) {
                // Restored through the window manager.
                shown->minimised = false;
                // Tells the layer that the window manager restored the window.
                user::restoreRequested(window);
            }
            // A popup appearing takes the pointer grab. An ordinary window that the layer meant to
            // activate gets the focus now that it can take it.
            if (shown->popup)
                grabForPopups();
            else if (window == m_active)
                focus(window);
        }
        break;
    case UnmapNotify:
        if (Shown* shown = find(window))
            shown->mapped = false;
        break;
    case ConfigureNotify:
        // Popups are placed by the layer alone, and events older than our last move or resize are
        // stale.
        if (Shown* shown = find(window); shown && !shown->popup && event.xany.serial >= shown->configureSerial)
            configured(window, *shown, event.xconfigure);
        break;
    case KeyPress:
    case KeyRelease:
        // m_lastTime is atomic because clipboardStored reads it on callers' threads.
        m_lastTime = event.xkey.time;
        key(event.xkey, event.type == KeyPress);
        break;
    case ButtonPress:
    case ButtonRelease:
        m_lastTime = event.xbutton.time;
        button(event.xbutton, event.type == ButtonPress);
        break;
    case MotionNotify: {
        // Only the latest place of the pointer matters.
        while (XCheckTypedEvent(m_display, MotionNotify, &event)) { }
        m_lastTime = event.xmotion.time;
        m_pointer = { event.xmotion.x_root, event.xmotion.y_root };
        user::injectMouse(WM_MOUSEMOVE, m_pointer);
        break;
    }
    case FocusIn:
        // Not reported: focus caused by grabs, focus reported only for the pointer, focus
        // answering an earlier request of ours, and focus on the window already active.
        if (window && event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab
            && event.xfocus.detail != NotifyPointer && event.xany.serial >= m_focusSerial && window != m_active) {
            m_active = window;
            user::activatedByDisplay(window);
        }
        break;
    case FocusOut:
        // Loss of focus is only noted here; run() checks it against the server later.
        if (window && event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyInferior
            && event.xfocus.detail != NotifyPointer)
            m_focusMaybeLost = true;
        break;
    case ClientMessage:
        if (window && event.xclient.message_type == m_protocols
            && static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
            user::closeRequested(window);
        break;
    case SelectionRequest: answerRequest(event.xselectionrequest); break;
    case SelectionClear:
        if (event.xselectionclear.selection == m_clipboard) {
            bool taken = false;
            {
                core::LockGuard guard(m_offerLock);
                // A clear that a claim of ours overtook is stale.
                taken = m_clipboardText && !ownsClipboard();
                if (taken)
                    m_clipboardText.reset();
            }
            if (taken)
                user::clipboardTakenByOther();
        }
        break;
    case SelectionNotify: fetched(event.xselection); break;
    case PropertyNotify:
        // The selection window's properties carry incoming pieces; PropertyNotify on other windows
        // comes from requestors selected in sendTarget.
        if (event.xproperty.window == m_selectionWindow)
            fetchedPiece(event.xproperty);
        else
            sendNextPiece(event.xproperty);
        break;
    // After a keyboard mapping change, Xlib's keysym lookup is refreshed.
    case MappingNotify: XRefreshKeyboardMapping(&event.xmapping); break;
    default: break;
    }
}

// A window manager resized the window, or moved its frame (which it tells
// with a synthetic event in screen coordinates; real events of a window in
// a frame are relative to the frame).
void X11Display::configured(HWND window, Shown& shown, const XConfigureEvent& event)
{
    // For example, with rect {100,100,400,300}, a real event of 500×250 gives {100,100,600,350},
    // keeping the place. A synthetic event at (50,60) gives {50,60,550,310}.
    RECT rect = shown.rect;
    if (event.send_event)
        rect = { event.x, event.y, event.x + (rect.right - rect.left), event.y + (rect.bottom - rect.top) };
    rect.right = rect.left + event.width;
    rect.bottom = rect.top + event.height;
    // An event that matches what is already known, such as the echo of the layer's own move, is
    // not reported back.
    if (rect.left == shown.rect.left && rect.top == shown.rect.top && rect.right == shown.rect.right
        && rect.bottom == shown.rect.bottom)
        return;
    shown.rect = rect;
    user::movedByDisplay(window, rect);
}

void X11Display::key(XKeyEvent& event, bool down)
{
    char buffer[16];
    KeySym typed = NoSymbol;
    // XLookupString applies the modifiers, giving the keysym as typed with Shift and Num Lock in
    // effect. XLookupKeysym with index 0 gives the key's plain symbol.
    XLookupString(&event, buffer, sizeof buffer, &typed, nullptr);
    KeySym symbol = XLookupKeysym(&event, 0);
    // The keypad's keys are digits or moves as Num Lock says.
    if (symbol >= XK_KP_Space && symbol <= XK_KP_Equal)
        symbol = typed;
    // A key with a virtual key is injected as that key on both press and release; no character is
    // sent from here.
    if (const UINT virtualKey = virtualKeyOf(symbol)) {
        user::injectKey(virtualKey, 0, down);
        return;
    }
    // A key of no virtual key types its character, when the code page has it.
    if (!down)
        return;
    // An é key, for example, gives keysym 0xE9 and so character U+E9, which Windows-1252 holds. A
    // zero result sends nothing.
    const char32_t c = characterOf(typed != NoSymbol ? typed : symbol);
    const char ansi = c ? toWindows1252(c, '\0') : '\0';
    if (ansi != '\0')
        user::injectCharacter(ansi);
}

void X11Display::button(const XButtonEvent& event, bool down)
{
    m_pointer = { event.x_root, event.y_root };
    switch (event.button) {
    case Button1: user::injectMouse(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, m_pointer); break;
    case Button2: user::injectMouse(down ? WM_MBUTTONDOWN : WM_MBUTTONUP, m_pointer); break;
    case Button3: user::injectMouse(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, m_pointer); break;
    // Each wheel step arrives as a press and a release of button 4 or 5. Only the press counts,
    // with button 4 (up) positive.
    case Button4:
    case Button5:
        if (down)
            user::injectWheel(event.button == Button4 ? wheelNotch : -wheelNotch, m_pointer);
        break;
    // Any other button is dropped.
    default: break;
    }
}

bool X11Display::moveSizeByDisplay(HWND window, WPARAM edge)
{
    // Without window-manager support, nothing is queued and the answer is false.
    if (!m_canMoveResize)
        return false;
    post([this, window, edge] {
        const Shown* shown = find(window);
        if (!shown)
            return;
        // WMSZ_ values to the window manager's directions.
        static constexpr long directions[] = { 8, 7, 3, 1, 0, 2, 5, 6, 4 };
        // Any pointer grab of ours is let go, including the implicit one of the pressed button, so
        // that the window manager can grab the pointer.
        XUngrabPointer(m_display, CurrentTime);
        XEvent message {};
        message.xclient.type = ClientMessage;
        message.xclient.window = shown->id;
        message.xclient.message_type = m_moveResize;
        message.xclient.format = 32;
        message.xclient.data.l[0] = m_pointer.x;
        message.xclient.data.l[1] = m_pointer.y;
        // WMSZ_ values run from 1 (left) to 8 (bottom right) and map to the EWMH directions;
        // WMSZ_TOPLEFT, 4, for example, maps to 0. An edge of 0, or 9 and up, asks for a plain
        // move, 8.
        message.xclient.data.l[2] = edge < 9 ? directions[edge] : 8;
        message.xclient.data.l[3] = Button1;
        // Source indication 1 marks the request as coming from an ordinary application.
        message.xclient.data.l[4] = 1;
        // EWMH requires such messages to go to the root window with these masks.
        XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
        // The window manager takes the button's release.
        user::injectMouse(WM_LBUTTONUP, m_pointer);
    });
    // True once the work is queued, even if the window is gone by the time the closure runs.
    return true;
}

// ---- Clipboard ----------------------------------------------------------------

bool X11Display::ownsClipboard()
{
    // A round trip to the server.
    return XGetSelectionOwner(m_display, m_clipboard) == m_selectionWindow;
}

// Runs on the caller's thread. The server refuses XSetSelectionOwner when m_lastTime is older than
// the current owner's claim; the ownership check catches that and drops the text we could not
// offer. Empty text gives up ownership only when we hold it.
void X11Display::clipboardStored(std::optional<std::string> text)
{
    {
        core::LockGuard guard(m_offerLock);
        m_clipboardText = std::move(text);
        if (m_clipboardText) {
            XSetSelectionOwner(m_display, m_clipboard, m_selectionWindow, m_lastTime);
            if (!ownsClipboard())
                m_clipboardText.reset();
        } else if (ownsClipboard()) {
            XSetSelectionOwner(m_display, m_clipboard, None, m_lastTime);
            XFlush(m_display);
        }
    }
    // The round trip may have read the display thread's events into Xlib's
    // queue, where its wait on the connection does not see them.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(m_wakeFd, &one, sizeof one);
}

std::optional<std::string> X11Display::offeredText()
{
    core::LockGuard guard(m_offerLock);
    return m_clipboardText;
}

// Returns false for a target we cannot give, and answerRequest turns that into a refusal.
bool X11Display::sendTarget(XWindow requestor, Atom target, Atom property, const std::string& offered)
{
    if (target == m_targets) {
        // The targets offered: TARGETS itself, UTF8_STRING, STRING and TEXT.
        const Atom targets[] = { m_targets, m_utf8, XA_STRING, m_text };
        XChangeProperty(m_display, requestor, property, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(targets), 4);
        return true;
    }
    if (target != m_utf8 && target != XA_STRING && target != m_text)
        return false;
    // TEXT is answered as UTF8_STRING; only STRING gets Latin-1.
    const Atom type = target == XA_STRING ? XA_STRING : m_utf8;
    const std::string text = withLineFeeds(offered);
    std::string bytes = type == XA_STRING ? toLatin1(text) : toUtf8(text);
    // For example, 150,000 bytes go first as an INCR property holding that size, then as pieces of
    // 65,536, 65,536 and 18,928 bytes, and finally an empty piece.
    if (bytes.size() > largestPiece) {
        // In pieces: the requestor deletes the property for each next one.
        XSelectInput(m_display, requestor, PropertyChangeMask);
        const long size = static_cast<long>(bytes.size());
        XChangeProperty(m_display, requestor, property, m_incr, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(&size), 1);
        m_sending.push_back({ requestor, property, type, std::move(bytes), 0 });
        return true;
    }
    XChangeProperty(m_display, requestor, property, type, 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return true;
}

void X11Display::answerRequest(const XSelectionRequestEvent& request)
{
    XEvent reply {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // Old clients name no property: the target's name serves.
    const Atom property = request.property != None ? request.property : request.target;
    // Only CLIPBOARD is served, and only while we hold text; any other selection, or no text,
    // gives a refusal.
    const std::optional<std::string> offered = request.selection == m_clipboard ? offeredText() : std::nullopt;
    const bool answered = offered && sendTarget(request.requestor, request.target, property, *offered);
    reply.xselection.property = answered ? property : None;
    // The reply is sent on a refusal too, with property None, so the requestor is not left
    // waiting.
    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
}

void X11Display::sendNextPiece(const XPropertyEvent& event)
{
    // Only the deletion of the property asks for the next piece.
    if (event.state != PropertyDelete)
        return;
    for (auto it = m_sending.begin(); it != m_sending.end(); ++it) {
        if (it->requestor != event.window || it->property != event.atom)
            continue;
        // Once everything is sent, the size is 0 and the empty end marker is written.
        const std::size_t size = std::min(largestPiece, it->bytes.size() - it->sent);
        // The last piece is empty.
        XChangeProperty(m_display, it->requestor, it->property, it->type, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(it->bytes.data() + it->sent), static_cast<int>(size));
        it->sent += size;
        if (size == 0) {
            // The requestor's window stops reporting to us and the record goes. Erasing
            // invalidates the iterator, which is why the function returns at once.
            XSelectInput(m_display, it->requestor, NoEventMask);
            m_sending.erase(it);
        }
        return;
    }
}

// Blocks the caller for up to clipboardPatience while the display thread fetches. Called on the
// display thread itself, it can only time out, because the fetch waits in the queue behind the
// call.
std::optional<std::string> X11Display::outsideClipboardText()
{
    auto fetch = std::make_shared<Fetch>();
    std::future<std::optional<std::string>> answer = fetch->answer.get_future();
    // The Fetch is shared, so its promise outlives a caller that stopped waiting; a late answer
    // goes to it unread.
    post([this, fetch] { fetchClipboard(fetch); });
    if (answer.wait_for(clipboardPatience) != std::future_status::ready)
        return std::nullopt;
    return answer.get();
}

void X11Display::fetchClipboard(std::shared_ptr<Fetch> fetch)
{
    const XWindow owner = XGetSelectionOwner(m_display, m_clipboard);
    // Nothing is fetched when nobody owns CLIPBOARD or when we do, since our own text is already
    // the layer's.
    if (owner == None || owner == m_selectionWindow) {
        fetch->answer.set_value(std::nullopt);
        return;
    }
    // One fetch at a time; an earlier one still waiting gets nothing.
    finishFetch(std::nullopt);
    m_fetch = std::move(fetch);
    m_fetch->target = m_utf8;
    // Otherwise a property left from an earlier transfer could be taken for the answer.
    XDeleteProperty(m_display, m_selectionWindow, m_transfer);
    // UTF-8 is asked for first; fetched() falls back to STRING.
    XConvertSelection(m_display, m_clipboard, m_utf8, m_transfer, m_selectionWindow, m_lastTime);
}

void X11Display::finishFetch(std::optional<std::string> text)
{
    // Calls with no fetch in progress do nothing.
    if (!m_fetch)
        return;
    // The answer gets the platform's CR LF line ends.
    if (text)
        text = withCarriageReturns(*text);
    m_fetch->answer.set_value(std::move(text));
    m_fetch.reset();
}

// Reads and deletes the property that transfers come in: its type and
// bytes; nothing when it cannot be read.
std::optional<std::pair<Atom, std::string>> X11Display::takeTransfer()
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // Deleting while reading (True) is what asks an incremental owner for its next piece. The
    // length is counted in 32-bit units, so up to 64 MiB is read at once.
    if (XGetWindowProperty(m_display, m_selectionWindow, m_transfer, 0, 1 << 24, True, AnyPropertyType, &type,
            &format, &count, &left, &data)
        != Success)
        return std::nullopt;
    // Text comes in 8-bit items; Xlib hands larger ones out as longs.
    const std::size_t unit = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
    std::string bytes;
    if (data) {
        bytes.assign(reinterpret_cast<const char*>(data), count * unit);
        XFree(data);
    }
    // A property that does not exist comes back with type None and no bytes.
    return std::make_pair(type, std::move(bytes));
}

void X11Display::fetched(const XSelectionEvent& event)
{
    // Notifications for other requests, or arriving after the fetch ended, are ignored.
    if (!m_fetch || event.requestor != m_selectionWindow || event.selection != m_clipboard)
        return;
    if (event.property == None) {
        // An owner that has no UTF-8 may still have Latin-1.
        if (m_fetch->target == m_utf8) {
            m_fetch->target = XA_STRING;
            XConvertSelection(m_display, m_clipboard, XA_STRING, m_transfer, m_selectionWindow, m_lastTime);
        } else {
            // Refused in Latin-1 as well, so there is no text.
            finishFetch(std::nullopt);
        }
        return;
    }
    auto transfer = takeTransfer();
    if (!transfer) {
        finishFetch(std::nullopt);
    } else if (transfer->first == m_incr) {
        // The owner sends pieces as we delete each one (deleted just now).
        m_fetch->incremental = true;
        m_fetch->bytes.clear();
    } else {
        // The bytes are decoded by the target that was asked for, Latin-1 or UTF-8, into
        // Windows-1252.
        finishFetch(m_fetch->target == XA_STRING ? fromLatin1(transfer->second) : fromUtf8(transfer->second));
    }
}

void X11Display::fetchedPiece(const XPropertyEvent& event)
{
    // Only new values of the transfer property during an incremental fetch are pieces; the
    // deletions that takeTransfer itself causes are ignored.
    if (!m_fetch || !m_fetch->incremental || event.atom != m_transfer || event.state != PropertyNewValue)
        return;
    auto transfer = takeTransfer();
    if (!transfer) {
        finishFetch(std::nullopt);
        return;
    }
    m_fetch->bytes += transfer->second;
    // The last piece is empty.
    if (transfer->second.empty()) {
        // Moved out first, because finishFetch resets m_fetch.
        const std::string bytes = std::move(m_fetch->bytes);
        finishFetch(m_fetch->target == XA_STRING ? fromLatin1(bytes) : fromUtf8(bytes));
    }
}

// ---- Addresses ----------------------------------------------------------------

bool X11Display::openAddress(const std::string& address)
{
    // posix_spawnp searches PATH for xdg-open, and the address is passed as a single argument with
    // no shell in between.
    const char* arguments[] = { "xdg-open", address.c_str(), nullptr };
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: the opener outlives the program and its terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int failed
        = posix_spawnp(&child, "xdg-open", nullptr, &attributes, const_cast<char**>(arguments), environ);
    posix_spawnattr_destroy(&attributes);
    // Only a failure to start counts as failure; what xdg-open then does with the address is not
    // awaited.
    if (failed != 0)
        return false;
    // Reaped whenever it ends, so that it never lingers as a zombie.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

// The outcome of opening the display, kept for the life of the process: either the display or the
// reason there is none.
struct Connection {
    X11Display* display { nullptr };
    std::string failure;
};

Connection& connection()
{
    // A function-local static, so the connection is opened once, by the first caller of x11Display
    // or x11Failure, even if several threads call at the same time.
    static Connection made = [] {
        Connection c;
        // Must come before any other Xlib call, because the connection is used from more than one
        // thread.
        XInitThreads();
        const char* name = std::getenv("DISPLAY");
        // A server busy accepting others refuses a connection now and then
        // (EAGAIN, or a reset); a moment later it takes it.
        XDisplay* display = nullptr;
        // At most five attempts with 20 ms between them, 80 ms of waiting in all.
        for (int attempt = 0; attempt < 5 && !display; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // With a null name, XOpenDisplay reads DISPLAY itself; name is kept only for the
            // message.
            display = XOpenDisplay(nullptr);
        }
        if (!display) {
            c.failure = std::string("cannot open the display \"") + (name ? name : "") + "\"";
            return c;
        }
        // Never deleted: the display and its thread last until the process ends.
        c.display = new X11Display(display);
        return c;
    }();
    return made;
}

}

// Null when the display could not be opened; x11Failure then tells why.
user::Display* x11Display()
{
    return connection().display;
}

// Empty when the display was opened.
std::string x11Failure()
{
    return connection().failure;
}

}
