// MessageBoxA: a modal dialog that the layer builds from a template in
// memory (icon, text, the buttons of the MB_ type, the default button of
// MB_DEFBUTTONn) and runs in its own modal loop with its owner disabled.
// Escape and the close box answer IDCANCEL when the box has a Cancel
// button, IDOK when OK is its only button, and do nothing otherwise. The
// host's message box handler sees each box once it is up.
#include "core/Faults.h"
#include "core/Locks.h"
#include "gdi/FontEngine.h"
#include "user/Dialogs.h"
#include "user/State.h"

#include <winapi/host.h>

#include <cstring>

namespace winapi::user {
namespace {

// A ranked mutex guarding the host's message box handler, made on first use so it exists before
// any box or setter needs it.
core::Mutex& handlerLock()
{
    static core::Mutex lock { core::LockRank::MessageBoxes };
    return lock;
}

// Only touched with handlerLock held: setMessageBoxHandler replaces it and messageBoxHandler reads
// it.
host::MessageBoxHandler& storedHandler() REQUIRES(handlerLock())
{
    static host::MessageBoxHandler handler;
    return handler;
}

// Returns the handler by value, so the caller holds its own copy and can call it after the lock is
// released, even while another thread replaces the stored one.
host::MessageBoxHandler messageBoxHandler()
{
    core::LockGuard guard(handlerLock());
    return storedHandler();
}

// One push button: the command id it ends the box with, and its label, where & marks the mnemonic
// letter.
struct Button {
    int id;
    const char* text;
};

// Order here is the left-to-right order of the row and the index MB_DEFBUTTONn counts in; MB_OK
// and any unknown type fall to the single OK button, so the list is never empty.
std::vector<Button> buttonsFor(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return { { IDOK, "OK" }, { IDCANCEL, "Cancel" } };
    case MB_ABORTRETRYIGNORE: return { { IDABORT, "&Abort" }, { IDRETRY, "&Retry" }, { IDIGNORE, "&Ignore" } };
    case MB_YESNOCANCEL: return { { IDYES, "&Yes" }, { IDNO, "&No" }, { IDCANCEL, "Cancel" } };
    case MB_YESNO: return { { IDYES, "&Yes" }, { IDNO, "&No" } };
    case MB_RETRYCANCEL: return { { IDRETRY, "&Retry" }, { IDCANCEL, "Cancel" } };
    case MB_CANCELTRYCONTINUE:
        return { { IDCANCEL, "Cancel" }, { IDTRYAGAIN, "&Try Again" }, { IDCONTINUE, "&Continue" } };
    default: return { { IDOK, "OK" } };
    }
}

// A null result means the box gets no icon control and no icon column in its layout.
LPCSTR iconFor(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// Lives on MessageBoxA's stack for the whole modal loop; the dialog procedure reaches it through
// DWLP_USER.
struct BoxState {
    UINT type { 0 };
    std::vector<Button> buttons;
    int defaultIndex { 0 };
    bool hasButton(int id) const
    {
        return std::any_of(buttons.begin(), buttons.end(), [id](const Button& b) { return b.id == id; });
    }
};

// Control ids for the icon and the text, kept apart from the ID* values the buttons use.
constexpr WORD iconId = 20;
constexpr WORD textId = 0xFFFF;

INT_PTR CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // Stored first so later WM_COMMAND messages can find the state; any WM_COMMAND before this
        // sees null and is ignored.
        SetWindowLongPtrA(box, DWLP_USER, lParam);
        const auto* state = reinterpret_cast<const BoxState*>(lParam);
        if (LPCSTR icon = iconFor(state->type))
            SendDlgItemMessageA(box, iconId, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, icon)), 0);
        // defaultIndex was clamped to the button count in MessageBoxA, so this index is always in
        // range.
        const int defaultId = state->buttons[static_cast<std::size_t>(state->defaultIndex)].id;
        SendMessageA(box, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
        dialogSetFocus(box, GetDlgItem(box, defaultId));
        // FALSE because focus was set above; returning TRUE would let the dialog manager move
        // focus elsewhere.
        return FALSE;
    }
    case WM_COMMAND: {
        const auto* state = reinterpret_cast<const BoxState*>(GetWindowLongPtrA(box, DWLP_USER));
        if (!state)
            return FALSE;
        const int id = LOWORD(wParam);
        // Escape and the close box arrive as IDCANCEL. Without a Cancel button, an OK-only box
        // ends with IDOK and any other box ignores it: MB_YESNO stays open.
        if (id == IDCANCEL && !state->hasButton(IDCANCEL)) {
            if (state->buttons.size() == 1 && state->buttons.front().id == IDOK)
                EndDialog(box, IDOK);
        } else if (id != IDHELP && state->hasButton(id)) {
            EndDialog(box, id);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

// Pixels to dialog units, rounded up: 32 pixels at base 6 and scale 4 gives (128 + 5) / 6 = 22.
int toUnits(int pixels, int base, int scale)
{
    return (pixels * scale + base - 1) / base;
}

// The box's frame: a captioned modal popup in the 8-point dialog font,
// centred, above other windows for MB_SYSTEMMODAL and MB_TOPMOST.
resources::DialogTemplate boxFrame(const std::string& caption, UINT type)
{
    resources::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK | DS_CENTER;
    // MB_SYSTEMMODAL and MB_TOPMOST both keep the box above other windows.
    if (type & (MB_SYSTEMMODAL | MB_TOPMOST))
        t.exStyle |= WS_EX_TOPMOST;
    t.title = caption;
    t.hasFont = true;
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    return t;
}

// The text measured in the box's font, with the font's base units, to
// size the box in dialog units.
struct TextExtent {
    // Fallback base units and line height, kept when the font cannot be created or measured.
    int baseX { 6 };
    int baseY { 13 };
    int lineHeight { 13 };
    int width { 0 };
    int lines { 0 };
};

TextExtent measureText(const std::string& text, const resources::DialogTemplate& t)
{
    LOGFONTA description {};
    // A negative height asks for the character height, not the cell height, of the point size at
    // 96 pixels per inch.
    description.lfHeight = -mulDiv(t.pointSize, 96, 72);
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    // The struct was zeroed, so copying at most LF_FACESIZE - 1 bytes leaves the name terminated.
    std::strncpy(description.lfFaceName, t.faceName.c_str(), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&description);
    gdi::FontMeasures measures;
    TextExtent extent;
    if (font && gdi::fontMeasures(font, measures)) {
        // Rounded average letter width: if the 52 letters measure 312 pixels, 312 / 26 = 12 and
        // (12 + 1) / 2 = 6. The floor of 1 keeps toUnits from dividing by zero.
        extent.baseX
            = std::max(1, (gdi::textWidth(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2);
        extent.baseY = std::max(1, measures.height);
        extent.lineHeight = measures.height;
    }
    std::size_t start = 0;
    // The <= makes empty text count as one line and a trailing newline add an empty line; after
    // the last piece, start becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Drops the \r of CRLF line ends so it adds no width.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        extent.width
            = std::max(extent.width, font ? gdi::textWidth(font, line) : static_cast<int>(line.size()) * extent.baseX);
        ++extent.lines;
        start = end + 1;
    }
    if (font)
        DeleteObject(font);
    return extent;
}

// Where the parts of the box go, in dialog units: the icon and the text
// side by side, the row of buttons centred below them.
struct BoxLayout {
    // All in dialog units.
    static constexpr int margin = 7;
    static constexpr int buttonWidth = 50;
    static constexpr int buttonHeight = 14;
    static constexpr int buttonGap = 6;
    bool icon { false };
    int iconWidth { 0 };
    int iconHeight { 0 };
    int textLeft { 0 };
    int textWidth { 0 };
    int textHeight { 0 };
    int contentHeight { 0 };
    int buttonsWidth { 0 };
    int buttonTop { 0 };
    int clientWidth { 0 };
};

BoxLayout layoutBox(const TextExtent& extent, bool icon, int buttons)
{
    BoxLayout l;
    l.icon = icon;
    // Horizontal sizes convert with scale 4 and baseX, vertical ones with scale 8 and baseY.
    l.iconWidth = icon ? toUnits(GetSystemMetrics(SM_CXICON), extent.baseX, 4) : 0;
    l.iconHeight = icon ? toUnits(GetSystemMetrics(SM_CYICON), extent.baseY, 8) : 0;
    l.textWidth = toUnits(extent.width, extent.baseX, 4) + 2;
    l.textHeight = toUnits(extent.lines * extent.lineHeight, extent.baseY, 8);
    l.contentHeight = std::max(l.iconHeight, l.textHeight);
    // Two buttons need 2 * 50 + 6 = 106 units; the count is at least 1 because buttonsFor never
    // returns an empty list.
    l.buttonsWidth = buttons * BoxLayout::buttonWidth + (buttons - 1) * BoxLayout::buttonGap;
    l.textLeft = BoxLayout::margin + (icon ? l.iconWidth + BoxLayout::margin : 0);
    // The wider of the icon-and-text row and the button row, each with margins: two buttons alone
    // need 106 + 14 = 120.
    l.clientWidth = std::max(l.textLeft + l.textWidth + BoxLayout::margin, l.buttonsWidth + 2 * BoxLayout::margin);
    // A 10-unit gap separates the buttons from the taller of icon and text.
    l.buttonTop = BoxLayout::margin + l.contentHeight + 10;
    return l;
}

void addIcon(resources::DialogTemplate& t, const BoxLayout& l)
{
    resources::DialogItemTemplate item;
    item.style = WS_CHILD | WS_VISIBLE | SS_ICON;
    item.x = BoxLayout::margin;
    item.y = BoxLayout::margin;
    item.cx = static_cast<short>(l.iconWidth);
    item.cy = static_cast<short>(l.iconHeight);
    item.id = iconId;
    item.windowClass.name = "STATIC";
    t.items.push_back(item);
}

// The text, centred beside the icon, with its ampersands as they are.
void addText(resources::DialogTemplate& t, const BoxLayout& l, const std::string& text)
{
    resources::DialogItemTemplate label;
    label.style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX;
    label.x = static_cast<short>(l.textLeft);
    // Centres the text vertically against the icon when the icon is taller.
    label.y = static_cast<short>(BoxLayout::margin + (l.contentHeight - l.textHeight) / 2);
    // Clamped because template coordinates are shorts; a very long line could exceed them.
    label.cx = static_cast<short>(std::min(l.textWidth, 0x7FFF));
    label.cy = static_cast<short>(std::min(l.textHeight, 0x7FFF));
    label.id = textId;
    label.windowClass.name = "STATIC";
    label.title.name = text;
    t.items.push_back(label);
}

// The buttons in a row, one group of tab stops, the default one of
// MB_DEFBUTTONn marked.
void addButtons(resources::DialogTemplate& t, const BoxLayout& l, const BoxState& state)
{
    const int count = static_cast<int>(state.buttons.size());
    // Left edge that centres the row within the client width.
    int x = (l.clientWidth - l.buttonsWidth) / 2;
    for (int i = 0; i < count; ++i) {
        const Button& b = state.buttons[static_cast<std::size_t>(i)];
        resources::DialogItemTemplate button;
        // WS_GROUP on the first button starts the buttons' own tab group, apart from the text
        // control's group.
        button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0)
            | (i == state.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        button.x = static_cast<short>(x);
        button.y = static_cast<short>(l.buttonTop);
        button.cx = BoxLayout::buttonWidth;
        button.cy = BoxLayout::buttonHeight;
        // The id doubles as the value EndDialog returns from the box.
        button.id = static_cast<DWORD>(b.id);
        button.windowClass.name = "BUTTON";
        button.title.name = b.text;
        t.items.push_back(button);
        x += BoxLayout::buttonWidth + BoxLayout::buttonGap;
    }
}

// The box's template, sized to its text: the frame, the icon of the MB_ICON
// type, the text, the buttons.
resources::DialogTemplate boxTemplate(const std::string& text, const std::string& caption, UINT type,
    const BoxState& state)
{
    resources::DialogTemplate t = boxFrame(caption, type);
    const BoxLayout l = layoutBox(measureText(text, t), iconFor(type) != nullptr,
        static_cast<int>(state.buttons.size()));
    t.cx = static_cast<short>(std::min(l.clientWidth, 0x7FFF));
    t.cy = static_cast<short>(std::min(l.buttonTop + BoxLayout::buttonHeight + BoxLayout::margin, 0x7FFF));
    if (l.icon)
        addIcon(t, l);
    addText(t, l, text);
    addButtons(t, l, state);
    return t;
}

}

}

using namespace winapi::user;

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // A failure injected for MessageBoxA returns 0 before any window is touched.
    if (winapi::injectedFailure("MessageBoxA"))
        return 0;
    // A null owner is allowed; a non-null one must name a live window.
    if (owner && !checkWindow(owner))
        return 0;
    BoxState state;
    state.type = type;
    state.buttons = buttonsFor(type);
    // Help goes last, so it is the default only when MB_DEFBUTTONn points at its place.
    if (type & MB_HELP)
        state.buttons.push_back({ IDHELP, "Help" });
    // MB_YESNO | MB_DEFBUTTON3 gives (0x200 >> 8) = 2, clamped to index 1, so No is the default.
    state.defaultIndex = std::min(static_cast<int>((type & MB_DEFMASK) >> 8), static_cast<int>(state.buttons.size()) - 1);
    const std::string shownText = text ? text : "";
    // A null caption shows "Error"; a null text shows an empty box.
    const std::string shownCaption = caption ? caption : "Error";

    const HWND boxOwner = modalOwnerFor(owner);
    // A task-modal box without an owner holds off every window of the thread.
    std::vector<HWND> disabled;
    if ((type & MB_TASKMODAL) && !boxOwner) {
        // Only enabled, visible windows are collected, so the loop after the box re-enables just
        // the windows this call turned off.
        EnumThreadWindows(GetCurrentThreadId(), [](HWND window, LPARAM list) {
            if (IsWindowEnabled(window) && IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        }, reinterpret_cast<LPARAM>(&disabled));
        for (HWND window : disabled)
            EnableWindow(window, FALSE);
    }

    const winapi::resources::DialogTemplate t = boxTemplate(shownText, shownCaption, type, state);
    // The state's address reaches WM_INITDIALOG as lParam; it stays valid because state outlives
    // the modal loop.
    HWND box = createDialog(t, nullptr, boxOwner, boxProcedure, reinterpret_cast<LPARAM>(&state), true);
    // Stays 0 when the dialog cannot be created.
    int result = 0;
    if (box) {
        if (type & (MB_SETFOREGROUND | MB_SYSTEMMODAL))
            SetForegroundWindow(box);
        result = static_cast<int>(runModalDialog(box, boxOwner, MSGF_MESSAGEBOX, [&] {
            // The handler is copied under the lock and called without it.
            const winapi::host::MessageBoxHandler handler = messageBoxHandler();
            if (!handler)
                return;
            const int answer = handler(winapi::host::MessageBoxInfo { box, boxOwner, shownText, shownCaption, type });
            // An answer of 0 or one with no matching button is ignored; IsWindow guards against
            // the handler having already closed the box.
            if (answer != 0 && state.hasButton(answer) && IsWindow(box))
                EndDialog(box, answer);
        }));
    }
    // Runs whether or not the box was created, so no window stays disabled.
    for (HWND window : disabled)
        EnableWindow(window, TRUE);
    return result;
}

void winapi::host::setMessageBoxHandler(MessageBoxHandler handler)
{
    // Takes the same lock as messageBoxHandler, so a box never sees a half-replaced handler; an
    // empty handler turns the hook off.
    core::LockGuard guard(user::handlerLock());
    user::storedHandler() = std::move(handler);
}
