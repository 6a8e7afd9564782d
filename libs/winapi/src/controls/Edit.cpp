// The EDIT class: single-line and multi-line edit boxes.
//
// What a box accepts, in order, whenever text is inserted by the user, by
// EM_REPLACESEL or from the clipboard:
//  1. A single-line box takes the text up to its first line break.
//  2. ES_UPPERCASE and ES_LOWERCASE convert it; ES_NUMBER lets only digits
//     be typed.
//  3. The text limit (EM_LIMITTEXT) cuts what would exceed it.
//  4. A single-line box without ES_AUTOHSCROLL takes no more than fits in
//     the width of its formatting rectangle, measured with its font; a
//     multi-line box without ES_AUTOVSCROLL no more lines than it shows.
//  5. What was cut is reported with EN_MAXTEXT; a change is followed by
//     EN_UPDATE and EN_CHANGE.
// WM_SETTEXT ignores the limit, as the platform's does, but a single-line
// box without ES_AUTOHSCROLL refuses (FALSE) a text wider than itself:
// such a box cannot scroll, so the rest could be neither seen nor edited.
//
// All geometry (what fits, the caret, lines, scrolling) is computed from
// the font's measures; painting draws the lines the same measures place.
#include "controls/ControlSupport.h"
#include "controls/EditText.h"
#include "controls/StandardControls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

