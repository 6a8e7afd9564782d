// The standard controls: attaching to dialog items and making windows of
// their own, and the message wrappers of buttons, radio groups, edit boxes,
// list boxes and combo boxes. List and combo boxes share one implementation
// of their item operations, each with its own messages and names.
#include "control.h"

#include "application.h"
#include "except.h"
#include "gdiobject.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace wivel {
namespace {

// Identifiers below zero are refused here, before any window is looked up or made, so every
// constructor path gets the same check.
std::int32_t attachableId(std::int32_t id)
{
    require(id >= 0, "a control's identifier is zero or more");
    return id;
}

// GetDlgItem gives a null handle when the parent has no item of this identifier; the attaching
// Control constructor turns that null into a failed requirement.
HWND dialogItem(WindowBase* parent, std::int32_t id)
{
    require(parent != nullptr, "a control is attached to an item of a parent");
    return GetDlgItem(parent->handle(), attachableId(id));
}

// Widens through intptr_t so a negative value keeps its sign: -1 becomes an all-ones WPARAM, which
// the list and combo messages read as -1 (for example, search from the start, or select nothing).
WPARAM wide(std::int32_t value)
{
    return static_cast<WPARAM>(static_cast<std::intptr_t>(value));
}

// The pointer stays valid only while the string lives unchanged, so the string must outlive the
// sendMessage call that uses it.
LPARAM textParameter(const std::string& text)
{
    return reinterpret_cast<LPARAM>(text.c_str());
}

// ---- Windows a control makes itself ---------------------------------------
// Such a window runs its class's own procedure, never windowProcedure, so it
// is no framework window: it stays out of the handle registry and does not
// count when the program ends with its last framework window. A thin
// procedure placed in front of the class's tells the object when its window
// is gone; the object, when it goes first, takes itself out of the table.

struct MadeControl {
    // The procedure the window had before madeControlProcedure replaced it; every message is
    // passed on to it.
    WNDPROC classProcedure;
    // Set to null by the Control destructor when the object goes before its window, so the
    // procedure never calls into a destroyed object.
    Control* object;
};

// One table shared by all made controls, guarded by the mutex, since objects and window procedures
// may reach it from different threads.
struct MadeControls {
    std::mutex lock;
    std::unordered_map<HWND, MadeControl> windows;
};

// A function-local static, built on first use, so the table exists before any control is made,
// whatever the order of static initialisation.
MadeControls& madeControls()
{
    static MadeControls instance;
    return instance;
}

// The class's procedure and the object of a made window; the last message
// ends its entry.
MadeControl madeControlOf(HWND window, bool last)
{
    // A window without an entry falls back to DefWindowProcA and no object, so stray or late
    // messages still get default handling.
    MadeControls& made = madeControls();
    std::scoped_lock guard(made.lock);
    const auto found = made.windows.find(window);
    if (found == made.windows.end())
        return { DefWindowProcA, nullptr };
    // Copied out under the lock so the caller can use it after the entry is erased and the lock is
    // released.
    const MadeControl control = found->second;
    if (last)
        made.windows.erase(found);
    return control;
}

LRESULT CALLBACK madeControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCDESTROY is the last message a window gets, so its entry is removed here and not looked
    // up again.
    const bool last = message == WM_NCDESTROY;
    const MadeControl made = madeControlOf(window, last);
    // The class procedure handles the message first; the object is told the window is gone only
    // after that, while the window still answers.
    const LRESULT result = CallWindowProcA(made.classProcedure, window, message, wParam, lParam);
    if (last && made.object != nullptr)
        made.object->windowGone();
    return result;
}

// ---- List and combo boxes ---------------------------------------------------

