// Painting the non-client area in the classic look, over the same layout
// that hit testing uses: a sizing border (raised edge and the border
// colour) or a dialog frame (raised edge and face) or a thin line; the
// caption in the active or inactive colours with the small icon, the
// caption text in bold and the caption buttons (pushed in while held,
// engraved when the window does not offer them); a face-coloured line
// under the caption; the menu bar; and the sunken client edge.
#include "user/ClassicLook.h"
#include "user/MenuTracking.h"
#include "user/NonClient.h"
#include "user/State.h"

#include <cstring>

namespace winapi::user {
namespace {

struct FrameFacts {
    DWORD style { 0 };
    DWORD exStyle { 0 };
    RECT rect {}; // the window's, at (0, 0)
    bool menu { false };
    bool active { false };
    int pressed { 0 };
    std::string text;
    HICON icon { nullptr };
    bool closeEnabled { true };
};

// The caption's font: the dialog font in bold, made once and kept.
HFONT captionFont()
{
    static HFONT font = [] {
        LOGFONTA description {};
        description.lfHeight = -11;
        description.lfWeight = FW_BOLD;
        description.lfCharSet = DEFAULT_CHARSET;
        std::strncpy(description.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
        return CreateFontIndirectA(&description);
    }();
    return font;
}

void paintBorder(HDC dc, const FrameFacts& f, int frame)
{
    RECT r = f.rect;
    if (frame <= 0)
        return;
    if (frame == 1) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        return;
    }
    look::bevel(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    look::bevel(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    const int colour = (f.style & WS_THICKFRAME) ? (f.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) : COLOR_BTNFACE;
    for (int i = 2; i < frame; ++i) {
        FrameRect(dc, &r, GetSysColorBrush(colour));
        InflateRect(&r, -1, -1);
    }
}

void paintCaption(HDC dc, const FrameFacts& f, const NonClientLayout& layout)
{
    RECT bar = layout.caption;
    look::fill(dc, bar, f.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    // The line between the caption and what lies below it.
    const RECT line { bar.left, bar.bottom, bar.right, bar.bottom + 1 };
    look::fill(dc, line, COLOR_BTNFACE);

    int textLeft = bar.left + 2;
    if (!isEmpty(layout.systemButton) && f.icon) {
        const int size = GetSystemMetrics(SM_CXSMICON);
        const int top = bar.top + (height(bar) - size) / 2;
        DrawIconEx(dc, layout.systemButton.left + 1, top, f.icon, size, size, 0, nullptr, DI_NORMAL);
        textLeft = layout.systemButton.right + 1;
    }
    int textRight = bar.right - 2;
    for (const RECT* button :
        { &layout.minimiseButton, &layout.maximiseButton, &layout.helpButton, &layout.closeButton }) {
        if (!isEmpty(*button))
            textRight = std::min<int>(textRight, button->left - 2);
    }
    if (!f.text.empty() && textRight > textLeft) {
        HGDIOBJ previous = SelectObject(dc, captionFont());
        look::text(dc, f.text, RECT { textLeft, bar.top, textRight, bar.bottom },
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
            GetSysColor(f.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        SelectObject(dc, previous);
    }

    if (!isEmpty(layout.closeButton))
        look::captionButton(dc, layout.closeButton, look::CaptionButton::Close, f.pressed == HTCLOSE, f.closeEnabled);
    if (!isEmpty(layout.maximiseButton)) {
        const bool restore = f.style & WS_MAXIMIZE;
        look::captionButton(dc, layout.maximiseButton,
            restore ? look::CaptionButton::Restore : look::CaptionButton::Maximise, f.pressed == HTMAXBUTTON,
            f.style & WS_MAXIMIZEBOX);
    }
    if (!isEmpty(layout.minimiseButton)) {
        const bool restore = f.style & WS_MINIMIZE;
        look::captionButton(dc, layout.minimiseButton,
            restore ? look::CaptionButton::Restore : look::CaptionButton::Minimise, f.pressed == HTMINBUTTON,
            f.style & WS_MINIMIZEBOX);
    }
    if (!isEmpty(layout.helpButton))
        look::captionButton(dc, layout.helpButton, look::CaptionButton::Help, f.pressed == HTHELP, true);
}

void paintEdges(HDC dc, const FrameFacts& f, const NonClientLayout& layout)
{
    RECT edge = layout.clientEdge;
    if (f.exStyle & WS_EX_CLIENTEDGE) {
        look::bevel(dc, edge, COLOR_3DSHADOW, COLOR_3DHILIGHT);
        look::bevel(dc, edge, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    if (f.exStyle & WS_EX_STATICEDGE)
        look::bevel(dc, edge, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    if (!isEmpty(layout.sizeBox))
        look::fill(dc, layout.sizeBox, COLOR_BTNFACE);
}

}

void paintFrame(HWND window)
{
    FrameFacts f;
    {
        core::LockGuard guard(system().lock);
        const Window* w = findWindow(window);
        if (!w || isDesktop(w) || !visibleOnScreen(w))
            return;
        f.style = w->style;
        f.exStyle = w->exStyle;
        f.rect = { 0, 0, width(w->rect), height(w->rect) };
        f.menu = w->menu && !(w->style & WS_CHILD);
        f.active = w->activeFrame;
        f.pressed = w->trackedHit;
        f.text = w->text;
        f.icon = w->smallIcon ? w->smallIcon
            : w->windowClass->smallIcon ? w->windowClass->smallIcon
            : w->bigIcon ? w->bigIcon
                         : w->windowClass->icon;
        f.closeEnabled = !(w->windowClass->style & CS_NOCLOSE);
    }
    const NonClientLayout layout = nonClientLayout(f.rect, f.style, f.exStyle, f.menu);
    const int frame = frameWidth(f.style, f.exStyle);
    const bool caption = !isEmpty(layout.caption);
    const bool edges = f.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    if (frame == 0 && !caption && !f.menu && !edges && isEmpty(layout.sizeBox))
        return;
    HDC dc = GetWindowDC(window);
    if (!dc)
        return;
    paintBorder(dc, f, frame);
    if (caption)
        paintCaption(dc, f, layout);
    if (f.menu)
        paintMenuBar(window, dc, layout.menuBar);
    paintEdges(dc, f, layout);
    ReleaseDC(window, dc);
}

}
