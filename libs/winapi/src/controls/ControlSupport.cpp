// The pieces every standard control uses: font measures, notifications,
// style changes, Windows-1252 case folding and the clipboard's text.
#include "controls/ControlSupport.h"

#include "gdi/FontEngine.h"

#include <algorithm>
#include <cstring>

namespace winapi::controls {

// Measures the system font at once (select takes the fallback path for a null handle), so a box
// that never receives WM_SETFONT still has a height, an ascent and a full width table.
FontMetrics::FontMetrics()
{
    select(nullptr);
}

void FontMetrics::select(HFONT font)
{
    // Holds every byte value from 0 to 255 in order, so that one characterWidths call returns the
    // advance of byte i at index i and fills the whole table.
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<char>(i);
    HFONT measured = font;
    gdi::FontMeasures measures;
    // A handle that is no font (deleted, or never one) leaves the control
    // with the system font, as drawing with it would.
    if (!measured || !gdi::fontMeasures(measured, measures)) {
        measured = gdi::systemFont();
        gdi::fontMeasures(measured, measures);
    }
    const std::vector<int> widths = gdi::characterWidths(measured, all);
    // Zeroing first and copying at most 256 entries keeps the table complete even if fewer widths
    // come back; any byte left unmeasured then counts as width 0.
    m_widths.fill(0);
    std::copy_n(widths.begin(), std::min(widths.size(), m_widths.size()), m_widths.begin());
    // The handle is stored as the caller gave it, null included, even though the measures may come
    // from the system font; font() therefore answers WM_GETFONT with what was set.
    m_font = font;
    // Height and average width are kept at 1 or more because callers divide by them, for example
    // visibleLines and positionFromPoint.
    m_height = std::max(measures.height, 1);
    m_ascent = measures.ascent;
    m_averageWidth = std::max(measures.averageCharWidth, 1);
}

// Sums per-byte widths from the table without touching a device context; if 'A' measured 8 and 'i'
// measured 3, "Ai" would give 11.
int FontMetrics::width(std::string_view text) const
{
    int total = 0;
    for (const char c : text)
        total += m_widths[static_cast<unsigned char>(c)];
    return total;
}

HGDIOBJ FontMetrics::selectInto(HDC dc) const
{
    // A null m_font means the system font, so the device context always receives a font.
    return SelectObject(dc, m_font ? static_cast<HGDIOBJ>(m_font) : static_cast<HGDIOBJ>(gdi::systemFont()));
}

PaintScope::PaintScope(HWND window, WPARAM given)
    : m_window(window)
{
    GetClientRect(window, &m_client);
    // A nonzero wParam is the caller's device context; SaveDC lets the destructor undo the font,
    // clipping and colours set while painting, and the whole client area counts as what is to be
    // painted.
    if (given) {
        m_dc = reinterpret_cast<HDC>(given);
        m_saved = SaveDC(m_dc);
        m_paint.rcPaint = m_client;
        return;
    }
    // Without a given context the scope owns a BeginPaint, and the destructor pairs it with
    // EndPaint.
    m_own = true;
    m_dc = BeginPaint(window, &m_paint);
}

PaintScope::~PaintScope()
{
    // A saved level of 0 means SaveDC failed, so there is nothing to restore.
    if (m_own)
        EndPaint(m_window, &m_paint);
    else if (m_saved)
        RestoreDC(m_dc, m_saved);
}

HBRUSH controlColours(HWND control, HDC dc, UINT message)
{
    // The defaults are set before the parent is asked, so a parent that leaves the colours alone
    // gets system colours: the window background for edits and list boxes, the button face for the
    // rest.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE));
    HWND parent = GetParent(control);
    LRESULT answer = parent ? SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)) : 0;
    // A zero answer means the parent supplied no brush, so DefWindowProcA provides the default
    // one.
    if (!answer)
        answer = DefWindowProcA(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(answer);
}

void notifyParent(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (!parent)
        return;
    // WM_COMMAND carries the identifier in the low word of wParam, the notification code in the
    // high word, and the control's handle in lParam.
    const int id = GetDlgCtrlID(control);
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(control));
}

DWORD styleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}

void changeStyle(HWND window, DWORD set, DWORD clear)
{
    const DWORD style = styleOf(window);
    // For example, with style 0x50010000, set 0x0800 and clear 0 the result is 0x50010800; when
    // the result equals the current style, nothing is written.
    const DWORD changed = (style & ~clear) | set;
    if (changed != style)
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(changed));
}

unsigned char foldCase(unsigned char c)
{
    // ASCII capitals move up by 0x20 to their small forms.
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + ('a' - 'A'));
    // The accented capitals, apart from the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A; // S with caron
    case 0x8C: return 0x9C; // ligature OE
    case 0x8E: return 0x9E; // Z with caron
    case 0x9F: return 0xFF; // Y with diaeresis
    default: return c;
    }
}

int compareFolded(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // The bytes are compared as unsigned folded values, so bytes above 0x7F sort after ASCII;
        // "Ab" against "aC" gives 0x62 - 0x63 = -1.
        const int difference = foldCase(static_cast<unsigned char>(a[i])) - foldCase(static_cast<unsigned char>(b[i]));
        if (difference != 0)
            return difference;
    }
    // When one text is a prefix of the other, the shorter one sorts first, so "ab" comes before
    // "abc".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool startsWithFolded(std::string_view text, std::string_view prefix)
{
    // An empty prefix matches any text.
    return text.size() >= prefix.size() && compareFolded(text.substr(0, prefix.size()), prefix) == 0;
}

LRESULT copyToBuffer(std::string_view text, WPARAM size, LPARAM buffer)
{
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0)
        return 0;
    // One byte is reserved for the terminating zero; with size 4 and "hello" the buffer receives
    // "hel" and the result is 3. A null buffer or a size of 0 writes nothing.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return static_cast<LRESULT>(length);
}

bool putClipboardText(HWND owner, std::string_view text)
{
    if (!OpenClipboard(owner))
        return false;
    bool stored = false;
    if (EmptyClipboard()) {
        // The block is one byte longer than the text to hold the zero that CF_TEXT needs, and it
        // is movable because the clipboard requires that.
        if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1)) {
            if (auto* bytes = static_cast<char*>(GlobalLock(block))) {
                std::memcpy(bytes, text.data(), text.size());
                bytes[text.size()] = '\0';
                GlobalUnlock(block);
                // After a successful SetClipboardData the clipboard owns the block.
                stored = SetClipboardData(CF_TEXT, block) != nullptr;
            }
            // A block the clipboard did not take is still ours.
            if (!stored)
                GlobalFree(block);
        }
    }
    // Once OpenClipboard succeeds, the clipboard is closed on every path, whether storing worked
    // or failed.
    CloseClipboard();
    return stored;
}

std::optional<std::string> clipboardText(HWND owner)
{
    if (!OpenClipboard(owner))
        return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
            // strnlen is bounded by the block's size, so a block with no zero byte is not read
            // beyond its end.
            const std::size_t size = GlobalSize(block);
            // The text is copied out before unlocking, because the block still belongs to the
            // clipboard.
            text = std::string(bytes, strnlen(bytes, size));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

}