// What list and combo boxes differ in: their messages and the names their
// failures carry.
struct ListMessages {
    // The message numbers here, and the names and texts below, are all the list and combo helpers
    // need to serve either kind of box.
    UINT getTextLength;
    UINT getText;
    UINT getCount;
    UINT getCurrent;
    UINT setTopIndex;
    // Names of platform calls, passed to checkUnknownAPI so a failure reports which message
    // failed.
    const char* addName;
    const char* insertName;
    const char* countName;
    const char* setCurrentName;
    const char* setTopIndexName;
    // Names of the public operations, reported alongside the message name when a call fails.
    const char* addOperation;
    const char* lengthOperation;
    const char* selectedOperation;
    const char* scrollOperation;
    // The whole text of the exception thrown when the box has no room for another item.
    const char* noSpace;
};

constexpr ListMessages listMessages {
    .getTextLength = LB_GETTEXTLEN,
    .getText = LB_GETTEXT,
    .getCount = LB_GETCOUNT,
    .getCurrent = LB_GETCURSEL,
    .setTopIndex = LB_SETTOPINDEX,
    .addName = "LB_ADDSTRING",
    .insertName = "LB_INSERTSTRING",
    .countName = "LB_GETCOUNT",
    .setCurrentName = "LB_SETCURSEL",
    .setTopIndexName = "LB_SETTOPINDEX",
    .addOperation = "ListBox.add",
    .lengthOperation = "ListBox.length",
    .selectedOperation = "ListBox.selected",
    .scrollOperation = "ListBox.scrollPosition",
    .noSpace = "ListBox.add failed: not enough space for new item",
};

constexpr ListMessages comboMessages {
    .getTextLength = CB_GETLBTEXTLEN,
    .getText = CB_GETLBTEXT,
    .getCount = CB_GETCOUNT,
    .getCurrent = CB_GETCURSEL,
    .setTopIndex = CB_SETTOPINDEX,
    .addName = "CB_ADDSTRING",
    .insertName = "CB_INSERTSTRING",
    .countName = "CB_GETCOUNT",
    .setCurrentName = "CB_SETCURSEL",
    .setTopIndexName = "CB_SETTOPINDEX",
    .addOperation = "ComboBox.add",
    .lengthOperation = "ComboBox.length",
    .selectedOperation = "ComboBox.selected",
    .scrollOperation = "ComboBox.scrollPosition",
    .noSpace = "ComboBox.add failed: not enough space for new item",
};

// CB_ERR and CB_ERRSPACE have the same values as LB_ERR (-1) and LB_ERRSPACE (-2), so these two
// checks serve both kinds of box. Any other result is the index the item landed at.
std::int32_t added(LRESULT result, const char* call, const ListMessages& m)
{
    checkUnknownAPI(result != LB_ERR, call, m.addOperation);
    if (result == LB_ERRSPACE)
        throw ControlException(m.noSpace);
    return static_cast<std::int32_t>(result);
}

// Every index check on list items goes through here, through length(), so each one costs a message
// to the window.
std::int32_t count(ListBox& list, const ListMessages& m)
{
    const LRESULT result = list.sendMessage(m.getCount, 0, 0);
    checkUnknownAPI(result != LB_ERR, m.countName, m.lengthOperation);
    return static_cast<std::int32_t>(result);
}

