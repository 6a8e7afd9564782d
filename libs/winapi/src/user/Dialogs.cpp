// Dialogs from templates: the dialog window with its font, base units and
// items, WM_INITDIALOG and its focus rule; modeless and modal creation with
// the modal loop; EndDialog; DefDlgProcA; dialog values of items; the
// conversion of dialog units. createDialog builds a dialog step by step.
#include "core/Faults.h"
#include "gdi/FontEngine.h"
#include "user/Dialogs.h"
#include "user/State.h"

#include <cstdio>
#include <cstring>

namespace winapi::user {
namespace {

constexpr int screenDpi = 96;

// The letters' total width over 26 is twice the average letter width, so adding one and halving
// gives the rounded average: letters measuring 364 pixels give 364 / 26 = 14, then (14 + 1) / 2 =
// 7. The y unit is the font's height. Any failure, or no font, yields {0, 0}, which callers take
// as "measure elsewhere".
POINT baseUnitsOf(HFONT font)
{
    gdi::FontMeasures measures;
    if (font && gdi::fontMeasures(font, measures)) {
        const int letters = gdi::textWidth(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        return { (letters / 26 + 1) / 2, measures.height };
    }
    return { 0, 0 };
}

POINT systemBaseUnits()
{
    // Measured once, on the first call, and kept for every later call; when the system font gives
    // no usable measure, 8 by 16 pixels stands in.
    static const POINT units = [] {
        const POINT measured = baseUnitsOf(gdi::systemFont());
        return measured.x > 0 && measured.y > 0 ? measured : POINT { 8, 16 };
    }();
    return units;
}

// A resource name as the ANSI calls take it: a number or a zero-terminated text.
struct NameArgument {
    explicit NameArgument(const resources::NameOrId& name)
        : text(name.name)
        , id(name.id)
    {
    }
    // A text wins over a number; with neither, the result is null. The pointer points into this
    // object's own string, so the object must outlive every use of what get returns.
    LPCSTR get() const { return text.empty() ? (id ? MAKEINTRESOURCEA(id) : nullptr) : text.c_str(); }
    std::string text;
    WORD id;
};

// A title given as a resource number reaches the control as 0xFF and the number.
std::string titleArgument(const resources::NameOrId& title)
{
    // The id goes low byte first: id 0x0102 gives the bytes 0xFF, 0x02, 0x01.
    if (title.isId())
        return std::string { '\xFF', static_cast<char>(title.id & 0xFF), static_cast<char>(title.id >> 8) };
    return title.name;
}

DialogState* dialogOf(Window* w)
{
    // Null for a null window and for a window that is not a dialog, so each caller can test one
    // pointer.
    return w ? w->dialog.get() : nullptr;
}

bool specialResult(UINT message)
{
    // The messages whose answer is the dialog procedure's return value itself.
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM
        || message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_QUERYDRAGICON
        || message == WM_INITDIALOG;
}

HWND firstTabItem(HWND dialog)
{
    return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

void saveFocus(HWND dialog)
{
    HWND focus = GetFocus();
    // Only a focus inside this dialog is remembered; a focus elsewhere leaves the saved control as
    // it was.
    if (!focus || !IsChild(dialog, focus))
        return;
    core::LockGuard guard(system().lock);
    if (DialogState* state = dialogOf(findWindow(dialog)))
        state->savedFocus = focus;
}

void restoreFocus(HWND dialog)
{
    HWND target = nullptr;
    {
        // The saved control is read under the lock, and the lock is gone before the calls below,
        // which send messages to the controls.
        core::LockGuard guard(system().lock);
        if (DialogState* state = dialogOf(findWindow(dialog)))
            target = state->savedFocus;
    }
    // A saved control that has since been destroyed, disabled or hidden is passed over for the
    // first tab stop; with no tab stop either, the dialog itself takes the focus.
    if (!target || !IsChild(dialog, target) || !IsWindowEnabled(target) || !IsWindowVisible(target))
        target = firstTabItem(dialog);
    if (target)
        dialogSetFocus(dialog, target);
    else
        SetFocus(dialog);
}

void setDefaultId(HWND dialog, WORD id)
{
    WORD previous;
    {
        // The new id is stored even when the button styles are left alone below, so a later
        // DM_GETDEFID already reports it.
        core::LockGuard guard(system().lock);
        DialogState* state = dialogOf(findWindow(dialog));
        if (!state)
            return;
        previous = state->defaultId;
        state->defaultId = id;
    }
    // The button styles follow unless a push button has the focus and
    // stands in as the default.
    HWND focus = GetFocus();
    const LRESULT focusCode = focus && IsChild(dialog, focus) ? SendMessageA(focus, WM_GETDLGCODE, 0, 0) : 0;
    // The focused push button keeps the default look; dialogSetFocus moves it to the stored
    // default when the focus leaves.
    if (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
        return;
    if (previous != id) {
        // Only a button that currently looks like the default is changed back to a plain push
        // button, and only when the id really changes.
        if (HWND old = GetDlgItem(dialog, previous); old && (SendMessageA(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    if (HWND now = GetDlgItem(dialog, id); now && (SendMessageA(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessageA(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT defaultDialogProcessing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // Activation puts back the control saved at deactivation, so the focus returns to where
        // the user left it.
        if (LOWORD(wParam) != WA_INACTIVE)
            restoreFocus(dialog);
        else
            saveFocus(dialog);
        return 0;
    case WM_SETFOCUS: restoreFocus(dialog); return 0;
    case WM_SHOWWINDOW:
        // Hiding remembers the focus, so showing the dialog again can give it back through
        // activation.
        if (!wParam)
            saveFocus(dialog);
        return DefWindowProcA(dialog, message, wParam, lParam);
    case WM_CLOSE: {
        // The close box is the Cancel button.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel))
            MessageBeep(0);
        else
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_SETDEFID: setDefaultId(dialog, static_cast<WORD>(wParam)); return TRUE;
    case DM_GETDEFID: {
        core::LockGuard guard(system().lock);
        const DialogState* state = dialogOf(findWindow(dialog));
        // An id of 0 counts as no default button: the answer is 0, not an id with DC_HASDEFID in
        // the high word.
        return state && state->defaultId ? MAKELRESULT(state->defaultId, DC_HASDEFID) : 0;
    }
    case DM_REPOSITION: return 0;
    case WM_ERASEBKGND: {
        // The dialog's background is the brush that WM_CTLCOLORDLG answers.
        const auto dc = reinterpret_cast<HDC>(wParam);
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        // A dialog procedure that does not handle WM_CTLCOLORDLG answers 0, and the button face
        // colour is used.
        if (!brush)
            brush = GetSysColorBrush(COLOR_BTNFACE);
        RECT client {};
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush);
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        // A non-zero lParam means wParam is the control itself; otherwise a non-zero wParam steps
        // back to the previous tab stop and zero steps forward from the focus.
        HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target && (target == dialog || IsChild(dialog, target)))
            dialogSetFocus(dialog, target);
        return 0;
    }
    case WM_GETFONT: {
        core::LockGuard guard(system().lock);
        const DialogState* state = dialogOf(findWindow(dialog));
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    }
    case WM_SETFONT: {
        core::LockGuard guard(system().lock);
        if (DialogState* state = dialogOf(findWindow(dialog)))
            state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    }
    default: return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

// The window rectangle of a dialog: its client area from the template in
// pixels, grown by the frame, placed for its owner and kept on the screen.
RECT dialogRect(const resources::DialogTemplate& t, POINT units, DWORD style, DWORD exStyle, bool menu, HWND owner,
    bool& defaultPosition)
{
    // X values are in quarters of the x base unit and y values in eighths of the y unit: with
    // units {7, 16}, a width of 100 is 100 * 7 / 4 = 175 pixels and a height of 50 is 50 * 16 / 8
    // = 100.
    RECT rect { mulDiv(t.x, units.x, 4), mulDiv(t.y, units.y, 8), 0, 0 };
    rect.right = rect.left + mulDiv(t.cx, units.x, 4);
    rect.bottom = rect.top + mulDiv(t.cy, units.y, 8);
    // The template gives the client area; the frame, caption and menu are added around it.
    AdjustWindowRectEx(&rect, style, menu, exStyle);
    // An x of 0x8000, read as a short, asks for the system's default position; the rectangle then
    // only supplies the size.
    defaultPosition = t.x == static_cast<short>(0x8000);
    // A child dialog keeps the template position, relative to its parent's client area.
    if (defaultPosition || (style & WS_CHILD))
        return rect;
    const int w = width(rect);
    const int h = height(rect);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (style & DS_CENTER) {
        // Centred on a 1024 by 768 screen, a 300 by 200 dialog starts at (362, 284).
        rect = { (screenWidth - w) / 2, (screenHeight - h) / 2, 0, 0 };
    } else if (style & DS_CENTERMOUSE) {
        POINT cursor;
        GetCursorPos(&cursor);
        rect = { cursor.x - w / 2, cursor.y - h / 2, 0, 0 };
    } else if (owner && !(style & DS_ABSALIGN)) {
        POINT origin { 0, 0 };
        ClientToScreen(owner, &origin);
        // Without DS_ABSALIGN the template position counts from the owner's client origin.
        rect = offsetBy(rect, origin.x, origin.y);
    }
    // Kept on the screen: on a 1024-pixel screen a 300-pixel dialog starting at 900 moves to 724.
    // A dialog wider than the screen starts at 0.
    rect.left = std::max(0, std::min(rect.left, screenWidth - w));
    rect.top = std::max(0, std::min(rect.top, screenHeight - h));
    rect.right = rect.left + w;
    rect.bottom = rect.top + h;
    return rect;
}

bool dialogEnded(HWND dialog, INT_PTR& result)
{
    core::LockGuard guard(system().lock);
    const DialogState* state = dialogOf(findWindow(dialog));
    // A window that is gone, or has no dialog state, counts as ended so the modal loop stops;
    // result is then left unchanged.
    if (!state)
        return true;
    result = state->result;
    return state->ended;
}

std::optional<resources::DialogTemplate> loadTemplate(HINSTANCE instance, LPCSTR name)
{
    // Only the program's own module is searched; any other instance fails with
    // ERROR_RESOURCE_DATA_NOT_FOUND.
    if (!resources::isOwnModule(instance)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return std::nullopt;
    }
    const auto data = resources::findResource(resources::nameOrIdFrom(RT_DIALOG), resources::nameOrIdFrom(name));
    // A missing resource sets no error here.
    if (!data)
        return std::nullopt;
    auto parsed = resources::parseDialogTemplate(*data);
    if (!parsed)
        SetLastError(ERROR_INVALID_DATA);
    return parsed;
}

std::optional<resources::DialogTemplate> templateInMemory(LPCDLGTEMPLATEA dialogTemplate)
{
    if (!dialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    // A template in memory carries its own extent (its item count and
    // terminated texts); the parser reads no further than they say.
    const std::span<const BYTE> bytes(reinterpret_cast<const BYTE*>(dialogTemplate), 0x40000);
    auto parsed = resources::parseDialogTemplate(bytes);
    if (!parsed)
        SetLastError(ERROR_INVALID_DATA);
    return parsed;
}

}

HWND modalOwnerFor(HWND parent)
{
    if (!parent)
        return nullptr;
    core::LockGuard guard(system().lock);
    Window* w = findWindow(parent);
    // The desktop, or a handle that names no window, gives no owner; any other window gives its
    // top-level window.
    if (!w || isDesktop(w))
        return nullptr;
    return topLevelOf(w)->handle;
}

void dialogSetFocus(HWND dialog, HWND control)
{
    const LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
    // Controls that report DLGC_HASSETSEL have all their text selected on getting the focus from
    // the keyboard.
    if (code & DLGC_HASSETSEL)
        SendMessageA(control, EM_SETSEL, 0, -1);
    SetFocus(control);

    // A push button with the focus is the default button; otherwise the
    // dialog's default button is.
    HWND target = nullptr;
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        target = control;
    } else {
        const LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(defaultId) == DC_HASDEFID)
            target = GetDlgItem(dialog, LOWORD(defaultId));
    }
    std::vector<HWND> children;
    // The child handles are gathered first; the restyling below only sends messages to the
    // collected list.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        // Every other child that looks like the default loses that look, so at most the target
        // keeps it.
        if (child != target && (SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            SendMessageA(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    if (target && (SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessageA(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

namespace {

// What the steps of building a dialog share.
struct DialogBuild {
    // Borrowed: the template must outlive the build.
    const resources::DialogTemplate& t;
    HINSTANCE instance;
    HWND parent;
    DLGPROC procedure;
    bool modal;
    // Created here and owned by the build until the dialog state takes it; each failing step
    // before that deletes it.
    HFONT font { nullptr };
    POINT units {};
    DWORD style { 0 };
    DWORD exStyle { 0 };
    bool visible { false };
};

// The template's font (DS_SETFONT), at the screen's resolution, gives the
// base units: the average width of the letters A-Z a-z, rounded, and the
// font's height; without one, the system font's.
void templateFontAndUnits(DialogBuild& b)
{
    const resources::DialogTemplate& t = b.t;
    // A point size becomes a pixel height at 96 dots per inch: 9 points give 9 * 96 / 72 = 12,
    // stored as -12, which asks for a character height rather than a cell height.
    if (t.hasFont) {
        LOGFONTA description {};
        description.lfHeight = -mulDiv(t.pointSize, screenDpi, 72);
        description.lfWeight = t.weight ? t.weight : FW_NORMAL;
        description.lfItalic = t.italic;
        description.lfCharSet = t.extended ? t.charset : static_cast<BYTE>(DEFAULT_CHARSET);
        // The description was zero-filled, so copying at most LF_FACESIZE - 1 characters always
        // leaves the face name terminated.
        std::strncpy(description.lfFaceName, t.faceName.c_str(), LF_FACESIZE - 1);
        b.font = CreateFontIndirectA(&description);
    }
    b.units = baseUnitsOf(b.font);
    // A font that cannot be measured falls back to the system base units, just as a template
    // without a font does.
    if (b.units.x <= 0 || b.units.y <= 0)
        b.units = systemBaseUnits();
}

// The window styles that the dialog styles stand for; WS_VISIBLE waits
// for the end.
void dialogStyles(DialogBuild& b)
{
    b.style = b.t.style;
    b.exStyle = b.t.exStyle;
    if (b.style & DS_MODALFRAME)
        b.exStyle |= WS_EX_DLGMODALFRAME;
    if (b.style & DS_CONTEXTHELP)
        b.exStyle |= WS_EX_CONTEXTHELP;
    // DS_CONTROL makes the dialog a child control of another window: caption, system menu and
    // popup style are dropped.
    if (b.style & DS_CONTROL) {
        b.style = (b.style & ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
        b.exStyle |= WS_EX_CONTROLPARENT;
    }
    // The dialog is always created hidden; the template's WS_VISIBLE only decides whether
    // createDialog shows it at the end.
    b.visible = b.style & WS_VISIBLE;
    b.style &= ~static_cast<DWORD>(WS_VISIBLE);
}

std::unique_ptr<DialogState> dialogState(const DialogBuild& b)
{
    auto state = std::make_unique<DialogState>();
    state->procedure = b.procedure;
    state->font = b.font;
    state->templateFont = b.font;
    // Only a font created from the template is owned; with no font, nothing is owned.
    state->ownsFont = b.font != nullptr;
    state->baseX = b.units.x;
    state->baseY = b.units.y;
    state->modal = b.modal;
    for (const auto& item : b.t.items) {
        // The first BUTTON item in template order whose type is BS_DEFPUSHBUTTON gives the default
        // id; later ones are ignored.
        if (upperCase(item.windowClass.name) == "BUTTON" && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            state->defaultId = static_cast<WORD>(item.id);
            break;
        }
    }
    return state;
}

void discardFont(HFONT font)
{
    if (font)
        DeleteObject(font);
}

// The dialog window, with the template's menu, its rectangle (dialogRect)
// and its dialog state, which then owns the font; until then a failure
// deletes the font.
HWND makeDialogWindow(const DialogBuild& b)
{
    const resources::DialogTemplate& t = b.t;
    // A child dialog's owner is its parent; any other dialog is owned by the parent's top-level
    // window, or by none.
    const HWND owner = (b.style & WS_CHILD) ? b.parent : modalOwnerFor(b.parent);
    if ((b.style & WS_CHILD) && !b.parent) {
        discardFont(b.font);
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    HMENU menu = nullptr;
    if (!t.menu.empty() && !(b.style & WS_CHILD)) {
        menu = LoadMenuA(b.instance, NameArgument(t.menu).get());
        if (!menu) {
            discardFont(b.font);
            return nullptr;
        }
    }
    bool defaultPosition = false;
    const RECT rect = dialogRect(t, b.units, b.style, b.exStyle, menu != nullptr, owner, defaultPosition);
    // Declared before the call so the name pointer stays valid for all of createWindow.
    const NameArgument className(t.windowClass);
    // An empty class in the template means the system dialog class.
    HWND dialog = createWindow(b.exStyle, t.windowClass.empty() ? WC_DIALOG : className.get(), t.title.c_str(),
        b.style, defaultPosition ? CW_USEDEFAULT : rect.left, defaultPosition ? CW_USEDEFAULT : rect.top,
        width(rect), height(rect), owner, menu, b.instance, nullptr, dialogState(b));
    if (!dialog) {
        if (menu && IsMenu(menu))
            DestroyMenu(menu);
        discardFont(b.font);
    }
    return dialog;
}

// The creation data of an item, as WM_CREATE gives it: its size first.
std::vector<BYTE> itemCreationData(const resources::DialogItemTemplate& item)
{
    std::vector<BYTE> creation;
    if (!item.creationData.empty()) {
        // The count covers its own two bytes: six bytes of data give a size of 8 and eight bytes
        // in all.
        const WORD size = static_cast<WORD>(item.creationData.size() + sizeof(WORD));
        creation.resize(sizeof(WORD));
        std::memcpy(creation.data(), &size, sizeof size);
        creation.insert(creation.end(), item.creationData.begin(), item.creationData.end());
    }
    return creation;
}

// Each item in template order, created in dialog units and given
// WM_SETFONT. An item that cannot be made fails the dialog, unless
// DS_NOFAILCREATE.
bool createItems(const DialogBuild& b, HWND dialog)
{
    for (const resources::DialogItemTemplate& item : b.t.items) {
        DWORD itemStyle = item.style | WS_CHILD;
        // Items do not send WM_PARENTNOTIFY to the dialog.
        DWORD itemExStyle = item.exStyle | WS_EX_NOPARENTNOTIFY;
        // The 3-D look draws sunken edges where the template asks for borders.
        if ((b.t.style & DS_3DLOOK) && (itemStyle & WS_BORDER)) {
            itemStyle &= ~static_cast<DWORD>(WS_BORDER);
            itemExStyle |= WS_EX_CLIENTEDGE;
        }
        const int x = mulDiv(item.x, b.units.x, 4);
        const int y = mulDiv(item.y, b.units.y, 8);
        const int cx = mulDiv(item.cx, b.units.x, 4);
        const int cy = mulDiv(item.cy, b.units.y, 8);
        std::vector<BYTE> creation = itemCreationData(item);
        const std::string title = titleArgument(item.title);
        const NameArgument itemClass(item.windowClass);
        HWND control = CreateWindowExA(itemExStyle, itemClass.get(), title.c_str(), itemStyle, x, y, cx, cy, dialog,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), b.instance,
            creation.empty() ? nullptr : creation.data());
        if (!control) {
            // With DS_NOFAILCREATE a failed item is skipped and the dialog goes on without it.
            if (b.t.style & DS_NOFAILCREATE)
                continue;
            // The item's error is saved around DestroyWindow, so the caller still sees why the
            // item failed.
            const DWORD code = GetLastError();
            DestroyWindow(dialog);
            SetLastError(code);
            return false;
        }
        // Each item gets the template font, not redrawn (FALSE), since the dialog is still hidden.
        if (b.font)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(b.font), FALSE);
    }
    return true;
}

// The dialog's default button is the first control that calls itself
// one; it stays the default while the focus lends the look to others.
void findDefaultButton(HWND dialog)
{
    bool haveDefault;
    {
        core::LockGuard guard(system().lock);
        // A default id from the template is kept; the search below runs only when there is none.
        haveDefault = dialogOf(findWindow(dialog))->defaultId != 0;
    }
    // Children are visited in z-order, and the first one that reports DLGC_DEFPUSHBUTTON becomes
    // the default; the lock is taken only to store its id.
    for (HWND child = GetWindow(dialog, GW_CHILD); child && !haveDefault; child = GetWindow(child, GW_HWNDNEXT)) {
        if (SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
            const auto id = static_cast<WORD>(GetDlgCtrlID(child));
            core::LockGuard guard(system().lock);
            if (DialogState* state = dialogOf(findWindow(dialog)))
                state->defaultId = id;
            haveDefault = true;
        }
    }
}

// WM_INITDIALOG with the first tab stop; a non-zero answer puts the focus
// there. False when the dialog went away meanwhile.
bool initDialog(HWND dialog, LPARAM parameter)
{
    const LRESULT focusHere
        = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabItem(dialog)), parameter);
    if (!IsWindow(dialog))
        return false;
    if (focusHere) {
        if (HWND first = firstTabItem(dialog))
            dialogSetFocus(dialog, first);
    }
    return true;
}

}

// Building a dialog from its template, in the platform's order.
HWND createDialog(const resources::DialogTemplate& t, HINSTANCE instance, HWND parent, DLGPROC procedure,
    LPARAM parameter, bool modal)
{
    // The steps below must run in this order: the units and styles are needed by the window, the
    // window by the items, and the items by the default button and WM_INITDIALOG.
    DialogBuild b { t, instance, parent, procedure, modal };
    templateFontAndUnits(b);
    dialogStyles(b);
    const HWND dialog = makeDialogWindow(b);
    if (!dialog)
        return nullptr;
    // WM_SETFONT to the dialog, then its items.
    if (b.font)
        SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(b.font), FALSE);
    if (!createItems(b, dialog))
        return nullptr;
    findDefaultButton(dialog);
    if (!initDialog(dialog, parameter))
        return nullptr;
    // A visible template shows the dialog (a modal one is shown by its loop).
    if (b.visible && !modal && IsWindow(dialog))
        ShowWindow(dialog, SW_SHOWNORMAL);
    // The dialog procedure may destroy the dialog during WM_INITDIALOG or ShowWindow, so a gone
    // window yields null.
    return IsWindow(dialog) ? dialog : nullptr;
}

INT_PTR runModalDialog(HWND dialog, HWND owner, WPARAM idleSource, const std::function<void()>& onEntry)
{
    // The owner is enabled again at the end only if this call disabled it.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    // With DS_NOIDLEMSG no owner is handed to nextModalMessage.
    bool noIdle = GetWindowLongA(dialog, GWL_STYLE) & DS_NOIDLEMSG;
    INT_PTR result = 0;
    // A dialog ended already, for example by EndDialog inside WM_INITDIALOG, is never shown and
    // the loop below does not run.
    if (!dialogEnded(dialog, result)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        if (onEntry)
            onEntry();
    }
    MSG message;
    while (!dialogEnded(dialog, result)) {
        if (!nextModalMessage(message, dialog, noIdle ? nullptr : owner, idleSource)) {
            // The quit message ends the loop and stays for the loop outside.
            if (message.message == WM_QUIT)
                PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // IsDialogMessageA takes every message for the dialog and its controls; others are
        // translated and dispatched here.
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    if (disableOwner)
        EnableWindow(owner, TRUE);
    // The dialog procedure may have destroyed the dialog already; either way the result stored by
    // EndDialog is returned.
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

}

using namespace winapi::user;

extern "C" {

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
    LPARAM parameter)
{
    if (winapi::injectedFailure("CreateDialogParamA"))
        return nullptr;
    const auto parsed = loadTemplate(instance, templateName);
    return parsed ? createDialog(*parsed, instance, parent, procedure, parameter, false) : nullptr;
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
    DLGPROC procedure, LPARAM parameter)
{
    if (winapi::injectedFailure("CreateDialogIndirectParamA"))
        return nullptr;
    const auto parsed = templateInMemory(dialogTemplate);
    return parsed ? createDialog(*parsed, instance, parent, procedure, parameter, false) : nullptr;
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
    LPARAM parameter)
{
    // Every failure of a modal dialog box, injected or real, returns -1, not 0.
    if (winapi::injectedFailure("DialogBoxParamA"))
        return -1;
    const auto parsed = loadTemplate(instance, templateName);
    if (!parsed)
        return -1;
    HWND dialog = createDialog(*parsed, instance, parent, procedure, parameter, true);
    if (!dialog)
        return -1;
    return runModalDialog(dialog, modalOwnerFor(parent), MSGF_DIALOGBOX, {});
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
    DLGPROC procedure, LPARAM parameter)
{
    if (winapi::injectedFailure("DialogBoxIndirectParamA"))
        return -1;
    const auto parsed = templateInMemory(dialogTemplate);
    if (!parsed)
        return -1;
    HWND dialog = createDialog(*parsed, instance, parent, procedure, parameter, true);
    if (!dialog)
        return -1;
    return runModalDialog(dialog, modalOwnerFor(parent), MSGF_DIALOGBOX, {});
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    if (winapi::injectedFailure("EndDialog"))
        return FALSE;
    HWND owner = nullptr;
    bool modal;
    {
        LockedWindow w(dialog);
        if (!w)
            return FALSE;
        DialogState* state = dialogOf(w);
        if (!state) {
            SetLastError(ERROR_WINDOW_NOT_DIALOG);
            return FALSE;
        }
        // Only marked here; the modal loop sees the mark and destroys the window. A modeless
        // dialog is not destroyed by this call.
        state->ended = true;
        state->result = result;
        modal = state->modal;
        if (w->owner)
            owner = w->owner->handle;
    }
    if (modal) {
        // The owner comes back first, so that it is the one activated
        // when the dialog disappears.
        if (owner)
            EnableWindow(owner, TRUE);
        ShowWindow(dialog, SW_HIDE);
    }
    // The empty message wakes a modal loop that is waiting for input, so it checks the ended mark
    // at once.
    PostMessageA(dialog, WM_NULL, 0, 0);
    return TRUE;
}

LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DLGPROC procedure = nullptr;
    {
        core::LockGuard guard(system().lock);
        if (DialogState* state = dialogOf(findWindow(dialog))) {
            procedure = state->procedure;
            // Reset before each call, so a handled message whose procedure stored no result
            // answers 0.
            state->messageResult = 0;
        }
    }
    if (procedure) {
        const INT_PTR handled = procedure(dialog, message, wParam, lParam);
        if (handled) {
            // For these messages the procedure's own return value is the answer; for the rest it
            // only means "handled" and the stored result is answered.
            if (specialResult(message))
                return handled;
            core::LockGuard guard(system().lock);
            const DialogState* state = dialogOf(findWindow(dialog));
            return state ? state->messageResult : 0;
        }
        // A procedure that destroyed the dialog and answered 0 gets no default processing.
        if (!IsWindow(dialog))
            return 0;
    }
    return defaultDialogProcessing(dialog, message, wParam, lParam);
}

HWND WINAPI GetDlgItem(HWND dialog, int id)
{
    LockedWindow w(dialog);
    if (!w)
        return nullptr;
    for (const Window* child : w->children) {
        // Compared as unsigned, so an id of -1 matches a control created with 0xFFFF... as its id.
        if (static_cast<UINT>(child->id) == static_cast<UINT>(id))
            return child->handle;
    }
    // No matching child sets ERROR_CONTROL_ID_NOT_FOUND; a bad dialog handle returns null before
    // that.
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int bufferSize)
{
    // The buffer is emptied first, so a missing item still leaves a valid empty string.
    if (buffer && bufferSize > 0)
        buffer[0] = '\0';
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(GetWindowTextA(item, buffer, bufferSize)) : 0;
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    char text[64];
    // Empty text from an existing item goes on and fails the digit test below; only a missing item
    // returns here.
    if (!GetDlgItemTextA(dialog, id, text, sizeof text) && !GetDlgItem(dialog, id))
        return 0;
    const char* p = text;
    // Only spaces are skipped, before and after the number.
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (isSigned && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // The limit lets a signed -2147483648 through; anything larger stops at once, before the
        // value could overflow.
        if (value > (isSigned ? 0x80000000ull : 0xFFFFFFFFull))
            return 0;
    }
    while (*p == ' ')
        ++p;
    // Trailing characters other than spaces fail: "12a" gives 0 with translated FALSE, while "  12
    // " gives 12. A signed positive value above 0x7FFFFFFF fails too.
    if (*p || (isSigned && !negative && value > 0x7FFFFFFFull))
        return 0;
    if (translated)
        *translated = TRUE;
    // A negative value is returned as its two's complement: "-1" gives 0xFFFFFFFF.
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    if (!checkWindow(dialog))
        return FALSE;
    // The range is inclusive; ids with no control are skipped, and a first id above the last
    // changes nothing yet still answers TRUE.
    for (int id = firstId; id <= lastId; ++id) {
        if (HWND item = GetDlgItem(dialog, id))
            SendMessageA(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect)
{
    LockedWindow w(dialog);
    if (!w)
        return FALSE;
    const DialogState* state = dialogOf(w);
    if (!state) {
        SetLastError(ERROR_WINDOW_NOT_DIALOG);
        return FALSE;
    }
    if (!rect) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // The dialog's own base units are used, those of its template font, so the result matches how
    // its items were placed.
    rect->left = mulDiv(rect->left, state->baseX, 4);
    rect->right = mulDiv(rect->right, state->baseX, 4);
    rect->top = mulDiv(rect->top, state->baseY, 8);
    rect->bottom = mulDiv(rect->bottom, state->baseY, 8);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void)
{
    const POINT units = systemBaseUnits();
    // The x unit goes in the low word and the y unit in the high word: the fallback {8, 16} gives
    // 0x00100008.
    return MAKELONG(units.x, units.y);
}

}
