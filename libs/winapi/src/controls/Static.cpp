// The STATIC class: labels (left, centred and right-aligned text, which
// may hold line breaks), frames and rectangles, and icons. A label with a
// mnemonic passes the focus on through the dialog manager; the control
// itself never takes the focus or the mouse, unless it has SS_NOTIFY, and
// then reports clicks as STN_CLICKED and STN_DBLCLK.
//
// An SS_ICON control loads the icon its creation text names (a resource
// number, as a dialog template gives it, or a name) from the module that
// creates it, and sizes itself to the icon.
//
// Painting: text on the background that WM_CTLCOLORSTATIC answers,
// aligned as the style says, wrapped at word breaks (except SS_SIMPLE and
// SS_LEFTNOWORDWRAP) and with `&` underlining the next character unless
// SS_NOPREFIX; engraved when disabled. Icons at their own size (centred
// with SS_CENTERIMAGE), bitmaps at the top left, and the rectangles,
// frames and etched lines in the window-frame, shadow and highlight
// colours.
#include "controls/ControlSupport.h"
#include "controls/StandardControls.h"
#include "user/ClassicLook.h"

#include <string>

namespace winapi::controls {
namespace {

struct StaticState {
    HWND window { nullptr };
    FontMetrics font;
    HICON icon { nullptr };
    HBITMAP bitmap { nullptr };
};

StateTable<StaticState>& states()
{
    static StateTable<StaticState> table;
    return table;
}

bool notifies(HWND window)
{
    return styleOf(window) & SS_NOTIFY;
}

// An icon is shown at its own size unless the control keeps its size.
void fitToImage(StaticState& s)
{
    if (!s.icon || (styleOf(s.window) & (SS_CENTERIMAGE | SS_REALSIZECONTROL)))
        return;
    SetWindowPos(s.window, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HICON setIcon(StaticState& s, HICON icon)
{
    HICON previous = s.icon;
    s.icon = icon;
    fitToImage(s);
    InvalidateRect(s.window, nullptr, TRUE);
    return previous;
}

// The icon a creation text names: 0xFF and a 16-bit resource number, or a name.
HICON iconNamed(const CREATESTRUCTA& create)
{
    const char* name = create.lpszName;
    if (!name || !name[0])
        return nullptr;
    if (static_cast<unsigned char>(name[0]) == 0xFF) {
        const WORD id = static_cast<WORD>(static_cast<unsigned char>(name[1]) | static_cast<unsigned char>(name[2]) << 8);
        return LoadIconA(create.hInstance, MAKEINTRESOURCEA(id));
    }
    return LoadIconA(create.hInstance, name);
}

// ---- Painting ---------------------------------------------------------------

UINT textFormat(DWORD style)
{
    UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    if (style & SS_ENDELLIPSIS)
        format |= DT_END_ELLIPSIS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: return format | DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
    case SS_RIGHT: return format | DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS;
    case SS_SIMPLE: return format | DT_LEFT | DT_SINGLELINE;
    case SS_LEFTNOWORDWRAP: return format | DT_LEFT | DT_EXPANDTABS;
    default: return format | DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
    }
}

void paintText(const StaticState& s, HDC dc, const RECT& client, DWORD style)
{
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(s.window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(s.window, text.data(), static_cast<int>(text.size()))));
    if (text.empty())
        return;
    s.font.selectInto(dc);
    UINT format = textFormat(style);
    RECT area = client;
    if (style & SS_CENTERIMAGE) {
        format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    }
    if (IsWindowEnabled(s.window))
        look::text(dc, text, area, format, GetTextColor(dc));
    else
        look::engravedText(dc, text, area, format);
}

void paintImage(const StaticState& s, HDC dc, const RECT& client, DWORD style)
{
    if ((style & SS_TYPEMASK) == SS_ICON) {
        if (!s.icon)
            return;
        int x = 0;
        int y = 0;
        if (style & SS_CENTERIMAGE) {
            x = (client.right - GetSystemMetrics(SM_CXICON)) / 2;
            y = (client.bottom - GetSystemMetrics(SM_CYICON)) / 2;
        }
        DrawIconEx(dc, x, y, s.icon, 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    if (!s.bitmap)
        return;
    BITMAP description {};
    if (!GetObjectA(s.bitmap, sizeof description, &description))
        return;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    HGDIOBJ previous = SelectObject(memory, s.bitmap);
    BitBlt(dc, 0, 0, description.bmWidth, description.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

// The rectangles, frames and etched lines; false for the other types.
bool paintShape(HDC dc, const RECT& client, DWORD type)
{
    static constexpr struct {
        DWORD type;
        int colour;
        bool frame;
    } shapes[] = {
        { SS_BLACKRECT, COLOR_WINDOWFRAME, false },
        { SS_GRAYRECT, COLOR_3DSHADOW, false },
        { SS_WHITERECT, COLOR_3DHILIGHT, false },
        { SS_BLACKFRAME, COLOR_WINDOWFRAME, true },
        { SS_GRAYFRAME, COLOR_3DSHADOW, true },
        { SS_WHITEFRAME, COLOR_3DHILIGHT, true },
    };
    for (const auto& shape : shapes) {
        if (shape.type != type)
            continue;
        if (shape.frame)
            FrameRect(dc, &client, GetSysColorBrush(shape.colour));
        else
            FillRect(dc, &client, GetSysColorBrush(shape.colour));
        return true;
    }
    RECT r = client;
    switch (type) {
    case SS_ETCHEDHORZ: r.bottom = r.top + 2; break;
    case SS_ETCHEDVERT: r.right = r.left + 2; break;
    case SS_ETCHEDFRAME: break;
    default: return false;
    }
    look::etchedFrame(dc, r);
    return true;
}

void paint(const StaticState& s, WPARAM given)
{
    PaintScope scope(s.window, given);
    HDC dc = scope.dc();
    if (!dc)
        return;
    const RECT& client = scope.client();
    const DWORD style = styleOf(s.window);
    const DWORD type = style & SS_TYPEMASK;
    HBRUSH background = controlColours(s.window, dc, WM_CTLCOLORSTATIC);
    if (paintShape(dc, client, type))
        return;
    FillRect(dc, &client, background);
    if (type == SS_ICON || type == SS_BITMAP)
        paintImage(s, dc, client, style);
    else
        paintText(s, dc, client, style);
}

std::unique_ptr<StaticState> make(HWND window, const CREATESTRUCTA* create)
{
    auto state = std::make_unique<StaticState>();
    state->window = window;
    if (create && (static_cast<DWORD>(create->style) & SS_TYPEMASK) == SS_ICON)
        state->icon = iconNamed(*create);
    return state;
}

LRESULT handle(StaticState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: fitToImage(s); return 0;
    case STM_SETICON: return reinterpret_cast<LRESULT>(setIcon(s, reinterpret_cast<HICON>(wParam)));
    case STM_GETICON: return reinterpret_cast<LRESULT>(s.icon);
    case STM_SETIMAGE:
        if (wParam == IMAGE_ICON)
            return reinterpret_cast<LRESULT>(setIcon(s, reinterpret_cast<HICON>(lParam)));
        if (wParam == IMAGE_BITMAP) {
            HBITMAP previous = s.bitmap;
            s.bitmap = reinterpret_cast<HBITMAP>(lParam);
            InvalidateRect(s.window, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(previous);
        }
        return 0;
    case STM_GETIMAGE:
        if (wParam == IMAGE_ICON)
            return reinterpret_cast<LRESULT>(s.icon);
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s.bitmap) : 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST: return notifies(s.window) ? DefWindowProcA(s.window, message, wParam, lParam) : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (notifies(s.window))
            notifyParent(s.window, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (notifies(s.window))
            notifyParent(s.window, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        InvalidateRect(s.window, nullptr, TRUE);
        if (notifies(s.window))
            notifyParent(s.window, wParam ? STN_ENABLE : STN_DISABLE);
        return 0;
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProcA(s.window, message, wParam, lParam);
        InvalidateRect(s.window, nullptr, TRUE);
        return result;
    }
    case WM_SETFONT:
        s.font.select(reinterpret_cast<HFONT>(wParam));
        if (LOWORD(lParam))
            InvalidateRect(s.window, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font.font());
    case WM_PAINT: paint(s, wParam); return 0;
    case WM_ERASEBKGND: return TRUE;
    default: return DefWindowProcA(s.window, message, wParam, lParam);
    }
}

}

LRESULT CALLBACK staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return dispatchToState(states(), window, message, wParam, lParam, make, handle);
}

}