std::string itemText(ListBox& list, const ListMessages& m, std::int32_t index)
{
    // The index is checked against the live count, so for a box of 3 items only 0, 1 and 2 pass.
    require(index >= 0 && index < list.length(), "an item of the list");
    const LRESULT length = list.sendMessage(m.getTextLength, wide(index), 0);
    // An error length such as -1 is clamped to 0, and one extra byte holds the terminator; a
    // length of 5 gives a 6-byte buffer.
    std::vector<char> buffer(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    list.sendMessage(m.getText, wide(index), reinterpret_cast<LPARAM>(buffer.data()));
    // strnlen stops at the first zero byte or at the buffer's end, so the string never reads past
    // the buffer even if the control wrote no terminator.
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

std::int32_t currentItem(ListBox& list, const ListMessages& m)
{
    // With nothing selected the platform answers -1, which passes the check below, so callers get
    // -1 for no selection.
    const auto current = static_cast<std::int32_t>(list.sendMessage(m.getCurrent, 0, 0));
    require(current < list.length(), "the selection is an item of the list");
    return current;
}

std::int32_t topIndex(ListBox& list, const ListMessages& m, std::int32_t index)
{
    // The requested index is returned, not one read back; the platform may show a different top
    // item when the list cannot scroll that far.
    const LRESULT result = list.sendMessage(m.setTopIndex, wide(index), 0);
    checkUnknownAPI(result != LB_ERR, m.setTopIndexName, m.scrollOperation);
    return index;
}

}

ControlException::ControlException(const std::string& message)
    : WindowBaseException(message)
{
}

// ---- Control ------------------------------------------------------------------

Control::Control(WindowBase* parent, std::int32_t id)
    : WindowBase(parent, dialogItem(parent, id))
    , m_id(id)
{
    // Only the attaching path is checked here; the constructor that makes a window leaves the
    // handle null until create() runs.
    require(handle() != nullptr, "the parent's template has an item of the identifier");
}

// A label: a left-aligned STATIC window, visible once made.
Control::Control(WindowBase* parent, std::int32_t id, const std::string& text, const Rectangle& bounds)
    : Control(parent, id, "STATIC", text, bounds, WS_VISIBLE | SS_LEFT)
{
}

// Nothing is made yet: text, styles and bounds are only stored for create(). WS_CHILD is always
// added, so every made control is a child of its parent. A non-empty class name is also what later
// marks the object as owning a made window.
Control::Control(WindowBase* parent, std::int32_t id, const char* className, const std::string& text,
    const Rectangle& bounds, DWORD style, DWORD exStyle)
    : WindowBase(parent)
    , m_id(attachableId(id))
    , m_bounds(bounds)
    , m_className(className)
{
    WindowBase::text(text);
    WindowBase::style(WS_CHILD | style);
    WindowBase::exStyle(exStyle);
}

// Made at most once; the requirement below fails on a second call, and on a control that was
// attached to a dialog item.
void Control::create()
{
    require(handle() == nullptr, "a control makes its window once");
    WindowBase* owner = parent();
    // The identifier goes in the menu parameter, as child windows take it, so the parent can
    // address the control with GetDlgItem.
    const HWND window = CreateWindowExA(exStyle(), m_className.c_str(), windowText().c_str(), style(), m_bounds.left,
        m_bounds.top, m_bounds.width(), m_bounds.height(), owner != nullptr ? owner->handle() : nullptr,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(m_id)), application().instance(), nullptr);
    // If the platform refuses to make the window, the handle simply stays null and nothing is
    // registered.
    if (window == nullptr)
        return;
    bind(window);
    {
        MadeControls& made = madeControls();
        std::scoped_lock guard(made.lock);
        // The class's procedure is stored before the window's procedure is replaced, so the first
        // message to madeControlProcedure already finds its entry. Messages sent during creation
        // reach the class procedure directly.
        made.windows[window] = { reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)), this };
    }
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&madeControlProcedure));
}

// An attached control has an empty class name and no entry in the table.
Control::~Control()
{
    if (m_className.empty())
        return;
    MadeControls& made = madeControls();
    std::scoped_lock guard(made.lock);
    const auto found = made.windows.find(handle());
    // The entry itself stays until WM_NCDESTROY; clearing only the object pointer keeps the class
    // procedure reachable for the window's remaining messages.
    if (found != made.windows.end() && found->second.object == this)
        found->second.object = nullptr;
}

// Called from madeControlProcedure after the window's last message, so the object no longer holds
// a dead handle.
void Control::windowGone() { bind(nullptr); }

void Control::installListeners() { }

Font* Control::font() { return m_font; }