namespace winapi::controls {
namespace {

// The limit of a new box, as the platform gives it.
constexpr std::size_t defaultLimit = 30000;
// These caps apply when EM_LIMITTEXT sets a limit: zero selects the cap for the box's kind, and
// any larger request is cut down to it.
constexpr std::size_t singleLineMaximum = 0x7FFFFFFE;
constexpr std::size_t multiLineMaximum = 0xFFFFFFFF;

// The per-window record that make creates on WM_NCCREATE; style bits are not stored here but read
// again for each message. limit counts bytes, CR and LF included. passwordChar 0 means no masking.
// goalX of -1 means no column is kept.
struct EditState {
    HWND window { nullptr };
    EditText text;
    FontMetrics font;
    std::size_t limit { defaultLimit };
    bool modified { false };
    char passwordChar { 0 };
    bool softBreaks { false };
    int leftMargin { 0 };
    int rightMargin { 0 };
    RECT format {};           // the formatting rectangle, client coordinates
    bool formatGiven { false }; // set by EM_SETRECT, kept across resizing
    std::size_t firstLine { 0 }; // multi-line: the top line shown
    std::size_t firstChar { 0 }; // single-line: the first character shown
    int scrollX { 0 };          // multi-line without wrapping: pixels scrolled
    int goalX { -1 };           // the column Up and Down keep
    bool focused { false };
    bool tracking { false };    // a mouse selection in progress
};

// A function-local static, so all EDIT windows share one table and it is built on first use.
StateTable<EditState>& states()
{
    static StateTable<EditState> table;
    return table;
}

// A snapshot of the style bits at one moment; callers build a new one after any change to the
// style, because programs can change bits at any time.
struct Style {
    explicit Style(DWORD bits)
        : bits(bits)
    {
    }
    bool multiline() const { return bits & ES_MULTILINE; }
    bool autoHScroll() const { return bits & ES_AUTOHSCROLL; }
    bool autoVScroll() const { return bits & ES_AUTOVSCROLL; }
    bool readOnly() const { return bits & ES_READONLY; }
    bool password() const { return !multiline() && (bits & ES_PASSWORD); }
    // ES_LEFT is zero, so any value other than ES_CENTER or ES_RIGHT lays text out from the left.
    int alignment() const { return static_cast<int>(bits & (ES_CENTER | ES_RIGHT)); }
    DWORD bits;
};

int formatWidth(const EditState& s)
{
    // A formatting rectangle that is inverted or empty gives a width of 0, not a negative one.
    return std::max(0, static_cast<int>(s.format.right - s.format.left));
}

std::size_t visibleLines(const EditState& s)
{
    const int height = static_cast<int>(s.format.bottom - s.format.top);
    // With a rectangle 50 pixels high and a font 16 high this gives 3; it never goes below 1, so
    // page and scroll calculations always move by at least a line.
    return static_cast<std::size_t>(std::max(1, height / s.font.height()));
}

EditLayoutOptions layoutOptions(const EditState& s, Style style)
{
    EditLayoutOptions options;
    options.multiline = style.multiline();
    // Lines wrap only in a multi-line box without ES_AUTOHSCROLL; otherwise a line runs on and the
    // box scrolls horizontally.
    options.wrap = style.multiline() && !style.autoHScroll();
    options.passwordChar = style.password() ? s.passwordChar : 0;
    options.wrapWidth = formatWidth(s);
    return options;
}

void computeFormat(EditState& s)
{
    // A rectangle given by EM_SETRECT survives resizing and margin changes until EM_SETRECT
    // receives a null rectangle.
    if (s.formatGiven)
        return;
    RECT client {};
    GetClientRect(s.window, &client);
    // The right edge is kept no further left than the left edge, so margins wider than the client
    // area give a width of 0.
    s.format = { client.left + s.leftMargin, client.top, std::max(client.left + s.leftMargin, client.right - s.rightMargin),
        client.bottom };
}

void relayout(EditState& s, Style style)
{
    // Must run after every change to text, font, format or style; afterwards the top line and
    // first shown character are clamped back into the new text.
    s.text.layout(s.font, layoutOptions(s, style));
    const std::size_t lines = s.text.lines().size();
    if (s.firstLine >= lines)
        s.firstLine = lines - 1;
    if (s.firstChar > s.text.length())
        s.firstChar = s.text.length();
}

// Where a line's text starts in client coordinates, alignment and
// horizontal scrolling included.
int lineLeft(const EditState& s, Style style, std::size_t line)
{
    // Alignment only uses spare width. A multi-line box then shifts by scrollX, and a single-line
    // box by the width of the hidden prefix: with format.left at 2 and the first shown character
    // at x 40, the line starts at -38.
    const int free = formatWidth(s) - s.text.lineWidth(s.font, line);
    int left = s.format.left;
    if (free > 0) {
        if (style.alignment() == ES_CENTER)
            left += free / 2;
        else if (style.alignment() == ES_RIGHT)
            left += free;
    }
    if (style.multiline())
        return left - s.scrollX;
    return left - s.text.xInLine(s.font, 0, s.firstChar);
}

POINT positionPoint(const EditState& s, Style style, std::size_t position)
{
    const std::size_t line = s.text.lineOf(position);
    const int x = lineLeft(s, style, line) + s.text.xInLine(s.font, line, position);
    // The row is counted from the top line shown; a single-line box draws its one line in row 0.
    const int row = static_cast<int>(line) - static_cast<int>(style.multiline() ? s.firstLine : 0);
    return { x, static_cast<LONG>(s.format.top + row * s.font.height()) };
}

std::size_t positionFromPoint(const EditState& s, Style style, POINT point)
{
    std::size_t line = 0;
    if (style.multiline()) {
        // Points above the rectangle round toward the line above: with top 2, height 16 and y -1,
        // the result is -((2+1+15)/16) = -1, whereas plain division would truncate to 0.
        const int row = point.y >= s.format.top ? (point.y - s.format.top) / s.font.height()
                                                : -((s.format.top - point.y + s.font.height() - 1) / s.font.height());
        // Rows outside the text are clamped to the first or last line, so a drag beyond the text
        // still selects to its ends.
        const long long wanted = static_cast<long long>(s.firstLine) + row;
        line = static_cast<std::size_t>(
            std::clamp<long long>(wanted, 0, static_cast<long long>(s.text.lines().size()) - 1));
    }
    return s.text.positionAtX(s.font, line, point.x - lineLeft(s, style, line));
}

void placeCaret(const EditState& s, Style style)
{
    // The caret exists only while the box has the focus; WM_SETFOCUS creates it and WM_KILLFOCUS
    // destroys it.
    if (!s.focused)
        return;
    const POINT at = positionPoint(s, style, s.text.caret());
    SetCaretPos(at.x, at.y);
}

// Scrolls so that the caret is in view.
void showCaret(EditState& s, Style style)
{
    const std::size_t caret = s.text.caret();
    if (style.multiline()) {
        const std::size_t line = s.text.lineOf(caret);
        const std::size_t shown = visibleLines(s);
        if (line < s.firstLine)
            s.firstLine = line;
        else if (line >= s.firstLine + shown)
            s.firstLine = line - shown + 1;
        if (style.autoHScroll()) {
            // Horizontal scrolling applies only with ES_AUTOHSCROLL; wrapped lines never exceed
            // the width.
            const int x = s.text.xInLine(s.font, line, caret);
            if (x < s.scrollX)
                s.scrollX = x;
            else if (x > s.scrollX + formatWidth(s) - 1)
                s.scrollX = x - formatWidth(s) + 1;
        }
    } else {
        // When the whole line fits, nothing scrolls. When the caret is before the first shown
        // character, the view starts at the caret. Otherwise the first shown character moves right
        // one step at a time until the caret is within the width.
        if (s.text.lineWidth(s.font, 0) <= formatWidth(s)) {
            s.firstChar = 0;
        } else if (caret < s.firstChar) {
            s.firstChar = caret;
        } else {
            const int caretX = s.text.xInLine(s.font, 0, caret);
            while (s.firstChar < caret && caretX - s.text.xInLine(s.font, 0, s.firstChar) > formatWidth(s))
                ++s.firstChar;
        }
    }
    placeCaret(s, style);
}

// ---- Painting ---------------------------------------------------------------
// The box asks its parent for colours with WM_CTLCOLOREDIT, or with
// WM_CTLCOLORSTATIC when it is read-only or disabled (which then shows
// the 3-D face). The selection shows in the highlight colours while the
// box has the focus (always with ES_NOHIDESEL); disabled text is gray.

// Draws [from, to) of a line at the text colour set in the device context;
// tabs are gaps, as the layout measured them.
void drawRun(const EditState& s, HDC dc, std::size_t line, std::size_t from, std::size_t to, int left, int y)
{
    const std::string& text = s.text.text();
    std::size_t start = from;
    while (start < to) {
        // Tabs are not drawn; their width is already in the positions xInLine gives, so each run
        // between tabs is drawn at its own x.
        if (text[start] == '\t') {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < to && text[end] != '\t')
            ++end;
        const int x = left + s.text.xInLine(s.font, line, start);
        const int count = static_cast<int>(end - start);
        // Each masked run has as many characters as it hides, so it takes the same place in the
        // line.
        if (s.passwordChar && !Style(styleOf(s.window)).multiline()) {
            const std::string hidden(static_cast<std::size_t>(count), s.passwordChar);
            TextOutA(dc, x, y, hidden.c_str(), count);
        } else {
            TextOutA(dc, x, y, text.data() + start, count);
        }
        start = end;
    }
}

void paint(const EditState& s, WPARAM given)
{
    PaintScope scope(s.window, given);
    HDC dc = scope.dc();
    if (!dc)
        return;
    const Style style(styleOf(s.window));
    const bool enabled = IsWindowEnabled(s.window);
    HBRUSH background
        = controlColours(s.window, dc, style.readOnly() || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    // The whole client area is filled here because WM_ERASEBKGND returns TRUE without erasing.
    FillRect(dc, &scope.client(), background);
    s.font.selectInto(dc);
    // Clipping to the formatting rectangle keeps scrolled text out of the margins.
    IntersectClipRect(dc, s.format.left, s.format.top, s.format.right, s.format.bottom);
    SetBkMode(dc, TRANSPARENT);
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Captured after the parent's colour and the gray have been applied; it is set again before
    // each line because the selected run switches to the highlight text colour.
    const COLORREF normal = GetTextColor(dc);
    const bool showSelection = s.text.hasSelection() && (s.focused || (style.bits & ES_NOHIDESEL));
    const std::size_t selStart = s.text.selectionStart();
    const std::size_t selEnd = s.text.selectionEnd();
    const std::vector<EditLine>& lines = s.text.lines();
    const std::size_t first = style.multiline() ? s.firstLine : 0;
    // One extra line is drawn so that a partly visible bottom row still appears.
    const std::size_t shown = style.multiline() ? visibleLines(s) + 1 : 1;
    for (std::size_t line = first; line < lines.size() && line < first + shown; ++line) {
        const EditLine& l = lines[line];
        const int y = s.format.top + static_cast<int>(line - first) * s.font.height();
        // Lines outside the area to be painted are skipped.
        if (y >= scope.area().bottom || y + s.font.height() <= scope.area().top)
            continue;
        const int left = lineLeft(s, style, line);
        // The selection is clamped to the line, and with no selection to show both bounds sit at
        // the line's end. For a line covering 10 to 20 and a selection of 15 to 30: 10 to 15 is
        // drawn normally, 20 to 20 is empty, and 15 to 20 is highlighted.
        const std::size_t a = showSelection ? std::clamp(selStart, l.start, l.end) : l.end;
        const std::size_t b = showSelection ? std::clamp(selEnd, l.start, l.end) : l.end;
        SetTextColor(dc, normal);
        drawRun(s, dc, line, l.start, a, left, y);
        drawRun(s, dc, line, b, l.end, left, y);
        if (a < b) {
            const RECT band { left + s.text.xInLine(s.font, line, a), y, left + s.text.xInLine(s.font, line, b),
                y + s.font.height() };
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            drawRun(s, dc, line, a, b, left, y);
        }
    }
}

// Sends a notification; false when the parent destroyed the box meanwhile,
// so that the caller touches the state no more.
bool notifyAlive(const EditState& s, WORD code)
{
    // The handle is copied first because the parent may destroy the box while handling the
    // notification; finding no state afterwards means s must not be used.
    HWND window = s.window;
    notifyParent(window, code);
    return states().find(window) != nullptr;
}

void changed(const EditState& s)
{
    // EN_CHANGE is sent only if the box survived EN_UPDATE.
    InvalidateRect(s.window, nullptr, TRUE);
    if (notifyAlive(s, EN_UPDATE))
        notifyParent(s.window, EN_CHANGE);
}

// Steps 1 and 2 of insertion.
std::string prepareInsertion(std::string_view with, Style style)
{
    std::string prepared(with);
    if (!style.multiline()) {
        // A single-line box keeps the text only up to the first CR or LF.
        const std::size_t lineBreak = prepared.find_first_of("\r\n");
        if (lineBreak != std::string::npos)
            prepared.resize(lineBreak);
    }
    // Letters are converted byte by byte with toupper and tolower under the current C locale.
    if (style.bits & ES_UPPERCASE) {
        for (char& c : prepared)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (style.bits & ES_LOWERCASE) {
        for (char& c : prepared)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return prepared;
}

// Whether the text with the selection replaced by `with` fits the box (step 4).
bool fits(const EditState& s, Style style, std::string_view with)
{
    if (!style.multiline() && !style.autoHScroll()) {
        const std::string& text = s.text.text();
        int width = 0;
        if (style.password()) {
            // A masked line is as wide as its character count times the mask's width: 5
            // characters, 2 of them selected and 3 inserted make 6 characters, so 48 pixels at 8
            // pixels each.
            const std::size_t count = text.size() - (s.text.selectionEnd() - s.text.selectionStart()) + with.size();
            width = static_cast<int>(count) * s.font.width(static_cast<unsigned char>(s.passwordChar));
        } else {
            // The width of the text kept before the selection, plus the inserted text, plus the
            // text kept after it.
            width = s.font.width(std::string_view(text).substr(0, s.text.selectionStart())) + s.font.width(with)
                + s.font.width(std::string_view(text).substr(s.text.selectionEnd()));
        }
        return width <= formatWidth(s);
    }
    if (style.multiline() && !style.autoVScroll()) {
        // The box cannot scroll vertically, so the resulting text is laid out and its lines are
        // counted against the lines shown.
        std::string result = s.text.text();
        result.replace(s.text.selectionStart(), s.text.selectionEnd() - s.text.selectionStart(), with);
        return s.text.countLines(s.font, layoutOptions(s, style), result) <= visibleLines(s);
    }
    return true;
}

// Replaces the selection as the user's input does (the steps at the top).
// False when nothing changed.
bool insert(EditState& s, std::string_view with, UndoRecord::Kind kind, bool undoable)
{
    const Style style(styleOf(s.window));
    std::string prepared = prepareInsertion(with, style);
    bool cut = false;
    // A cut never parts a line break's CR from its LF.
    auto cutTo = [&](std::size_t length) {
        // If a cut would fall between CR and LF, the CR is dropped as well: "ab\r\n" cut to 3
        // becomes "ab".
        if (length > 0 && length < prepared.size() && prepared[length - 1] == '\r' && prepared[length] == '\n')
            --length;
        prepared.resize(length);
        cut = true;
    };
    // kept is the text that remains once the selection goes. With limit 10, length 8 and 2
    // selected, kept is 6, so a 5-byte insertion is cut to 4.
    const std::size_t kept = s.text.length() - (s.text.selectionEnd() - s.text.selectionStart());
    if (kept + prepared.size() > s.limit)
        cutTo(kept >= s.limit ? 0 : s.limit - kept);
    if (!fits(s, style, prepared)) {
        // The longest beginning that fits; what fits shrinks with the text.
        std::size_t low = 0;
        std::size_t high = prepared.size();
        while (low < high) {
            // Finds the longest prefix that fits; middle rounds up so that low always advances.
            // For 5 bytes of which 3 fit: middle 3 fits, so low becomes 3; middle 4 fails, so high
            // becomes 3.
            const std::size_t middle = (low + high + 1) / 2;
            if (fits(s, style, std::string_view(prepared).substr(0, middle)))
                low = middle;
            else
                high = middle - 1;
        }
        cutTo(low);
    }
    // An empty insertion with no selection changes nothing, but it still reports EN_MAXTEXT when
    // the limit or the width is what emptied it.
    if (prepared.empty() && !s.text.hasSelection()) {
        if (cut)
            notifyParent(s.window, EN_MAXTEXT);
        return false;
    }
    // The undo record is written, or the undo buffer emptied for a non-undoable replacement,
    // before the text changes. If memory runs out, EN_ERRSPACE is sent and the text is left as it
    // was.
    try {
        if (undoable)
            s.text.recordReplacement(prepared, kind);
        else
            s.text.emptyUndo();
        s.text.replace(s.text.selectionStart(), s.text.selectionEnd(), prepared);
    } catch (const std::bad_alloc&) {
        notifyParent(s.window, EN_ERRSPACE);
        return false;
    }
    s.modified = true;
    // Any edit drops the column kept for Up and Down.
    s.goalX = -1;
    relayout(s, style);
    showCaret(s, style);
    // EN_MAXTEXT comes before EN_UPDATE and EN_CHANGE; if the parent destroyed the box in
    // response, the text did change, so the result is still true.
    if (cut && !notifyAlive(s, EN_MAXTEXT))
        return true;
    changed(s);
    return true;
}

bool setText(EditState& s, std::string_view text)
{
    const Style style(styleOf(s.window));
    // Only the width check applies here; the text limit does not.
    if (!style.multiline() && !style.autoHScroll()) {
        const int width = style.password() ? static_cast<int>(text.size()) * s.font.width(static_cast<unsigned char>(s.passwordChar))
                                           : s.font.width(text);
        if (width > formatWidth(s))
            return false;
    }
    try {
        s.text.assign(std::string(text));
    } catch (const std::bad_alloc&) {
        notifyParent(s.window, EN_ERRSPACE);
        return false;
    }
    // New text starts with no undo, unmodified, and scrolled to its start.
    s.text.emptyUndo();
    s.modified = false;
    s.firstLine = 0;
    s.firstChar = 0;
    s.scrollX = 0;
    s.goalX = -1;
    relayout(s, style);
    placeCaret(s, style);
    changed(s);
    return true;
}

void moveCaret(EditState& s, std::size_t position, bool extend)
{
    const Style style(styleOf(s.window));
    // Extending keeps the anchor and moves only the caret; otherwise the selection collapses at
    // the new position.
    s.text.select(extend ? s.text.anchor() : position, position);
    showCaret(s, style);
    // FALSE skips erasing, because painting fills the background itself.
    InvalidateRect(s.window, nullptr, FALSE);
}

void deleteSelectionOr(EditState& s, bool forward)
{
    const Style style(styleOf(s.window));
    if (style.readOnly())
        return;
    if (!s.text.hasSelection()) {
        const std::size_t caret = s.text.caret();
        // With no selection, one step toward the deletion is selected so that the same insert path
        // removes it; at either end of the text there is no step and nothing happens.
        const std::size_t other = forward ? s.text.next(caret) : s.text.previous(caret);
        if (other == caret)
            return;
        s.text.select(caret, other);
    }
    insert(s, {}, forward ? UndoRecord::Kind::Delete : UndoRecord::Kind::Backspace, true);
}

void copySelection(EditState& s)
{
    // A password box never puts its text on the clipboard.
    if (!s.text.hasSelection() || Style(styleOf(s.window)).password())
        return;
    putClipboardText(s.window, s.text.selected());
}

void cutSelection(EditState& s)
{
    const Style style(styleOf(s.window));
    if (!s.text.hasSelection() || style.password() || style.readOnly())
        return;
    // The selection is removed only if the clipboard accepted the text, so a failed cut loses
    // nothing.
    if (putClipboardText(s.window, s.text.selected()))
        insert(s, {}, UndoRecord::Kind::Other, true);
}

void paste(EditState& s)
{
    if (Style(styleOf(s.window)).readOnly())
        return;
    if (const std::optional<std::string> text = clipboardText(s.window))
        insert(s, *text, UndoRecord::Kind::Other, true);
}

void clearSelection(EditState& s)
{
    if (!Style(styleOf(s.window)).readOnly() && s.text.hasSelection())
        insert(s, {}, UndoRecord::Kind::Other, true);
}

LRESULT undo(EditState& s)
{
    const Style style(styleOf(s.window));
    const bool done = s.text.undo();
    if (done) {
        s.modified = true;
        relayout(s, style);
        showCaret(s, style);
        changed(s);
    }
    // A single-line box answers TRUE whether or not anything was undone; a multi-line box answers
    // whether something was.
    return style.multiline() ? (done ? TRUE : FALSE) : TRUE;
}

// ---- Scrolling ------------------------------------------------------------

std::size_t lastTopLine(const EditState& s)
{
    // The last line may scroll up to the top, leaving the rows below it empty.
    return s.text.lines().size() - 1;
}

// Vertical scrolling of a multi-line box by lines; the number scrolled.
long long scrollLines(EditState& s, long long lines)
{
    const long long from = static_cast<long long>(s.firstLine);
    const long long to = std::clamp<long long>(from + lines, 0, static_cast<long long>(lastTopLine(s)));
    s.firstLine = static_cast<std::size_t>(to);
    if (to != from) {
        placeCaret(s, Style(styleOf(s.window)));
        InvalidateRect(s.window, nullptr, TRUE);
    }
    return to - from;
}

LRESULT scrollCommand(EditState& s, WPARAM command)
{
    const long long page = static_cast<long long>(visibleLines(s));
    switch (LOWORD(command)) {
    case SB_LINEUP: return scrollLines(s, -1);
    case SB_LINEDOWN: return scrollLines(s, 1);
    case SB_PAGEUP: return scrollLines(s, -page);
    case SB_PAGEDOWN: return scrollLines(s, page);
    case SB_TOP: return scrollLines(s, -static_cast<long long>(s.firstLine));
    case SB_BOTTOM: return scrollLines(s, static_cast<long long>(lastTopLine(s)));
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb gives an absolute line in the high word, which is turned into a move relative
        // to the current top.
        return scrollLines(s, static_cast<long long>(HIWORD(command)) - static_cast<long long>(s.firstLine));
    default: return 0;
    }
}

// ---- Keyboard -------------------------------------------------------------

bool keyHeld(int key)
{
    // GetKeyState sets the high bit, making the SHORT negative, while the key is down.
    return GetKeyState(key) < 0;
}

void verticalMove(EditState& s, long long lines, bool extend)
{
    const std::size_t caret = s.text.caret();
    const std::size_t line = s.text.lineOf(caret);
    // The column is taken only on the first vertical move, so passing through shorter lines does
    // not lose it; moveCaret leaves it alone and it is restored afterwards.
    if (s.goalX < 0)
        s.goalX = s.text.xInLine(s.font, line, caret);
    const long long target = std::clamp<long long>(static_cast<long long>(line) + lines, 0,
        static_cast<long long>(s.text.lines().size()) - 1);
    const int goal = s.goalX;
    const std::size_t position = s.text.positionAtX(s.font, static_cast<std::size_t>(target), goal);
    // Moving up past the top line makes the target line the new top.
    if (lines < 0 && target < static_cast<long long>(s.firstLine))
        s.firstLine = static_cast<std::size_t>(target);
    moveCaret(s, position, extend);
    s.goalX = goal;
}

LRESULT keyDown(EditState& s, WPARAM key)
{
    const Style style(styleOf(s.window));
    const bool shift = keyHeld(VK_SHIFT);
    const bool control = keyHeld(VK_CONTROL);
    const std::size_t caret = s.text.caret();
    // The caret's line is read before any move, for Home and End.
    const EditLine& line = s.text.lines()[s.text.lineOf(caret)];
    // Any key other than the vertical ones forgets the kept column.
    if (key != VK_UP && key != VK_DOWN && key != VK_PRIOR && key != VK_NEXT)
        s.goalX = -1;
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT: {
        const bool left = key == VK_LEFT;
        // A plain arrow with a selection collapses it to its left or right edge rather than
        // stepping.
        if (!shift && !control && s.text.hasSelection()) {
            moveCaret(s, left ? s.text.selectionStart() : s.text.selectionEnd(), false);
            break;
        }
        const std::size_t to = control ? (left ? s.text.wordLeft(caret) : s.text.wordRight(caret))
                                       : (left ? s.text.previous(caret) : s.text.next(caret));
        moveCaret(s, to, shift);
        break;
    }
    case VK_UP:
    case VK_DOWN:
        if (!style.multiline())
            return keyDown(s, key == VK_UP ? VK_LEFT : VK_RIGHT);
        verticalMove(s, key == VK_UP ? -1 : 1, shift);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (style.multiline()) {
            const long long page = static_cast<long long>(visibleLines(s));
            verticalMove(s, key == VK_PRIOR ? -page : page, shift);
        }
        break;
    // Ctrl+Home and Ctrl+End go to the ends of the text; Home and End alone go to the ends of the
    // caret's line.
    case VK_HOME: moveCaret(s, control ? 0 : line.start, shift); break;
    case VK_END: moveCaret(s, control ? s.text.length() : line.end, shift); break;
    case VK_DELETE:
        // Shift+Delete cuts; Delete alone deletes. Below that, Ctrl+Insert copies and Shift+Insert
        // pastes.
        if (shift)
            cutSelection(s);
        else
            deleteSelectionOr(s, true);
        break;
    case VK_INSERT:
        if (control)
            copySelection(s);
        else if (shift)
            paste(s);
        break;
    default: break;
    }
    return 0;
}

LRESULT character(EditState& s, WPARAM code)
{
    const Style style(styleOf(s.window));
    // Only the low byte of the character code is used.
    const auto c = static_cast<unsigned char>(code & 0xFF);
    switch (c) {
    // Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z arrive as control characters.
    case 0x01:
        s.goalX = -1;
        s.text.select(0, s.text.length());
        showCaret(s, style);
        return 0;
    case 0x03: copySelection(s); return 0;
    case 0x16: paste(s); return 0;
    case 0x18: cutSelection(s); return 0;
    case 0x1A: undo(s); return 0;
    case '\b': deleteSelectionOr(s, false); return 0;
    case '\r':
        // Enter inserts CR LF only in an editable multi-line box; elsewhere it is ignored without
        // a beep.
        if (style.multiline() && !style.readOnly())
            insert(s, "\r\n", UndoRecord::Kind::Other, true);
        return 0;
    case '\t':
        if (style.multiline() && !style.readOnly())
            insert(s, "\t", UndoRecord::Kind::Typing, true);
        return 0;
    default: break;
    }
    // Any other control character, and DEL, is ignored.
    if (c < 0x20 || c == 0x7F)
        return 0;
    // ES_NUMBER is checked here only, for typed characters; pasted text and EM_REPLACESEL are not
    // filtered by it.
    if (style.readOnly() || ((style.bits & ES_NUMBER) && !(c >= '0' && c <= '9'))) {
        MessageBeep(0);
        return 0;
    }
    const char typed = static_cast<char>(c);
    insert(s, std::string_view(&typed, 1), UndoRecord::Kind::Typing, true);
    return 0;
}

// ---- Mouse ------------------------------------------------------------------

POINT pointOf(LPARAM lParam)
{
    return { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
}

LRESULT buttonDown(EditState& s, LPARAM lParam, WPARAM keys)
{
    // Taking the focus first lets WM_SETFOCUS create the caret before moveCaret places it.
    if (!s.focused)
        SetFocus(s.window);
    const Style style(styleOf(s.window));
    s.goalX = -1;
    // Shift-click extends the selection from its anchor.
    moveCaret(s, positionFromPoint(s, style, pointOf(lParam)), keys & MK_SHIFT);
    s.tracking = true;
    // Capture keeps mouse moves coming while the drag leaves the box.
    SetCapture(s.window);
    return 0;
}

LRESULT mouseMove(EditState& s, LPARAM lParam, WPARAM keys)
{
    // Moves count only during a drag begun in this box with the left button still down.
    if (!s.tracking || !(keys & MK_LBUTTON))
        return 0;
    const Style style(styleOf(s.window));
    const POINT point = pointOf(lParam);
    // Dragging above or below a multi-line box scrolls it.
    if (style.multiline()) {
        // Each mouse move beyond an edge scrolls by one line.
        if (point.y < s.format.top)
            scrollLines(s, -1);
        else if (point.y >= s.format.bottom)
            scrollLines(s, 1);
    }
    moveCaret(s, positionFromPoint(s, style, point), true);
    return 0;
}

LRESULT doubleClick(EditState& s, LPARAM lParam)
{
    const Style style(styleOf(s.window));
    // Selects the whole word under the point and ends tracking, so later moves do not shrink the
    // selection.
    const auto [start, end] = s.text.wordAt(positionFromPoint(s, style, pointOf(lParam)));
    s.text.select(start, end);
    showCaret(s, style);
    s.tracking = false;
    return 0;
}

// ---- Lines ------------------------------------------------------------------

std::size_t lineArgument(const EditState& s, WPARAM line)
{
    // -1 stands for the caret's line.
    return static_cast<int>(line) == -1 ? s.text.lineOf(s.text.caret()) : static_cast<std::size_t>(line);
}

LRESULT lineIndex(const EditState& s, WPARAM wParam)
{
    const std::size_t line = lineArgument(s, wParam);
    // A line past the last gives -1.
    return line < s.text.lines().size() ? static_cast<LRESULT>(s.text.lines()[line].start) : -1;
}

LRESULT lineLength(const EditState& s, WPARAM wParam)
{
    if (static_cast<int>(wParam) == -1) {
        // The characters left unselected on the lines the selection touches.
        const auto& lines = s.text.lines();
        const EditLine& first = lines[s.text.lineOf(s.text.selectionStart())];
        const EditLine& last = lines[s.text.lineOf(s.text.selectionEnd())];
        // For a first line covering 0 to 10, a last line covering 20 to 30 and a selection of 4 to
        // 25, the result is (4 - 0) + (30 - 25) = 9.
        return static_cast<LRESULT>((s.text.selectionStart() - first.start) + (last.end - std::min(last.end, s.text.selectionEnd())));
    }
    // Here wParam is a character index, not a line; an index past the end gives 0.
    if (wParam > s.text.length())
        return 0;
    const EditLine& line = s.text.lines()[s.text.lineOf(wParam)];
    return static_cast<LRESULT>(line.end - line.start);
}

LRESULT getLine(const EditState& s, WPARAM wParam, LPARAM lParam)
{
    auto* buffer = reinterpret_cast<char*>(lParam);
    if (!buffer)
        return 0;
    const Style style(styleOf(s.window));
    const std::size_t index = style.multiline() ? static_cast<std::size_t>(wParam) : 0;
    if (index >= s.text.lines().size())
        return 0;
    WORD size;
    // The first WORD of the buffer holds its size in characters; it is read with memcpy, and the
    // line is copied over it without a terminating zero. The count is the smaller of that size and
    // the line's length.
    std::memcpy(&size, buffer, sizeof size);
    const EditLine& line = s.text.lines()[index];
    const std::size_t count = std::min<std::size_t>(size, line.end - line.start);
    std::memcpy(buffer, s.text.text().data() + line.start, count);
    return static_cast<LRESULT>(count);
}

LRESULT positionFromChar(const EditState& s, WPARAM index)
{
    // An index at or past the end of the text gives -1.
    if (index >= s.text.length())
        return -1;
    const POINT at = positionPoint(s, Style(styleOf(s.window)), index);
    // x and y are packed into 16 bits each, so negative coordinates wrap in the WORD conversion.
    return MAKELRESULT(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
}

LRESULT charFromPosition(const EditState& s, LPARAM lParam)
{
    const Style style(styleOf(s.window));
    const std::size_t position = positionFromPoint(s, style, pointOf(lParam));
    // The position and its line are each packed into 16 bits.
    return MAKELRESULT(static_cast<WORD>(position), static_cast<WORD>(s.text.lineOf(position)));
}

// ---- Settings -------------------------------------------------------------

void fontChanged(EditState& s, HFONT font, bool redraw)
{
    s.font.select(font);
    // A font of the control's own gives narrow margins from its measures;
    // the system font gives none.
    s.leftMargin = s.rightMargin = font ? (s.font.averageWidth() + 2) / 4 : 0;
    computeFormat(s);
    const Style style(styleOf(s.window));
    relayout(s, style);
    if (s.focused) {
        // A focused box gets a caret at the new font's height.
        CreateCaret(s.window, nullptr, 1, s.font.height());
        placeCaret(s, style);
        ShowCaret(s.window);
    }
    if (redraw)
        InvalidateRect(s.window, nullptr, TRUE);
}

void setMargins(EditState& s, WPARAM which, LPARAM lParam)
{
    // EC_USEFONTINFO gives the same margin that fontChanged uses.
    auto margin = [&](WORD value) { return value == EC_USEFONTINFO ? (s.font.font() ? (s.font.averageWidth() + 2) / 4 : 0) : static_cast<int>(value); };
    if (which & EC_LEFTMARGIN)
        s.leftMargin = margin(LOWORD(lParam));
    if (which & EC_RIGHTMARGIN)
        s.rightMargin = margin(HIWORD(lParam));
    computeFormat(s);
    relayout(s, Style(styleOf(s.window)));
    placeCaret(s, Style(styleOf(s.window)));
}

void setLimit(EditState& s, WPARAM limit)
{
    const bool multiline = Style(styleOf(s.window)).multiline();
    // Zero selects the maximum for the box's kind; any other value is cut down to that maximum.
    if (limit == 0)
        s.limit = multiline ? multiLineMaximum : singleLineMaximum;
    else
        s.limit = std::min<std::size_t>(static_cast<DWORD>(limit), multiline ? multiLineMaximum : singleLineMaximum);
}

void setPasswordChar(EditState& s, WPARAM character)
{
    if (Style(styleOf(s.window)).multiline())
        return;
    // Only the low byte is kept; a nonzero character sets ES_PASSWORD and zero clears it, so
    // Style.password() follows it.
    s.passwordChar = static_cast<char>(character & 0xFF);
    if (s.passwordChar)
        changeStyle(s.window, ES_PASSWORD, 0);
    else
        changeStyle(s.window, 0, ES_PASSWORD);
    relayout(s, Style(styleOf(s.window)));
    placeCaret(s, Style(styleOf(s.window)));
    InvalidateRect(s.window, nullptr, TRUE);
}

LRESULT getSelection(const EditState& s, WPARAM wParam, LPARAM lParam)
{
    const std::size_t start = s.text.selectionStart();
    const std::size_t end = s.text.selectionEnd();
    if (auto* out = reinterpret_cast<DWORD*>(wParam))
        *out = static_cast<DWORD>(start);
    if (auto* out = reinterpret_cast<DWORD*>(lParam))
        *out = static_cast<DWORD>(end);
    // Positions past 0xFFFF do not fit the packed result, so it is -1, while the pointers still
    // receive the full values.
    if (start > 0xFFFF || end > 0xFFFF)
        return -1;
    return MAKELRESULT(static_cast<WORD>(start), static_cast<WORD>(end));
}

void setSelection(EditState& s, WPARAM wParam, LPARAM lParam)
{
    const auto start = static_cast<int>(wParam);
    const auto end = static_cast<int>(lParam);
    const std::size_t length = s.text.length();
    // A negative value, or one past the end, means the end of the text.
    auto position = [&](int value) { return value < 0 ? length : std::min(static_cast<std::size_t>(value), length); };
    // A start of -1 collapses the selection at the caret.
    if (start == -1)
        s.text.select(s.text.caret(), s.text.caret());
    else
        s.text.select(position(start), position(end));
    s.goalX = -1;
    placeCaret(s, Style(styleOf(s.window)));
    InvalidateRect(s.window, nullptr, FALSE);
}

LRESULT dialogCode(WPARAM, LPARAM lParam, Style style)
{
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (!style.multiline())
        return code;
    code |= DLGC_WANTALLKEYS;
    // Tab, Escape and (without ES_WANTRETURN) Enter stay with the dialog.
    if (const auto* message = reinterpret_cast<const MSG*>(lParam); message && message->message == WM_KEYDOWN) {
        if (message->wParam == VK_TAB || message->wParam == VK_ESCAPE
            || (message->wParam == VK_RETURN && !(style.bits & ES_WANTRETURN)))
            code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
    }
    return code;
}

std::unique_ptr<EditState> make(HWND window, const CREATESTRUCTA* create)
{
    auto state = std::make_unique<EditState>();
    state->window = window;
    // The creation name becomes the initial text unless its first byte is 0xFF.
    if (create && create->lpszName && static_cast<unsigned char>(create->lpszName[0]) != 0xFF)
        state->text.assign(create->lpszName);
    const Style style(static_cast<DWORD>(create ? create->style : 0));
    // A box created with ES_PASSWORD masks with '*' until EM_SETPASSWORDCHAR changes it.
    if (style.password())
        state->passwordChar = '*';
    return state;
}

LRESULT handle(EditState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    // Creation and resizing recompute the formatting rectangle from the client area, unless
    // EM_SETRECT fixed it.
    case WM_SIZE: {
        computeFormat(s);
        const Style style(styleOf(s.window));
        relayout(s, style);
        placeCaret(s, style);
        return 0;
    }
    case WM_SETTEXT: return setText(s, textArgument(lParam)) ? TRUE : FALSE;
    case WM_GETTEXT:
        // Soft line breaks appear in the text only for a multi-line box with EM_FMTLINES turned
        // on.
        if (s.softBreaks && Style(styleOf(s.window)).multiline())
            return copyToBuffer(s.text.textWithSoftBreaks(), wParam, lParam);
        return copyToBuffer(s.text.text(), wParam, lParam);
    case WM_GETTEXTLENGTH:
        if (s.softBreaks && Style(styleOf(s.window)).multiline())
            return static_cast<LRESULT>(s.text.textWithSoftBreaks().size());
        return static_cast<LRESULT>(s.text.length());
    // The low word of lParam decides whether to redraw.
    case WM_SETFONT: fontChanged(s, reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font.font());
    case WM_GETDLGCODE: return dialogCode(wParam, lParam, Style(styleOf(s.window)));
    case WM_SETFOCUS:
        s.focused = true;
        // The caret is 1 pixel wide and as tall as the font.
        CreateCaret(s.window, nullptr, 1, s.font.height());
        placeCaret(s, Style(styleOf(s.window)));
        ShowCaret(s.window);
        notifyParent(s.window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s.focused = false;
        s.tracking = false;
        // Losing the focus also ends any drag.
        DestroyCaret();
        notifyParent(s.window, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN: return keyDown(s, wParam);
    case WM_CHAR: return character(s, wParam);
    case WM_LBUTTONDOWN: return buttonDown(s, lParam, wParam);
    case WM_LBUTTONDBLCLK: return doubleClick(s, lParam);
    case WM_MOUSEMOVE: return mouseMove(s, lParam, wParam);
    case WM_LBUTTONUP:
        if (s.tracking) {
            s.tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED: s.tracking = false; return 0;
    case WM_CUT: cutSelection(s); return 0;
    case WM_COPY: copySelection(s); return 0;
    case WM_PASTE: paste(s); return 0;
    case WM_CLEAR: clearSelection(s); return 0;
    case WM_UNDO:
    case EM_UNDO: return undo(s);
    case EM_CANUNDO: return s.text.canUndo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: s.text.emptyUndo(); return 0;
    case EM_GETSEL: return getSelection(s, wParam, lParam);
    case EM_SETSEL: setSelection(s, wParam, lParam); return 0;
    case EM_REPLACESEL:
        // A nonzero wParam makes the replacement undoable; zero empties the undo buffer.
        insert(s, textArgument(lParam), UndoRecord::Kind::Other, wParam != 0);
        return 0;
    case EM_LIMITTEXT: setLimit(s, wParam); return 0;
    // The limit is reported truncated to a DWORD.
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(static_cast<DWORD>(s.limit));
    case EM_GETMODIFY: return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY: s.modified = wParam != 0; return 0;
    case EM_SETPASSWORDCHAR: setPasswordChar(s, wParam); return 0;
    case EM_GETPASSWORDCHAR: return Style(styleOf(s.window)).password() ? static_cast<unsigned char>(s.passwordChar) : 0;
    case EM_SETREADONLY:
        if (wParam)
            changeStyle(s.window, ES_READONLY, 0);
        else
            changeStyle(s.window, 0, ES_READONLY);
        return TRUE;
    case EM_FMTLINES:
        if (Style(styleOf(s.window)).multiline())
            s.softBreaks = wParam != 0;
        // The answer echoes wParam even for a single-line box, which keeps no setting.
        return wParam != 0 ? TRUE : FALSE;
    case EM_GETLINECOUNT:
        return Style(styleOf(s.window)).multiline() ? static_cast<LRESULT>(s.text.lines().size()) : 1;
    case EM_GETFIRSTVISIBLELINE:
        // A single-line box reports the first character shown instead of a line.
        return static_cast<LRESULT>(Style(styleOf(s.window)).multiline() ? s.firstLine : s.firstChar);
    case EM_LINESCROLL: {
        const Style style(styleOf(s.window));
        if (!style.multiline())
            return FALSE;
        if (style.autoHScroll() && static_cast<int>(wParam) != 0) {
            // wParam counts columns of average width, and the scroll never goes below 0.
            s.scrollX = std::max(0, s.scrollX + static_cast<int>(wParam) * s.font.averageWidth());
            placeCaret(s, style);
        }
        scrollLines(s, static_cast<int>(lParam));
        return TRUE;
    }
    case EM_SCROLL:
        if (!Style(styleOf(s.window)).multiline())
            return FALSE;
        // The low word holds the lines scrolled, truncated to 16 bits, and the high word is TRUE.
        return MAKELRESULT(static_cast<WORD>(scrollCommand(s, wParam)), TRUE);
    case WM_VSCROLL:
        if (Style(styleOf(s.window)).multiline())
            scrollCommand(s, wParam);
        return 0;
    case EM_SCROLLCARET: showCaret(s, Style(styleOf(s.window))); return TRUE;
    case EM_LINEINDEX: return lineIndex(s, wParam);
    case EM_LINELENGTH: return lineLength(s, wParam);
    case EM_LINEFROMCHAR:
        return static_cast<LRESULT>(s.text.lineOf(static_cast<int>(wParam) == -1 ? s.text.selectionStart()
                                                                                  : static_cast<std::size_t>(wParam)));
    case EM_GETLINE: return getLine(s, wParam, lParam);
    case EM_POSFROMCHAR: return positionFromChar(s, wParam);
    case EM_CHARFROMPOS: return charFromPosition(s, lParam);
    case EM_GETRECT:
        if (auto* rect = reinterpret_cast<RECT*>(lParam))
            *rect = s.format;
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        // A null rectangle returns the box to one computed from the client area and margins.
        if (const auto* rect = reinterpret_cast<const RECT*>(lParam)) {
            s.format = *rect;
            s.formatGiven = true;
        } else {
            s.formatGiven = false;
            computeFormat(s);
        }
        relayout(s, Style(styleOf(s.window)));
        placeCaret(s, Style(styleOf(s.window)));
        return 0;
    case EM_SETMARGINS: setMargins(s, wParam, lParam); return 0;
    case EM_GETMARGINS:
        return MAKELRESULT(static_cast<WORD>(s.leftMargin), static_cast<WORD>(s.rightMargin));
    case WM_STYLECHANGED: relayout(s, Style(styleOf(s.window))); return 0;
    case WM_PAINT: paint(s, wParam); return 0;
    // Reports the background as erased without touching it, because WM_PAINT fills it.
    case WM_ERASEBKGND: return TRUE;
    // WM_SETREDRAW is answered without any effect.
    case WM_SETREDRAW: return 0;
    default: return DefWindowProcA(s.window, message, wParam, lParam);
    }
}

}

LRESULT CALLBACK editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every message for an EDIT window passes through dispatchToState: make builds the state on
    // WM_NCCREATE and handle serves each later message until WM_NCDESTROY.
    return dispatchToState(states(), window, message, wParam, lParam, make, handle);
}

}
