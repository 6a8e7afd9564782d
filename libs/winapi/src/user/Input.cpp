// Keyboard and mouse input: raw events as a device (or a test through the
// host) produces them, their routing when a thread reads them (takeInput,
// step by step), the keyboard state behind GetKeyState, characters from
// key strokes (TranslateMessage, US layout), the mouse capture and the
// cursor.
#include "user/Input.h"

#include "user/State.h"

#include <cctype>
#include <cstdlib>

namespace winapi::user {
namespace {

// Pairs a virtual key with its scan code and with whether the key sends the extended prefix.
// injectKey uses it to fill lParam bits 16–24, and MapVirtualKeyA uses it in both directions.
struct KeyInfo {
    UINT key;
    BYTE scan;
    bool extended;
};

// Scan codes of the US keyboard (set 1).
constexpr KeyInfo keyTable[] = {
    { VK_ESCAPE, 0x01, false }, { '1', 0x02, false }, { '2', 0x03, false }, { '3', 0x04, false },
    { '4', 0x05, false }, { '5', 0x06, false }, { '6', 0x07, false }, { '7', 0x08, false }, { '8', 0x09, false },
    { '9', 0x0A, false }, { '0', 0x0B, false }, { VK_OEM_MINUS, 0x0C, false }, { VK_OEM_PLUS, 0x0D, false },
    { VK_BACK, 0x0E, false }, { VK_TAB, 0x0F, false }, { 'Q', 0x10, false }, { 'W', 0x11, false },
    { 'E', 0x12, false }, { 'R', 0x13, false }, { 'T', 0x14, false }, { 'Y', 0x15, false }, { 'U', 0x16, false },
    { 'I', 0x17, false }, { 'O', 0x18, false }, { 'P', 0x19, false }, { VK_OEM_4, 0x1A, false },
    { VK_OEM_6, 0x1B, false }, { VK_RETURN, 0x1C, false }, { VK_CONTROL, 0x1D, false }, { VK_LCONTROL, 0x1D, false },
    { 'A', 0x1E, false }, { 'S', 0x1F, false }, { 'D', 0x20, false }, { 'F', 0x21, false }, { 'G', 0x22, false },
    { 'H', 0x23, false }, { 'J', 0x24, false }, { 'K', 0x25, false }, { 'L', 0x26, false },
    { VK_OEM_1, 0x27, false }, { VK_OEM_7, 0x28, false }, { VK_OEM_3, 0x29, false }, { VK_SHIFT, 0x2A, false },
    { VK_LSHIFT, 0x2A, false }, { VK_OEM_5, 0x2B, false }, { 'Z', 0x2C, false }, { 'X', 0x2D, false },
    { 'C', 0x2E, false }, { 'V', 0x2F, false }, { 'B', 0x30, false }, { 'N', 0x31, false }, { 'M', 0x32, false },
    { VK_OEM_COMMA, 0x33, false }, { VK_OEM_PERIOD, 0x34, false }, { VK_OEM_2, 0x35, false },
    { VK_RSHIFT, 0x36, false }, { VK_MULTIPLY, 0x37, false }, { VK_MENU, 0x38, false }, { VK_LMENU, 0x38, false },
    { VK_SPACE, 0x39, false }, { VK_CAPITAL, 0x3A, false }, { VK_F1, 0x3B, false }, { VK_F2, 0x3C, false },
    { VK_F3, 0x3D, false }, { VK_F4, 0x3E, false }, { VK_F5, 0x3F, false }, { VK_F6, 0x40, false },
    { VK_F7, 0x41, false }, { VK_F8, 0x42, false }, { VK_F9, 0x43, false }, { VK_F10, 0x44, false },
    { VK_NUMLOCK, 0x45, false }, { VK_SCROLL, 0x46, false }, { VK_NUMPAD7, 0x47, false }, { VK_NUMPAD8, 0x48, false },
    { VK_NUMPAD9, 0x49, false }, { VK_SUBTRACT, 0x4A, false }, { VK_NUMPAD4, 0x4B, false },
    { VK_NUMPAD5, 0x4C, false }, { VK_NUMPAD6, 0x4D, false }, { VK_ADD, 0x4E, false }, { VK_NUMPAD1, 0x4F, false },
    { VK_NUMPAD2, 0x50, false }, { VK_NUMPAD3, 0x51, false }, { VK_NUMPAD0, 0x52, false },
    { VK_DECIMAL, 0x53, false }, { VK_F11, 0x57, false }, { VK_F12, 0x58, false }, { VK_RCONTROL, 0x1D, true },
    { VK_RMENU, 0x38, true }, { VK_DIVIDE, 0x35, true }, { VK_HOME, 0x47, true }, { VK_UP, 0x48, true },
    { VK_PRIOR, 0x49, true }, { VK_LEFT, 0x4B, true }, { VK_RIGHT, 0x4D, true }, { VK_END, 0x4F, true },
    { VK_DOWN, 0x50, true }, { VK_NEXT, 0x51, true }, { VK_INSERT, 0x52, true }, { VK_DELETE, 0x53, true },
    { VK_LWIN, 0x5B, true }, { VK_RWIN, 0x5C, true }, { VK_APPS, 0x5D, true },
};

// Linear search that returns the first entry for the key, or null when the table lacks it.
// injectKey then keeps the caller's scan code, possibly 0, and sets no extended bit.
const KeyInfo* keyInfo(UINT key)
{
    for (const KeyInfo& info : keyTable) {
        if (info.key == key)
            return &info;
    }
    return nullptr;
}

// Folds a sided modifier into its generic key, e.g. VK_RSHIFT to VK_SHIFT. Every other key comes
// back unchanged, generic ones included. Injected key messages carry this form in wParam.
UINT genericKey(UINT key)
{
    switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return key;
    }
}

// The reverse direction, but only for the three generic keys, which it treats as the left side:
// VK_MENU becomes VK_LMENU. Sided and plain keys pass through, so VK_RMENU stays VK_RMENU.
UINT sidedKey(UINT key)
{
    switch (key) {
    case VK_SHIFT: return VK_LSHIFT;
    case VK_CONTROL: return VK_LCONTROL;
    case VK_MENU: return VK_LMENU;
    default: return key;
    }
}

// Bit 0x80 of a state byte means down and bit 0 is the toggle. Masking with 0xFF keeps any UINT
// inside the 256 entries.
bool isDown(const std::array<BYTE, 256>& keys, UINT key)
{
    return keys[key & 0xFF] & 0x80;
}

// Writes one press or release into both the generic and the sided entry. For a plain key these are
// the same index, and the second pass does not flip the toggle again because 0x80 is already set.
// Example from all zero: VK_LSHIFT down sets VK_SHIFT and VK_LSHIFT to 0x81, and VK_RSHIFT down
// sets VK_RSHIFT to 0x81. VK_LSHIFT up then clears 0x80 from VK_SHIFT and VK_LSHIFT, and the check
// below sees VK_RSHIFT down and restores VK_SHIFT to 0x81.
void updateKeys(std::array<BYTE, 256>& keys, UINT key, bool down)
{
    const UINT generic = genericKey(key);
    const UINT sided = sidedKey(key);
    for (const UINT k : { generic, sided }) {
        if (down && !(keys[k] & 0x80))
            keys[k] ^= 1; // the toggle flips on each press
        keys[k] = static_cast<BYTE>(down ? keys[k] | 0x80 : keys[k] & ~0x80);
    }
    // Only a sided modifier gets here. For VK_SHIFT itself generic equals key, and for a plain key
    // generic equals sided. So generic is always one of the three modifiers when the left and
    // right keys are chosen.
    if (generic != key && generic != sided) {
        // The generic key stays down while either side is down.
        const UINT left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        const UINT right = generic == VK_SHIFT ? VK_RSHIFT : generic == VK_CONTROL ? VK_RCONTROL : VK_RMENU;
        if (isDown(keys, left) || isDown(keys, right))
            keys[generic] |= 0x80;
    }
}

// Builds the MK_ flags of a mouse message's wParam from a key state. Only the three main buttons,
// Shift and Control are reported.
WPARAM mouseKeyState(const std::array<BYTE, 256>& keys)
{
    WPARAM state = 0;
    if (isDown(keys, VK_LBUTTON))
        state |= MK_LBUTTON;
    if (isDown(keys, VK_RBUTTON))
        state |= MK_RBUTTON;
    if (isDown(keys, VK_MBUTTON))
        state |= MK_MBUTTON;
    if (isDown(keys, VK_SHIFT))
        state |= MK_SHIFT;
    if (isDown(keys, VK_CONTROL))
        state |= MK_CONTROL;
    return state;
}

// Null when the handle names no window, the window has no queue, or its queue is no longer alive.
// Every caller then drops the event.
ThreadQueue* queueOfWindow(HWND window) REQUIRES(system().lock)
{
    Window* w = findWindow(window);
    return w && w->queue && w->queue->alive ? w->queue.get() : nullptr;
}

// Appends a raw event to the thread's input and calls arrive on the queue. Once 10000 events wait,
// further ones are discarded without notice, so a thread that never reads cannot make the list
// grow without bound.
void queueInput(ThreadQueue& queue, const InputEvent& event)
{
    constexpr std::size_t maxInput = 10000;
    if (queue.rawInput.size() >= maxInput)
        return;
    queue.rawInput.push_back(event);
    queue.arrive();
}

// Capture is stored per thread, but injected mouse input honours it across threads. The first
// queue in system().queues that holds a capture wins.
HWND globalCapture() REQUIRES(system().lock)
{
    for (const auto& queue : system().queues) {
        if (queue->input.capture)
            return queue->input.capture;
    }
    return nullptr;
}

// WM_KEYFIRST..WM_KEYLAST also spans WM_CHAR and WM_SYSCHAR. Injected characters therefore take
// the keyboard path and get their window at read time, as key strokes do.
bool isKeyboardMessage(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// Only presses start mouse activation and double-click detection; releases and moves do neither.
bool isButtonDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN
        || message == WM_XBUTTONDOWN;
}

// The non-client mouse messages follow the same order as the client ones. Subtracting this
// constant turns a client message into its non-client form, e.g. WM_LBUTTONDOWN into
// WM_NCLBUTTONDOWN.
constexpr UINT nonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

// Only mouse moves and left, right and middle button messages have non-client forms. Wheel and
// X-button messages stay client messages wherever they land.
bool hasNonClientForm(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

// Where a keyboard event goes when read: the focus, or without one the
// active window, which then gets the system-key forms.
HWND keyboardTarget(const ThreadQueue& queue, UINT& message) REQUIRES(system().lock)
{
    // The stored focus counts only while its window still exists; a destroyed focus falls through
    // to the active window.
    if (queue.input.focus && findWindow(queue.input.focus))
        return queue.input.focus;
    // With no usable focus, plain key messages are rewritten to their system forms in the caller's
    // variable, which routeKey and takeFirstAccepted both read back. WM_CHAR keeps its value.
    if (queue.input.active && findWindow(queue.input.active)) {
        if (message == WM_KEYDOWN)
            message = WM_SYSKEYDOWN;
        else if (message == WM_KEYUP)
            message = WM_SYSKEYUP;
        return queue.input.active;
    }
    // With neither window, routeKey still hands the message out, with a null window.
    return nullptr;
}

}

// Gives the character a US layout types for a key under a 256-byte state, or -1 for none; Ctrl+Alt
// always gives -1. For letters, Control gives the control code (Ctrl+C gives 3). Otherwise Shift
// and Caps Lock cancel each other, so Shift with Caps Lock on types 'a'. For digits, Control gives
// nothing and Shift indexes the string by digit, so Shift+'2' gives '@'.
int characterFor(UINT key, const std::array<BYTE, 256>& keys)
{
    const bool shift = isDown(keys, VK_SHIFT);
    const bool control = isDown(keys, VK_CONTROL);
    const bool alt = isDown(keys, VK_MENU);
    const bool capsLock = keys[VK_CAPITAL] & 1;
    if (control && alt)
        return -1;
    if (key >= 'A' && key <= 'Z') {
        if (control)
            return static_cast<int>(key - 'A' + 1);
        return static_cast<int>(shift != capsLock ? key : key - 'A' + 'a');
    }
    if (key >= '0' && key <= '9') {
        if (control)
            return -1;
        return shift ? ")!@#$%^&*("[key - '0'] : static_cast<int>(key);
    }
    // Keypad digits type their digit whatever Shift, Control or Num Lock say.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return static_cast<int>('0' + key - VK_NUMPAD0);
    // One row per remaining key, holding its plain, Shift and Control results; -1 in the Control
    // column means the key types nothing with Control held.
    struct Punctuation {
        UINT key;
        char plain;
        char shifted;
        int controlled;
    };
    constexpr Punctuation punctuation[] = {
        { VK_SPACE, ' ', ' ', ' ' }, { VK_OEM_1, ';', ':', -1 }, { VK_OEM_PLUS, '=', '+', -1 },
        { VK_OEM_COMMA, ',', '<', -1 }, { VK_OEM_MINUS, '-', '_', -1 }, { VK_OEM_PERIOD, '.', '>', -1 },
        { VK_OEM_2, '/', '?', -1 }, { VK_OEM_3, '`', '~', -1 }, { VK_OEM_4, '[', '{', 0x1B },
        { VK_OEM_5, '\\', '|', 0x1C }, { VK_OEM_6, ']', '}', 0x1D }, { VK_OEM_7, '\'', '"', -1 },
        { VK_MULTIPLY, '*', '*', -1 }, { VK_ADD, '+', '+', -1 }, { VK_SUBTRACT, '-', '-', -1 },
        { VK_DECIMAL, '.', '.', -1 }, { VK_DIVIDE, '/', '/', -1 }, { VK_BACK, 0x08, 0x08, 0x7F },
        { VK_TAB, 0x09, 0x09, -1 }, { VK_RETURN, 0x0D, 0x0D, 0x0A }, { VK_ESCAPE, 0x1B, 0x1B, 0x1B },
    };
    // Control takes precedence over Shift, so Ctrl+Shift+[ still gives 0x1B. Ctrl+Enter gives 0x0A
    // and Ctrl+Backspace gives 0x7F.
    for (const Punctuation& p : punctuation) {
        if (p.key == key)
            return control ? p.controlled : shift ? p.shifted : p.plain;
    }
    return -1;
}

// Reverse search for VkKeyScanA. It tries each key from 1 to 0xFE first with no modifiers, then
// with only Shift down, so an unshifted key wins. 'a' gives 'A' unshifted and 'A' gives 'A' with
// Shift. Control is never set in the trial state, so only the control codes typed plainly
// (Backspace, Tab, Enter, Escape) can be found.
bool keyForCharacter(char character, UINT& key, bool& shift)
{
    const auto c = static_cast<unsigned char>(character);
    std::array<BYTE, 256> keys {};
    for (const bool withShift : { false, true }) {
        keys[VK_SHIFT] = withShift ? 0x80 : 0;
        for (UINT candidate = 1; candidate < 0xFF; ++candidate) {
            // VK_CONTROL and the keypad block from VK_NUMPAD0 to VK_DIVIDE are skipped. '5'
            // therefore maps to the top-row key, and '*' to Shift+'8' rather than VK_MULTIPLY.
            if (candidate == VK_CONTROL || (candidate >= VK_NUMPAD0 && candidate <= VK_DIVIDE))
                continue;
            if (characterFor(candidate, keys) == c) {
                key = candidate;
                shift = withShift;
                return true;
            }
        }
    }
    return false;
}

// Takes a key stroke from a device or a test. It updates the system-wide async state at once, then
// builds the key message with the standard lParam layout and queues it for the thread of the
// foreground window. The async state changes even when no foreground thread takes the event.
void injectKey(UINT key, UINT scanCode, bool down)
{
    System& s = system();
    core::LockGuard guard(s.lock);
    // A caller's scan code of 0 is filled in from the table.
    const KeyInfo* info = keyInfo(key);
    if (scanCode == 0 && info)
        scanCode = info->scan;
    const UINT generic = genericKey(key);
    // wasDown is read from the generic entry before the update and becomes the previous-state bit,
    // so a second press without a release reads as an auto-repeat.
    const bool wasDown = isDown(s.asyncKeys, generic);
    const bool altBefore = isDown(s.asyncKeys, VK_MENU);
    updateKeys(s.asyncKeys, key, down);
    const bool alt = isDown(s.asyncKeys, VK_MENU);
    const bool control = isDown(s.asyncKeys, VK_CONTROL);
    UINT message;
    // A press is a system key when Alt is held without Control; alt is read after the update, so
    // the Alt press itself is already WM_SYSKEYDOWN. A release uses altBefore, because Alt may be
    // the key just released. F10 is a system key either way.
    if (down)
        message = (key == VK_F10 || (alt && !control)) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    else
        message = (key == VK_F10 || ((altBefore || generic == VK_MENU) && !control)) ? WM_SYSKEYUP : WM_KEYUP;
    // Repeat count 1 in bits 0–15 and the scan code in bits 16–23. Then come the extended (24),
    // context (29), previous-state (30) and transition (31) bits. A first press of a plain key
    // without Alt is just 1 | scan << 16, and its release adds bits 30 and 31.
    LPARAM lParam = 1 | static_cast<LPARAM>((scanCode & 0xFF) << 16);
    if (info && info->extended)
        lParam |= 1 << 24;
    // For a release the context bit follows altBefore, for the same reason as the message choice.
    if ((message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && (down ? alt : altBefore))
        lParam |= 1 << 29;
    if (wasDown || !down)
        lParam |= 1 << 30;
    if (!down)
        lParam |= static_cast<LPARAM>(1u << 31);
    ThreadQueue* queue = queueOfWindow(s.foreground);
    if (!queue)
        return;
    InputEvent event;
    // Only the low 32 bits of lParam are kept, as an unsigned value, so the transition bit does
    // not make it negative where LPARAM is wider. wParam is the generic key, and the window is
    // left null for keyboardTarget to pick at read time.
    event.message = MSG { nullptr, message, generic, static_cast<LPARAM>(static_cast<std::uint32_t>(lParam)),
        GetTickCount(), s.cursor };
    // event.key carries the sided key for the reader's key state, with a generic key recorded as
    // its left side (VK_SHIFT becomes VK_LSHIFT).
    event.key = sidedKey(key) == key ? key : sidedKey(key);
    queueInput(*queue, event);
}

// Queues a WM_CHAR with repeat count 1 straight into the foreground thread's input. No key state
// changes and no key messages come with it.
void injectCharacter(char character)
{
    System& s = system();
    core::LockGuard guard(s.lock);
    ThreadQueue* queue = queueOfWindow(s.foreground);
    if (!queue)
        return;
    InputEvent event;
    event.message = MSG { nullptr, WM_CHAR, static_cast<unsigned char>(character), 1, GetTickCount(), s.cursor };
    queueInput(*queue, event);
}

// Moves the cursor and updates the async button state before building wParam, so a press's MK_
// flags already include its own button. X-button messages leave the key state alone.
void injectMouse(UINT message, POINT point)
{
    System& s = system();
    core::LockGuard guard(s.lock);
    s.cursor = point;
    switch (message) {
    case WM_LBUTTONDOWN: updateKeys(s.asyncKeys, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: updateKeys(s.asyncKeys, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: updateKeys(s.asyncKeys, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: updateKeys(s.asyncKeys, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: updateKeys(s.asyncKeys, VK_MBUTTON, true); break;
    case WM_MBUTTONUP: updateKeys(s.asyncKeys, VK_MBUTTON, false); break;
    default: break;
    }
    // The target is any thread's capture, or else the window under the point. It is stored in the
    // event, and the event is dropped when that window has no live queue.
    HWND target = globalCapture();
    if (!target)
        target = windowUnderPoint(point);
    ThreadQueue* queue = target ? queueOfWindow(target) : nullptr;
    if (!queue)
        return;
    InputEvent event;
    event.message = MSG { nullptr, message, mouseKeyState(s.asyncKeys), 0, GetTickCount(), point };
    event.target = target;
    queueInput(*queue, event);
}

// Wheel input skips raw input and hit testing and goes straight to the posted messages. It goes to
// the focus of the foreground thread, or else its active window, without the 10000-event limit.
// wParam packs the key state low and the delta as a signed 16-bit value high, so -120 becomes
// 0xFF88. lParam holds screen coordinates.
void injectWheel(int delta, POINT point)
{
    System& s = system();
    core::LockGuard guard(s.lock);
    s.cursor = point;
    ThreadQueue* queue = queueOfWindow(s.foreground);
    if (!queue)
        return;
    HWND target = queue->input.focus && findWindow(queue->input.focus) ? queue->input.focus : queue->input.active;
    if (!target)
        return;
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(mouseKeyState(s.asyncKeys)), static_cast<WORD>(static_cast<SHORT>(delta)));
    queue->posted.push_back(MSG { target, WM_MOUSEWHEEL, wParam,
        MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)), GetTickCount(), point });
    queue->arrive();
}

namespace {

// An event taken out of the thread's input, and its place there, where it
// goes back when the reader only peeks.
struct TakenEvent {
    InputEvent event;
    // Index in rawInput at the moment of removal, used to put a peeked event back.
    std::size_t position { 0 };
};

// Lock held. Events for windows that are gone are dropped on the way.
void dropEventsOfGoneWindows(ThreadQueue& queue)
{
    // Keyboard events carry no target and are always kept. Mouse events whose stored window no
    // longer exists are removed before the search.
    queue.rawInput.erase(std::remove_if(queue.rawInput.begin(), queue.rawInput.end(),
                          [](const InputEvent& e) REQUIRES(system().lock) {
                              return !isKeyboardMessage(e.message.message) && !findWindow(e.target);
                          }),
        queue.rawInput.end());
}

// Lock held. Takes out the first event whose message the filter accepts,
// for the window it goes to now (a mouse event in either of its forms).
bool takeFirstAccepted(ThreadQueue& queue, HWND filter, UINT filterMin, UINT filterMax, TakenEvent& taken)
{
    // A mouse event's final form is known only after the hit test, so it may match the filter in
    // either its client or its non-client form. Keyboard events match in the form and window
    // keyboardTarget gives now. The event is removed even for a peek, and the saved position lets
    // it go back.
    const auto found
        = std::find_if(queue.rawInput.begin(), queue.rawInput.end(), [&](const InputEvent& e) REQUIRES(system().lock) {
              UINT m = e.message.message;
              if (isKeyboardMessage(m)) {
                  HWND target = keyboardTarget(queue, m);
                  return filterAccepts(target, m, filter, filterMin, filterMax);
              }
              return findWindow(e.target)
                  && (filterAccepts(e.target, m, filter, filterMin, filterMax)
                      || (hasNonClientForm(m)
                          && filterAccepts(e.target, m - nonClientOffset, filter, filterMin, filterMax)));
          });
    if (found == queue.rawInput.end())
        return false;
    taken.event = *found;
    taken.position = static_cast<std::size_t>(found - queue.rawInput.begin());
    queue.rawInput.erase(found);
    return true;
}

// Lock held. The keyboard path: the event goes to the focus of the moment
// it is read (keyboardTarget); reading it sets the thread's key state and
// whether Alt (or F10) went down alone, whose release opens the menu bar.
void routeKey(ThreadQueue& queue, const TakenEvent& taken, MSG& out, bool remove) REQUIRES(system().lock)
{
    const InputEvent& event = taken.event;
    UINT message = event.message.message;
    const HWND window = keyboardTarget(queue, message);
    out = event.message;
    out.hwnd = window;
    out.message = message;
    // A peek puts the event back in its old place and leaves the key state, the Alt flag and the
    // message time alone.
    if (!remove) {
        queue.rawInput.insert(queue.rawInput.begin() + static_cast<std::ptrdiff_t>(taken.position), event);
        return;
    }
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // Character messages leave the key state as it is. Others fall back to wParam when the event
    // has no sided key.
    if (message != WM_CHAR && message != WM_SYSCHAR)
        updateKeys(queue.input.keys, event.key ? event.key : static_cast<UINT>(event.message.wParam), down);
    // menuKeyAlone is set when Alt or F10 goes down for the first time (bit 30 clear) and survives
    // auto-repeats. Any other key press clears it, and so does a removed button press in
    // mouseMessage. Both Alt keys arrive as VK_MENU in wParam.
    if (down) {
        const WPARAM key = event.message.wParam;
        const bool repeat = event.message.lParam & (1 << 30);
        if (key == VK_MENU || key == VK_F10)
            queue.input.menuKeyAlone = queue.input.menuKeyAlone || !repeat;
        else
            queue.input.menuKeyAlone = false;
    }
    // Message time and position are recorded only for messages actually removed.
    queue.messageTime = out.time;
    queue.messagePos = out.pt;
}

// Where a mouse event lands: the window and the part of it hit.
struct MouseTarget {
    HWND window { nullptr };
    LRESULT hit { HTCLIENT };
    // True when the event's window holds the reading thread's capture; hit testing, activation and
    // WM_SETCURSOR are then skipped.
    bool captured { false };
};

// No lock held. Capture and hit testing: the window with the capture takes
// the event as HTCLIENT without being asked. Otherwise WM_NCHITTEST says
// which part was hit; HTTRANSPARENT passes the point to the window
// beneath, of the same thread, and a disabled window answers HTERROR
// without being asked.
MouseTarget hitTest(const InputEvent& event)
{
    MouseTarget target { event.target };
    const POINT point = event.message.pt;
    bool disabled;
    {
        // The lock is held only to read state and is released before any SendMessageA, so window
        // procedures run without it.
        core::LockGuard guard(system().lock);
        // Compared with the reading thread's own capture, not with the one globalCapture found
        // when the event was queued.
        target.captured = currentQueue().input.capture == target.window;
        const Window* w = findWindow(target.window);
        disabled = w && (w->style & WS_DISABLED);
    }
    if (target.captured)
        return target;
    std::vector<HWND> transparent;
    for (;;) {
        target.hit = disabled ? HTERROR
                              : SendMessageA(target.window, WM_NCHITTEST, 0,
                                  MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        if (target.hit != HTTRANSPARENT)
            return target;
        // On to the window beneath: a sibling lower in the z-order (the
        // buttons a group box frames) or else the parent.
        transparent.push_back(target.window);
        core::LockGuard guard(system().lock);
        // Each window that answered HTTRANSPARENT is added to the list, so the next search looks
        // past all of them.
        Window* beneath = findWindow(windowUnderPoint(point, transparent));
        // A window of another thread is not asked. The hit becomes HTNOWHERE and the target stays
        // the last window asked.
        if (!beneath || !ownedByCurrentThread(*beneath)) {
            target.hit = HTNOWHERE;
            return target;
        }
        target.window = beneath->handle;
        disabled = beneath->style & WS_DISABLED;
    }
}

// No lock held. A peeked mouse event goes back to its place.
void putBack(const TakenEvent& taken)
{
    core::LockGuard guard(system().lock);
    auto& input = currentQueue().rawInput;
    // Other calls may have changed the input while the lock was free. The saved position is
    // clamped to the current size, and a position past the end appends.
    input.insert(input.begin() + static_cast<std::ptrdiff_t>(std::min(taken.position, input.size())), taken.event);
}

// No lock held. Mouse activation: a button press on a window of an inactive
// top-level window sends WM_MOUSEACTIVATE; its answer activates the
// top-level window (WA_CLICKACTIVE) and may eat the click (true).
bool mouseActivate(const MouseTarget& target, UINT message)
{
    // No activation for releases, moves, captured clicks, or disabled windows (HTERROR).
    if (!isButtonDown(message) || target.captured || target.hit == HTERROR)
        return false;
    const HWND top = GetAncestor(target.window, GA_ROOT);
    // A press inside the already active top-level window sends nothing.
    if (!top || top == GetActiveWindow())
        return false;
    const LRESULT answer = SendMessageA(target.window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
        MAKELPARAM(static_cast<WORD>(target.hit), static_cast<WORD>(message)));
    // MA_NOACTIVATE and MA_NOACTIVATEANDEAT leave activation as it is. An eaten click is skipped
    // by takeInput.
    if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
        activateWindow(top, WA_CLICKACTIVE, true);
    return answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
}

// No lock held. WM_SETCURSOR goes to the window before the mouse message
// itself, unless the window has the capture.
void setCursorMessage(const MouseTarget& target, UINT message)
{
    // Both wParam and the receiver are the hit window; lParam packs the hit code low and the mouse
    // message high.
    if (!target.captured)
        SendMessageA(target.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(target.window),
            MAKELPARAM(static_cast<WORD>(target.hit), static_cast<WORD>(message)));
}

// Lock held. Double-click detection, on reading a button press: a second
// press of the same button on the same window, soon and near enough after
// the first, is a double click where the window takes them (a class with
// CS_DBLCLKS, or the non-client area); a third press starts over.
bool detectDoubleClick(ThreadQueue& queue, HWND window, const Window& w, const InputEvent& event, UINT message,
    bool client)
{
    const POINT point = event.message.pt;
    const int dx = std::abs(point.x - queue.input.lastDownPoint.x);
    const int dy = std::abs(point.y - queue.input.lastDownPoint.y);
    // With the fixed 500 ms, a left press at time 1000 and another at 1300 on the same window,
    // within half the double-click rectangle, make a double click. A third press at 1450 is then a
    // new first press, because lastWasDoubleClick is set.
    const bool twice = queue.input.lastDownMessage == message && queue.input.lastDownWindow == window
        && event.message.time - queue.input.lastDownTime <= GetDoubleClickTime()
        && dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 && dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2
        && !queue.input.lastWasDoubleClick;
    // Non-client presses always qualify; client presses qualify only when the class has
    // CS_DBLCLKS. The press is recorded either way, so it can open the next pair.
    const bool classWants = !client || (w.windowClass->style & CS_DBLCLKS);
    queue.input.lastWasDoubleClick = twice && classWants;
    queue.input.lastDownMessage = message;
    queue.input.lastDownWindow = window;
    queue.input.lastDownTime = event.message.time;
    queue.input.lastDownPoint = point;
    return queue.input.lastWasDoubleClick;
}

// Taken means out is filled. Nothing means a peek found the event unacceptable. Again means the
// event is used up or its window is gone, and takeInput reads the next one.
enum class Reading { Taken, Nothing, Again };

// No lock held. The client or non-client mouse message that the window
// receives: the client form with client coordinates and the key state, or
// the non-client form with screen coordinates and the part hit.
Reading mouseMessage(const TakenEvent& taken, const MouseTarget& target, HWND filter, UINT filterMin, UINT filterMax,
    bool remove, MSG& out)
{
    const InputEvent& event = taken.event;
    const UINT message = event.message.message;
    const POINT point = event.message.pt;
    core::LockGuard guard(system().lock);
    ThreadQueue& queue = currentQueue();
    Window* w = findWindow(target.window);
    // The window was destroyed during the hit-test or activation sends; the event is dropped.
    if (!w)
        return Reading::Again;
    // The client form is used when the client area was hit or the message has no non-client form,
    // e.g. an X-button press on a caption.
    const bool client = target.hit == HTCLIENT || !hasNonClientForm(message);
    UINT final = client ? message : message - nonClientOffset;
    const WPARAM wParam = client ? event.message.wParam : static_cast<WPARAM>(target.hit);
    const POINT origin = client ? clientOrigin(w) : POINT {};
    // Client messages get coordinates relative to clientOrigin, and non-client ones keep screen
    // coordinates. Each is packed as a WORD, so x = -5 is stored as 0xFFFB.
    const LPARAM lParam = MAKELPARAM(static_cast<WORD>(point.x - origin.x), static_cast<WORD>(point.y - origin.y));
    // Only a removed press counts toward double clicks. The added distance turns a press into its
    // double-click message in both the client and non-client families.
    if (remove && isButtonDown(message)) {
        queue.input.menuKeyAlone = false;
        if (detectDoubleClick(queue, target.window, *w, event, message, client))
            final += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    // The filter sees the final message. A removed event that fails it is already consumed, so
    // reading continues with Again; a peek reports Nothing.
    if (!filterAccepts(target.window, final, filter, filterMin, filterMax))
        return remove ? Reading::Again : Reading::Nothing;
    out = MSG { target.window, final, wParam, lParam, event.message.time, point };
    if (remove) {
        queue.messageTime = out.time;
        queue.messagePos = point;
        // The buttons' state as of this message.
        updateKeys(queue.input.keys, VK_LBUTTON, event.message.wParam & MK_LBUTTON);
        updateKeys(queue.input.keys, VK_RBUTTON, event.message.wParam & MK_RBUTTON);
        updateKeys(queue.input.keys, VK_MBUTTON, event.message.wParam & MK_MBUTTON);
    }
    return Reading::Taken;
}

}

// Input is queued, when it happens, for the thread of the window under the
// point (or with the capture; keyboard input for the foreground thread),
// and routed here when that thread reads it, in the platform's steps.
bool takeInput(MSG& out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    // Each pass takes one event. Keyboard events are routed entirely under the lock. For a mouse
    // event the lock is dropped for the hit test. A peek then puts the event back without sending
    // WM_MOUSEACTIVATE or WM_SETCURSOR. A removal sends both, and skips the event if the click was
    // eaten, the window was disabled, or the window was destroyed by those sends.
    for (;;) {
        TakenEvent taken;
        {
            core::LockGuard guard(system().lock);
            ThreadQueue& queue = currentQueue();
            dropEventsOfGoneWindows(queue);
            // Nothing matches the filter: no message for the caller.
            if (!takeFirstAccepted(queue, filter, filterMin, filterMax, taken))
                return false;
            if (isKeyboardMessage(taken.event.message.message)) {
                routeKey(queue, taken, out, remove);
                return true;
            }
        }
        // A mouse event: hit test, activation and cursor, outside the lock.
        const MouseTarget target = hitTest(taken.event);
        const UINT message = taken.event.message.message;
        if (!remove) {
            putBack(taken);
        } else {
            const bool eaten = mouseActivate(target, message);
            setCursorMessage(target, message);
            if (eaten || target.hit == HTERROR || !IsWindow(target.window))
                continue;
        }
        const Reading reading = mouseMessage(taken, target, filter, filterMin, filterMax, remove, out);
        // Again loops to the next event; otherwise the reading is final.
        if (reading != Reading::Again)
            return reading == Reading::Taken;
    }
}

}

using namespace winapi::user;

extern "C" {

// Looks up the character in the reading thread's key state, as routeKey left it on removal.
// WM_KEYDOWN posts WM_CHAR and WM_SYSKEYDOWN posts WM_SYSCHAR, to the same window with the same
// lParam. Returns TRUE for any key message, even one that types nothing, and FALSE for null or
// other messages.
BOOL WINAPI TranslateMessage(const MSG* message)
{
    if (!message)
        return FALSE;
    switch (message->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        int character;
        {
            core::LockGuard guard(system().lock);
            character = characterFor(static_cast<UINT>(message->wParam), currentQueue().input.keys);
        }
        if (character >= 0)
            PostMessageA(message->hwnd, message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                static_cast<WPARAM>(character), message->lParam);
        return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: return TRUE;
    default: return FALSE;
    }
}

// The thread's state as of its last removed message. A byte of 0x81 gives 0xFF81, a negative SHORT
// with the toggle bit, and 0x01 gives 1. The key is cut to its low byte.
SHORT WINAPI GetKeyState(int virtualKey)
{
    core::LockGuard guard(system().lock);
    const BYTE state = currentQueue().input.keys[static_cast<BYTE>(virtualKey)];
    return static_cast<SHORT>(((state & 0x80) ? 0xFF80 : 0) | (state & 1));
}

// Reflects injection at once, ahead of what the thread has read, and reports only the down bit.
SHORT WINAPI GetAsyncKeyState(int virtualKey)
{
    core::LockGuard guard(system().lock);
    return static_cast<SHORT>((system().asyncKeys[static_cast<BYTE>(virtualKey)] & 0x80) ? 0x8000 : 0);
}

// Copies exactly 256 bytes, so the caller's buffer must hold that many.
BOOL WINAPI GetKeyboardState(LPBYTE state)
{
    if (!state) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    core::LockGuard guard(system().lock);
    const auto& keys = currentQueue().input.keys;
    std::copy(keys.begin(), keys.end(), state);
    return TRUE;
}

// Reads 256 bytes and replaces the thread's whole state, toggles included; GetKeyState and
// TranslateMessage then use it.
BOOL WINAPI SetKeyboardState(LPBYTE state)
{
    if (!state) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    core::LockGuard guard(system().lock);
    auto& keys = currentQueue().input.keys;
    std::copy(state, state + keys.size(), keys.begin());
    return TRUE;
}

// VK_TO_VSC returns the first table entry's scan, so a right modifier gives the same scan as the
// left one and the extended flag is not reported.
UINT WINAPI MapVirtualKeyA(UINT code, UINT mapType)
{
    switch (mapType) {
    case MAPVK_VK_TO_VSC: {
        const KeyInfo* info = keyInfo(code);
        return info ? info->scan : 0;
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX:
        // Only non-extended entries match, so a scan code never maps to an arrow or navigation
        // key. Plain VSC_TO_VK folds the result with genericKey.
        for (const KeyInfo& info : keyTable) {
            if (info.scan == code && !info.extended)
                return mapType == MAPVK_VSC_TO_VK ? genericKey(info.key) : info.key;
        }
        return 0;
    // Uses an all-zero state. Letters return their own uppercase code, VK_OEM_2 gives '/', and a
    // key that types nothing, such as VK_F1, gives 0.
    case MAPVK_VK_TO_CHAR: {
        const std::array<BYTE, 256> keys {};
        const int character = characterFor(code, keys);
        if (code >= 'A' && code <= 'Z')
            return code;
        return character < 0 ? 0 : static_cast<UINT>(character);
    }
    default: return 0;
    }
}

// Low byte is the key and 0x100 adds Shift, so '?' gives VK_OEM_2 | 0x100 and -1 means no key.
SHORT WINAPI VkKeyScanA(CHAR character)
{
    UINT key = 0;
    bool shift = false;
    if (keyForCharacter(character, key, shift))
        return static_cast<SHORT>(key | (shift ? 0x100 : 0));
    const auto c = static_cast<unsigned char>(character);
    // Control codes not found above map to their letter with the Control flag 0x200, so 0x03 gives
    // 'C' | 0x200. 0x08 is found first as VK_BACK and never reaches here.
    if (c >= 1 && c <= 26)
        return static_cast<SHORT>(('A' + c - 1) | 0x200);
    return -1;
}

HWND WINAPI SetCapture(HWND window)
{
    HWND previous;
    {
        // The capture changes only when LockedWindow yields a window for this thread; otherwise
        // the result is null and nothing changes.
        const LockedWindow w(window, Reach::OwnThread);
        if (!w)
            return nullptr;
        ThreadQueue& queue = currentQueue();
        previous = queue.input.capture;
        // Setting the same window again sends no message.
        if (previous == window)
            return previous;
        queue.input.capture = window;
    }
    // The previous holder is told after the block ends, with the new holder in lParam.
    if (previous && IsWindow(previous))
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

// Always TRUE, even when there was no capture; a previous holder still alive gets
// WM_CAPTURECHANGED with lParam 0.
BOOL WINAPI ReleaseCapture(void)
{
    HWND previous;
    {
        core::LockGuard guard(system().lock);
        ThreadQueue& queue = currentQueue();
        previous = queue.input.capture;
        queue.input.capture = nullptr;
    }
    if (previous && IsWindow(previous))
        SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture(void)
{
    core::LockGuard guard(system().lock);
    return currentQueue().input.capture;
}

// The last point set by injectMouse, injectWheel or SetCursorPos.
BOOL WINAPI GetCursorPos(LPPOINT point)
{
    if (!point) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    core::LockGuard guard(system().lock);
    *point = system().cursor;
    return TRUE;
}

// Clamps to the screen and goes through injectMouse, so a WM_MOUSEMOVE is queued for the capture
// or the window under the point. (-10, 50) becomes (0, 50).
BOOL WINAPI SetCursorPos(int x, int y)
{
    const int right = GetSystemMetrics(SM_CXSCREEN) - 1;
    const int bottom = GetSystemMetrics(SM_CYSCREEN) - 1;
    injectMouse(WM_MOUSEMOVE, { std::clamp(x, 0, right), std::clamp(y, 0, bottom) });
    return TRUE;
}

// Fixed at 500 ms; detectDoubleClick compares press times against it.
UINT WINAPI GetDoubleClickTime(void)
{
    return 500;
}

// Only counts calls in system().beeps; the sound type is ignored.
BOOL WINAPI MessageBeep(UINT)
{
    core::LockGuard guard(system().lock);
    ++system().beeps;
    return TRUE;
}

}