// The object keeps only the pointer; an lParam of 1 asks the control to redraw with the new font
// at once.
Font* Control::font(Font* font)
{
    require(handle() != nullptr, "a font is given to a control that has a window");
    m_font = font;
    sendMessage(WM_SETFONT, font != nullptr ? reinterpret_cast<WPARAM>(font->handle()) : 0, 1);
    return font;
}

// ---- Buttons ------------------------------------------------------------------

Button::Button(WindowBase* parent, std::int32_t id)
    : Control(parent, attachableId(id))
{
}

// isDefault picks BS_DEFPUSHBUTTON, which draws the button as default but does not tell the
// dialog; makeDefault does that.
Button::Button(WindowBase* parent, std::int32_t id, const std::string& text, const Rectangle& bounds, bool isDefault)
    : Control(parent, id, "BUTTON", text, bounds, WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON))
{
}

// DM_SETDEFID goes to the parent, which must be a dialog for the message to mean anything.
void Button::makeDefault()
{
    require(parent() != nullptr, "a default button has a parent dialog");
    parent()->sendMessage(DM_SETDEFID, wide(id()), 0);
}

CheckBox::CheckBox(WindowBase* parent, std::int32_t id)
    : Control(parent, attachableId(id))
{
}

// threeStates picks BS_AUTO3STATE, whose states cycle unchecked, checked, indeterminate on each
// click.
CheckBox::CheckBox(
    WindowBase* parent, std::int32_t id, const std::string& text, const Rectangle& bounds, bool threeStates)
    : CheckBox(parent, id, WS_TABSTOP | (threeStates ? BS_AUTO3STATE : BS_AUTOCHECKBOX), text, bounds)
{
}

// Shared by check boxes and radio buttons; only the button style differs between them.
CheckBox::CheckBox(WindowBase* parent, std::int32_t id, DWORD style, const std::string& text, const Rectangle& bounds)
    : Control(parent, id, "BUTTON", text, bounds, WS_VISIBLE | style)
{
}

std::int32_t CheckBox::checkState() { return static_cast<std::int32_t>(sendMessage(BM_GETCHECK, 0, 0)); }

std::int32_t CheckBox::checkState(std::int32_t state)
{
    // BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE are 0, 1 and 2, so this accepts exactly
    // those three.
    require(state >= BST_UNCHECKED && state <= BST_INDETERMINATE, "a check state is 0, 1 or 2");
    sendMessage(BM_SETCHECK, wide(state), 0);
    return state;
}

RadioButton::RadioButton(WindowBase* parent, std::int32_t id)
    : CheckBox(parent, attachableId(id))
{
}

// Only the first button carries WS_GROUP and WS_TABSTOP, marking where the group starts for the
// dialog's keyboard handling.
RadioButton::RadioButton(
    WindowBase* parent, std::int32_t id, const std::string& text, const Rectangle& bounds, bool firstOfGroup)
    : CheckBox(parent, id, BS_AUTORADIOBUTTON | (firstOfGroup ? WS_GROUP | WS_TABSTOP : 0), text, bounds)
{
}

// ---- RadioButtonGroup -----------------------------------------------------------

RadioButtonGroup::RadioButtonGroup(WindowBase& parentWindow, std::int32_t firstId, std::int32_t lastId)
    : m_parentWindow(parentWindow)
    , m_firstId(firstId)
    , m_endId(lastId + 1)
{
    // m_endId is one past the last identifier: firstId 100 and lastId 102 give m_endId 103, a
    // group of three buttons.
    require(firstId >= 0 && firstId <= lastId, "a group holds buttons from the first identifier to the last");
}

// Combines the parent's handle with both bounds; the shifts keep groups such as 1..2 and 2..1 from
// cancelling to the same value under plain XOR.
std::size_t RadioButtonGroup::toHash() const
{
    return std::hash<HWND> {}(m_parentWindow.handle()) ^ (std::hash<std::int32_t> {}(m_firstId) << 1)
        ^ (std::hash<std::int32_t> {}(m_endId) << 2);
}

bool RadioButtonGroup::equals(const Object* other) const
{
    const auto* group = dynamic_cast<const RadioButtonGroup*>(other);
    return group != nullptr && m_parentWindow.equals(&group->m_parentWindow) && m_firstId == group->m_firstId
        && m_endId == group->m_endId;
}

// Addressed by identifier through the parent, so the group needs no button objects of its own.
LRESULT RadioButtonGroup::sendToButton(std::int32_t id, UINT message, WPARAM wParam)
{
    return SendDlgItemMessageA(m_parentWindow.handle(), id, message, wParam, 0);
}

// Returns the first button that is not unchecked, so an indeterminate state counts as selected. In
// group 100..102 with button 101 checked, the result is 1; with none checked, -1.
std::int32_t RadioButtonGroup::selected()
{
    for (std::int32_t id = m_firstId; id < m_endId; ++id) {
        if (sendToButton(id, BM_GETCHECK, 0) != BST_UNCHECKED)
            return id - m_firstId;
    }
    return -1;
}

// The previously selected button is unchecked before the new one is checked, so the group ends
// with one checked button even if none were auto radio buttons.
std::int32_t RadioButtonGroup::selected(std::int32_t index)
{
    require(index >= 0 && index < m_endId - m_firstId, "a button of the group");
    const std::int32_t current = selected();
    if (current != -1)
        sendToButton(m_firstId + current, BM_SETCHECK, BST_UNCHECKED);
    sendToButton(m_firstId + index, BM_SETCHECK, BST_CHECKED);
    return index;
}

// Each call makes a new object attached to the same dialog item; the caller owns it.
std::unique_ptr<RadioButton> RadioButtonGroup::button(std::int32_t index)
{
    require(index >= 0 && index < m_endId - m_firstId, "a button of the group");
    return std::make_unique<RadioButton>(&m_parentWindow, m_firstId + index);
}

// ---- EditBox --------------------------------------------------------------------

EditBox::EditBox(WindowBase* parent, std::int32_t id)
    : Control(parent, attachableId(id))
{
}

// Starts with empty text; the text is set after the window exists.
EditBox::EditBox(WindowBase* parent, std::int32_t id, const Rectangle& bounds, DWORD editStyle)
    : Control(parent, id, "EDIT", "", bounds, WS_VISIBLE | WS_BORDER | WS_TABSTOP | editStyle)
{
}

std::string EditBox::text() { return WindowBase::text(); }

const std::string& EditBox::text(const std::string& text)
{
    // Remembered before the window is asked, as the base does.
    rememberText(text);
    // Before create() only the remembered text changes, and create() passes it as the window's
    // initial text.
    if (handle() == nullptr)
        return windowText();
    const std::string copy = text;
    // WM_SETTEXT answers zero when the edit box cannot take the text.
    if (sendMessage(WM_SETTEXT, 0, textParameter(copy)) == 0)
        throw ControlException("EditBox.text failed - text too long");
    return windowText();
}

bool EditBox::canUndo() { return sendMessage(EM_CANUNDO, 0, 0) != 0; }

// Only false has an effect, emptying the undo buffer; passing true changes nothing and just
// returns true.
bool EditBox::canUndo(bool possible)
{
    if (!possible)
        sendMessage(EM_EMPTYUNDOBUFFER, 0, 0);
    return possible;
}

// Kept in a member because the platform has no message that reads this setting back.
bool EditBox::softLineBreaks() { return m_softLineBreaks; }

bool EditBox::softLineBreaks(bool shown)
{
    sendMessage(EM_FMTLINES, shown ? TRUE : FALSE, 0);
    m_softLineBreaks = shown;
    return shown;
}

std::int32_t EditBox::scrollPosition() { return static_cast<std::int32_t>(sendMessage(EM_GETFIRSTVISIBLELINE, 0, 0)); }

std::int32_t EditBox::scrollPosition(std::int32_t position)
{
    const std::int32_t amount = position - scrollPosition();
    if (style() & ES_MULTILINE)
        sendMessage(EM_LINESCROLL, 0, static_cast<LPARAM>(amount));
    else
        sendMessage(EM_LINESCROLL, wide(amount), 0);
    return position;
}

std::int32_t EditBox::lineCount()
{
    const auto lines = static_cast<std::int32_t>(sendMessage(EM_GETLINECOUNT, 0, 0));
    // Even an empty edit box reports one line.
    require(lines >= 1, "an edit box has a line at least");
    return lines;
}

std::int32_t EditBox::textLimit(std::int32_t limit)
{
    sendMessage(EM_LIMITTEXT, wide(limit), 0);
    return limit;
}

std::int32_t EditBox::textLimit() { return static_cast<std::int32_t>(sendMessage(EM_GETLIMITTEXT, 0, 0)); }

bool EditBox::modified() { return sendMessage(EM_GETMODIFY, 0, 0) != 0; }

bool EditBox::modified(bool changed)
{
    sendMessage(EM_SETMODIFY, changed ? TRUE : FALSE, 0);
    return changed;
}

// Only the low byte is kept; 0 means no password character is set.
char EditBox::passwordChar() { return static_cast<char>(sendMessage(EM_GETPASSWORDCHAR, 0, 0) & 0xFF); }

char EditBox::passwordChar(char character)
{
    sendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(character), 0);
    return character;
}

bool EditBox::readOnly() { return (style() & ES_READONLY) != 0; }

bool EditBox::readOnly(bool fixed)
{
    sendMessage(EM_SETREADONLY, fixed ? TRUE : FALSE, 0);
    return fixed;
}

bool EditBox::hasSelection()
{
    // Filled by the two-pointer selection overload; equal positions mean only a caret, no
    // selection.
    std::int32_t start;
    std::int32_t end;
    selection(&start, &end);
    return start != end;
}

std::string EditBox::selectedText()
{
    std::int32_t start;
    std::int32_t end;
    selection(&start, &end);
    if (start == end)
        return {};
    const std::string all = text();
    // The positions must lie within the text just read; otherwise requireInRange fails rather than
    // substr throwing.
    requireInRange(start >= 0 && start <= end && static_cast<std::size_t>(end) <= all.size(),
        "the selection lies within the text");
    return all.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

bool EditBox::undo() { return sendMessage(EM_UNDO, 0, 0) != 0; }

void EditBox::selection(std::int32_t* start, std::int32_t* end)
{
    // Both start at 0 so they hold a value even if the message writes nothing.
    require(start != nullptr && end != nullptr, "the selection is read into two places");
    *start = 0;
    *end = 0;
    sendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(start), reinterpret_cast<LPARAM>(end));
}

void EditBox::selection(std::int32_t start, std::int32_t end)
{
    sendMessage(EM_SETSEL, wide(start), static_cast<LPARAM>(end));
}

// Start 0 and end -1 ask the edit box to select all of its text.
void EditBox::selectAll() { selection(0, -1); }

void EditBox::scrollToCaret() { sendMessage(EM_SCROLLCARET, 0, 0); }

// undoable goes in wParam; when true, the replacement can be undone with undo().
void EditBox::replaceSelection(const std::string& text, bool undoable)
{
    const std::string copy = text;
    sendMessage(EM_REPLACESEL, undoable ? TRUE : FALSE, textParameter(copy));
}

void EditBox::clear() { sendMessage(WM_CLEAR, 0, 0); }

void EditBox::cut() { sendMessage(WM_CUT, 0, 0); }

void EditBox::copy() { sendMessage(WM_COPY, 0, 0); }

void EditBox::paste() { sendMessage(WM_PASTE, 0, 0); }

// ---- ListBox --------------------------------------------------------------------

ListBox::ListBox(WindowBase* parent, std::int32_t id)
    : Control(parent, attachableId(id))
{
}

// LBS_NOTIFY lets the parent receive the list's notifications; LBS_NOINTEGRALHEIGHT keeps the
// given height instead of rounding it to whole items.
ListBox::ListBox(WindowBase* parent, std::int32_t id, const Rectangle& bounds, bool sorted)
    : ListBox(parent, id, "LISTBOX", bounds,
          WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | (sorted ? LBS_SORT : 0))
{
}

ListBox::ListBox(WindowBase* parent, std::int32_t id, const char* className, const Rectangle& bounds, DWORD style)
    : Control(parent, id, className, "", bounds, style)
{
}

std::int32_t ListBox::add(const std::string& text)
{
    // In a sorted list the result is where the text landed, not necessarily the end.
    return added(sendMessage(LB_ADDSTRING, 0, textParameter(text)), listMessages.addName, listMessages);
}

std::int32_t ListBox::add(std::int32_t index, const std::string& text)
{
    // Index -1 in LB_INSERTSTRING appends at the end; this path does not sort, even in a sorted
    // list.
    return added(sendMessage(LB_INSERTSTRING, wide(index), textParameter(text)), listMessages.insertName, listMessages);
}

void ListBox::remove(std::int32_t index)
{
    require(index >= 0 && index < length(), "an item of the list");
    sendMessage(LB_DELETESTRING, wide(index), 0);
}

// start is the item before which the search begins, -1 meaning the whole list; a miss gives -1
// (LB_ERR).
std::int32_t ListBox::find(const std::string& text, std::int32_t start, bool prefix)
{
    return static_cast<std::int32_t>(
        sendMessage(prefix ? LB_FINDSTRING : LB_FINDSTRINGEXACT, wide(start), textParameter(text)));
}

void ListBox::removeAll() { sendMessage(LB_RESETCONTENT, 0, 0); }

std::string ListBox::item(std::int32_t index) { return itemText(*this, listMessages, index); }

// Selects the first item whose text begins with the given text, and returns its index, or -1 when
// none matches.
std::int32_t ListBox::selectMatching(const std::string& text, std::int32_t start)
{
    return static_cast<std::int32_t>(sendMessage(LB_SELECTSTRING, wide(start), textParameter(text)));
}

std::int32_t ListBox::length() { return count(*this, listMessages); }

std::int32_t ListBox::selected() { return currentItem(*this, listMessages); }

std::int32_t ListBox::selected(std::int32_t index)
{
    // -1 is allowed and clears the selection.
    require(index >= -1 && index < length(), "an item of the list, or -1 for none");
    // The platform answers -1 for "no selection" too.
    if (sendMessage(LB_SETCURSEL, wide(index), 0) == LB_ERR && index != -1)
        checkUnknownAPI(false, listMessages.setCurrentName, listMessages.selectedOperation);
    return index;
}

// With no selection, selected() gives -1 and item() then fails its index requirement.
std::string ListBox::selectedItem() { return item(selected()); }

std::int32_t ListBox::scrollPosition() { return static_cast<std::int32_t>(sendMessage(LB_GETTOPINDEX, 0, 0)); }

std::int32_t ListBox::scrollPosition(std::int32_t index) { return topIndex(*this, listMessages, index); }

// ---- ComboBox -------------------------------------------------------------------

ComboBox::ComboBox(WindowBase* parent, std::int32_t id)
    : ListBox(parent, attachableId(id))
{
}

// None of the list-box styles are added; the caller's comboStyle chooses the kind of combo box.
ComboBox::ComboBox(WindowBase* parent, std::int32_t id, const Rectangle& bounds, DWORD comboStyle)
    : ListBox(parent, id, "COMBOBOX", bounds, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | comboStyle)
{
}

std::int32_t ComboBox::add(const std::string& text)
{
    return added(sendMessage(CB_ADDSTRING, 0, textParameter(text)), comboMessages.addName, comboMessages);
}

std::int32_t ComboBox::add(std::int32_t index, const std::string& text)
{
    return added(
        sendMessage(CB_INSERTSTRING, wide(index), textParameter(text)), comboMessages.insertName, comboMessages);
}

void ComboBox::remove(std::int32_t index)
{
    require(index >= 0 && index < length(), "an item of the list");
    sendMessage(CB_DELETESTRING, wide(index), 0);
}

// Same search rules as ListBox::find, applied to the combo box's list.
std::int32_t ComboBox::find(const std::string& text, std::int32_t start, bool prefix)
{
    return static_cast<std::int32_t>(
        sendMessage(prefix ? CB_FINDSTRING : CB_FINDSTRINGEXACT, wide(start), textParameter(text)));
}

void ComboBox::removeAll() { sendMessage(CB_RESETCONTENT, 0, 0); }

std::string ComboBox::item(std::int32_t index) { return itemText(*this, comboMessages, index); }

std::int32_t ComboBox::selectMatching(const std::string& text, std::int32_t start)
{
    return static_cast<std::int32_t>(sendMessage(CB_SELECTSTRING, wide(start), textParameter(text)));
}

std::int32_t ComboBox::length() { return count(*this, comboMessages); }

std::int32_t ComboBox::selected() { return currentItem(*this, comboMessages); }

std::int32_t ComboBox::selected(std::int32_t index)
{
    require(index >= -1 && index < length(), "an item of the list, or -1 for none");
    // CB_SETCURSEL reports CB_ERR when clearing the selection as well, so -1 is not taken as
    // failure.
    const bool failed = sendMessage(CB_SETCURSEL, wide(index), 0) == CB_ERR && index != -1;
    require(!failed, "the combo box selects an item of its list");
    return index;
}

std::int32_t ComboBox::scrollPosition() { return static_cast<std::int32_t>(sendMessage(CB_GETTOPINDEX, 0, 0)); }

std::int32_t ComboBox::scrollPosition(std::int32_t index) { return topIndex(*this, comboMessages, index); }

bool ComboBox::dropped() { return sendMessage(CB_GETDROPPEDSTATE, 0, 0) != 0; }

// Only meaningful for combo boxes with a drop-down list.
bool ComboBox::dropped(bool shown)
{
    sendMessage(CB_SHOWDROPDOWN, shown ? TRUE : FALSE, 0);
    return shown;
}

std::int32_t ComboBox::droppedWidth() { return static_cast<std::int32_t>(sendMessage(CB_GETDROPPEDWIDTH, 0, 0)); }

// The width is returned as requested; the platform does not make the list narrower than the edit
// part.
std::int32_t ComboBox::droppedWidth(std::int32_t width)
{
    sendMessage(CB_SETDROPPEDWIDTH, wide(width), 0);
    return width;
}

bool ComboBox::extendedUI() { return sendMessage(CB_GETEXTENDEDUI, 0, 0) != 0; }

bool ComboBox::extendedUI(bool extended)
{
    sendMessage(CB_SETEXTENDEDUI, extended ? TRUE : FALSE, 0);
    return extended;
}

// Remembered here because the getter returns this member instead of asking the window.
std::int32_t ComboBox::textLimit(std::int32_t limit)
{
    sendMessage(CB_LIMITTEXT, wide(limit), 0);
    m_textLimit = limit;
    return limit;
}

std::int32_t ComboBox::textLimit() { return m_textLimit; }

void ComboBox::clear() { sendMessage(WM_CLEAR, 0, 0); }

void ComboBox::cut() { sendMessage(WM_CUT, 0, 0); }

void ComboBox::copy() { sendMessage(WM_COPY, 0, 0); }

void ComboBox::paste() { sendMessage(WM_PASTE, 0, 0); }

}
