// Window classes: registration with the platform's rules, the class values
// of GetClassLongA/SetClassLongA, the system classes, and registered
// window messages (which share the platform's atom range with classes).
#include "controls/StandardControls.h"
#include "core/Faults.h"
#include "user/MenuTracking.h"
#include "user/State.h"
#include "user/SystemClasses.h"

#include <cstring>

namespace winapi::user {
namespace {

// The scroll bar control, which no dialog of the program uses, until it
// gets a procedure of its own: a control that behaves like a plain window.
LRESULT CALLBACK placeholderControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// A background may be a system colour index plus one in place of a brush handle; for example
// COLOR_BTNFACE (15) becomes the handle value 16. The added one keeps index 0 from giving a null
// handle.
HBRUSH systemColourBrush(int index)
{
    return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(index + 1));
}

// One row of the built-in class table; addSystemClasses turns each row into a WindowClass.
struct SystemClassEntry {
    const char* name;
    ATOM atom; // 0: given from the registration counter
    UINT style;
    WNDPROC procedure;
    int windowExtra;
    int backgroundColour; // a system colour index, or -1 for none
    WORD cursor;          // a system cursor's number: IDC_ARROW or IDC_IBEAM
};

// The dialog class erases with the 3-D face colour; the platform reaches
// the same colour through WM_CTLCOLORDLG.
constexpr SystemClassEntry systemClassEntries[] = {
    { "#32769", 0x8001, 0, DefWindowProcA, 0, COLOR_BACKGROUND, 32512 },
    { "#32770", 0x8002, CS_DBLCLKS | CS_SAVEBITS, DefDlgProcA, DLGWINDOWEXTRA, COLOR_BTNFACE, 32512 },
    { "#32768", 0x8000, CS_DBLCLKS | CS_SAVEBITS, popupMenuProcedure, 0, COLOR_MENU, 32512 },
    { "BUTTON", 0, CS_DBLCLKS | CS_PARENTDC | CS_VREDRAW | CS_HREDRAW, controls::buttonProcedure, 0, -1, 32512 },
    { "EDIT", 0, CS_DBLCLKS | CS_PARENTDC, controls::editProcedure, 0, -1, 32513 },
    { "STATIC", 0, CS_DBLCLKS | CS_PARENTDC, controls::staticProcedure, 0, -1, 32512 },
    { "LISTBOX", 0, CS_DBLCLKS | CS_PARENTDC, controls::listBoxProcedure, 0, -1, 32512 },
    { "COMBOBOX", 0, CS_DBLCLKS | CS_PARENTDC | CS_VREDRAW | CS_HREDRAW, controls::comboBoxProcedure, 0, -1, 32512 },
    { "ComboLBox", 0, CS_DBLCLKS | CS_SAVEBITS, controls::listBoxProcedure, 0, -1, 32512 },
    { "SCROLLBAR", 0, CS_DBLCLKS | CS_PARENTDC | CS_VREDRAW | CS_HREDRAW, placeholderControlProcedure, 0, -1, 32512 },
};

// Both registerClass and the GCL_CBWNDEXTRA write in writeClassValue check against this bound.
constexpr int maxExtraBytes = 40000; // the platform's limit for class and window bytes

// findClass can also return a system class. Filtering those out lets a program register, look up
// for duplicates, and unregister only its own classes, never the built-in ones.
std::shared_ptr<WindowClass> localClass(LPCSTR name) REQUIRES(system().lock)
{
    std::shared_ptr<WindowClass> found = findClass(name);
    return found && !found->system ? found : nullptr;
}

// Null when the handle names no window. Callers then return 0 without setting a code of their own.
WindowClass* classOfWindow(HWND window) REQUIRES(system().lock)
{
    Window* w = windowOrError(window);
    if (!w)
        return nullptr;
    return w->windowClass.get();
}

// Runs its checks in a fixed order. An injected failure comes first, then the record checks with
// no lock held, then the duplicate and atom checks under the lock. Returns the new atom, or 0 with
// the last error set.
ATOM registerClass(const WNDCLASSEXA& record, const char* operation)
{
    if (winapi::injectedFailure(operation))
        return 0;
    // A name given as an integer resource is refused, as are empty or over-long names and extra
    // byte counts outside 0 to 40000.
    if (!record.lpszClassName || IS_INTRESOURCE(record.lpszClassName) || !record.lpszClassName[0]
        || !record.lpfnWndProc || record.cbClsExtra < 0 || record.cbWndExtra < 0 || record.cbClsExtra > maxExtraBytes
        || record.cbWndExtra > maxExtraBytes || std::strlen(record.lpszClassName) > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    core::LockGuard guard(system().lock);
    if (localClass(record.lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    System& s = system();
    // The counter is shared with RegisterWindowMessageA, and 0xFFFF is never handed out. With
    // nextAtom at 0xFFFE, this call gets 0xFFFE and the next registration fails.
    if (s.nextAtom == 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->atom = s.nextAtom++;
    windowClass->name = record.lpszClassName;
    windowClass->style = record.style;
    windowClass->procedure = record.lpfnWndProc;
    windowClass->classExtra = record.cbClsExtra;
    windowClass->windowExtra = record.cbWndExtra;
    windowClass->instance = record.hInstance;
    windowClass->icon = record.hIcon;
    windowClass->smallIcon = record.hIconSm;
    windowClass->cursor = record.hCursor;
    windowClass->background = record.hbrBackground;
    // An integer menu id is kept as a WORD. A string name is copied, so the caller's buffer need
    // not outlive the call.
    if (record.lpszMenuName) {
        if (IS_INTRESOURCE(record.lpszMenuName))
            windowClass->menuId = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(record.lpszMenuName));
        else
            windowClass->menuName = record.lpszMenuName;
    }
    // The class bytes start zeroed. Their size is the bound readClassValue checks every extra-byte
    // access against.
    windowClass->extra.assign(static_cast<std::size_t>(record.cbClsExtra), 0);
    // New classes go before every existing entry, while system classes are appended at the back.
    s.classes.insert(s.classes.begin(), windowClass);
    return windowClass->atom;
}

// An integer id wins over a name. An empty name yields null, the same as a class registered with
// no menu.
LPCSTR menuNameOf(const WindowClass& windowClass)
{
    if (windowClass.menuId)
        return MAKEINTRESOURCEA(windowClass.menuId);
    return windowClass.menuName.empty() ? nullptr : windowClass.menuName.c_str();
}

// Uses findClass rather than localClass, so system classes can be described too. The menu name
// points into the class's own string.
bool fillClassInfo(LPCSTR className, WNDCLASSEXA& record)
{
    core::LockGuard guard(system().lock);
    const std::shared_ptr<WindowClass> found = findClass(className);
    if (!found) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    record.style = found->style;
    record.lpfnWndProc = found->procedure;
    record.cbClsExtra = found->classExtra;
    record.cbWndExtra = found->windowExtra;
    record.hInstance = found->instance;
    record.hIcon = found->icon;
    record.hCursor = found->cursor;
    record.hbrBackground = found->background;
    record.lpszMenuName = menuNameOf(*found);
    // As the platform does, the name is the caller's own pointer.
    record.lpszClassName = className;
    record.hIconSm = found->smallIcon;
    return true;
}

// Class values by index: the negative GCL_ indices, or extra bytes.
bool readClassValue(const WindowClass& c, int index, std::size_t size, ULONG_PTR& value) REQUIRES(system().lock)
{
    switch (index) {
    case GCL_MENUNAME: value = reinterpret_cast<ULONG_PTR>(menuNameOf(c)); return true;
    case GCL_HBRBACKGROUND: value = reinterpret_cast<ULONG_PTR>(c.background); return true;
    case GCL_HCURSOR: value = reinterpret_cast<ULONG_PTR>(c.cursor); return true;
    case GCL_HICON: value = reinterpret_cast<ULONG_PTR>(c.icon); return true;
    case GCL_HICONSM: value = reinterpret_cast<ULONG_PTR>(c.smallIcon); return true;
    case GCL_HMODULE: value = reinterpret_cast<ULONG_PTR>(c.instance); return true;
    case GCL_CBWNDEXTRA: value = static_cast<ULONG_PTR>(c.windowExtra); return true;
    case GCL_CBCLSEXTRA: value = static_cast<ULONG_PTR>(c.classExtra); return true;
    case GCL_WNDPROC:
        // A 32-bit read gets the procedure through procedureToLong, while a pointer-sized read
        // gets the pointer itself. writeClassValue undoes each form the same way.
        value = size == sizeof(LONG) ? static_cast<ULONG_PTR>(static_cast<DWORD>(procedureToLong(reinterpret_cast<const void*>(c.procedure))))
                                     : reinterpret_cast<ULONG_PTR>(c.procedure);
        return true;
    case GCL_STYLE: value = c.style; return true;
    case GCW_ATOM: value = c.atom; return true;
    default: break;
    }
    if (index < 0 || static_cast<std::size_t>(index) + size > c.extra.size())
        return false;
    // Cleared first, so bytes beyond the size copied stay zero.
    value = 0;
    std::memcpy(&value, c.extra.data() + index, size);
    return true;
}

// Reading first both validates the index and captures the previous value the caller returns. The
// atom and the class byte count can be read but are refused for writing.
bool writeClassValue(WindowClass& c, int index, std::size_t size, ULONG_PTR value, ULONG_PTR& previous)
    REQUIRES(system().lock)
{
    if (index == GCW_ATOM || index == GCL_CBCLSEXTRA || !readClassValue(c, index, size, previous))
        return false;
    switch (index) {
    case GCL_MENUNAME: {
        const auto name = reinterpret_cast<LPCSTR>(value);
        c.menuId = 0;
        c.menuName.clear();
        // Null clears both the id and the name. A value that IS_INTRESOURCE accepts becomes an id,
        // and anything else is copied as a string.
        if (name && IS_INTRESOURCE(name))
            c.menuId = static_cast<WORD>(value);
        else if (name)
            c.menuName = name;
        return true;
    }
    case GCL_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); return true;
    case GCL_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); return true;
    case GCL_HICON: c.icon = reinterpret_cast<HICON>(value); return true;
    case GCL_HICONSM: c.smallIcon = reinterpret_cast<HICON>(value); return true;
    case GCL_HMODULE: c.instance = reinterpret_cast<HINSTANCE>(value); return true;
    case GCL_CBWNDEXTRA:
        // A negative value or one above 40000 is refused and the class is left unchanged. For
        // example, 50000 fails here even though the earlier read succeeded.
        if (static_cast<LONG_PTR>(value) < 0 || static_cast<LONG_PTR>(value) > maxExtraBytes)
            return false;
        c.windowExtra = static_cast<int>(value);
        return true;
    case GCL_WNDPROC:
        c.procedure = size == sizeof(LONG)
            ? reinterpret_cast<WNDPROC>(const_cast<void*>(procedureFromLong(static_cast<LONG>(value))))
            : reinterpret_cast<WNDPROC>(value);
        return true;
    case GCL_STYLE: c.style = static_cast<UINT>(value); return true;
    // Reached only for offsets that readClassValue accepted, so offset plus size stays inside the
    // class bytes.
    default: std::memcpy(c.extra.data() + index, &value, size); return true;
    }
}

// Returns 0 both on failure and for a stored zero. Only a bad index sets ERROR_INVALID_INDEX.
ULONG_PTR getClassValue(HWND window, int index, std::size_t size)
{
    core::LockGuard guard(system().lock);
    WindowClass* c = classOfWindow(window);
    if (!c)
        return 0;
    ULONG_PTR value = 0;
    if (!readClassValue(*c, index, size, value)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return value;
}

// Returns the value before the change; 0 can mean failure or a previous value of zero.
ULONG_PTR setClassValue(HWND window, int index, std::size_t size, ULONG_PTR value, const char* operation)
{
    if (winapi::injectedFailure(operation))
        return 0;
    core::LockGuard guard(system().lock);
    WindowClass* c = classOfWindow(window);
    if (!c)
        return 0;
    ULONG_PTR previous = 0;
    if (!writeClassValue(*c, index, size, value, previous)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return previous;
}

}

// System classes are appended after any classes already listed. They are marked system, so
// localClass never returns them, and CS_GLOBALCLASS is added to each table style.
void addSystemClasses(System& s)
{
    for (const SystemClassEntry& entry : systemClassEntries) {
        auto windowClass = std::make_shared<WindowClass>();
        windowClass->atom = entry.atom ? entry.atom : s.nextAtom++;
        windowClass->name = entry.name;
        windowClass->system = true;
        windowClass->style = entry.style | CS_GLOBALCLASS;
        windowClass->procedure = entry.procedure;
        windowClass->windowExtra = entry.windowExtra;
        windowClass->background = entry.backgroundColour < 0 ? nullptr : systemColourBrush(entry.backgroundColour);
        // The table number is turned into a cursor through the standard integer-resource form.
        windowClass->cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(entry.cursor));
        s.classes.push_back(windowClass);
    }
}

}

using namespace winapi::user;

extern "C" {

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    // cbSize must match exactly; any other size is refused before registerClass runs.
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return registerClass(*windowClass, "RegisterClassExA");
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The older record has no small icon, so that field is null.
    const WNDCLASSEXA record { sizeof(WNDCLASSEXA), windowClass->style, windowClass->lpfnWndProc,
        windowClass->cbClsExtra, windowClass->cbWndExtra, windowClass->hInstance, windowClass->hIcon,
        windowClass->hCursor, windowClass->hbrBackground, windowClass->lpszMenuName, windowClass->lpszClassName,
        nullptr };
    return registerClass(record, "RegisterClassA");
}

// The instance is ignored; classes are matched by name alone. A class is refused while its window
// count is above zero.
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (winapi::injectedFailure("UnregisterClassA"))
        return FALSE;
    core::LockGuard guard(system().lock);
    const std::shared_ptr<WindowClass> found = localClass(className);
    if (!found) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (found->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& classes = system().classes;
    // Removes the list's reference; the class itself lives on while any other shared pointer holds
    // it.
    classes.erase(std::remove(classes.begin(), classes.end(), found), classes.end());
    return TRUE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE, LPCSTR className, LPWNDCLASSEXA windowClass)
{
    if (!windowClass) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    if (!fillClassInfo(className, *windowClass))
        return FALSE;
    core::LockGuard guard(system().lock);
    // Returns the class atom, which is nonzero, in place of TRUE.
    return findClass(className)->atom;
}

BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR className, LPWNDCLASSA windowClass)
{
    if (!windowClass) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // Zeroed so fillClassInfo works on a defined record; its cbSize is never read.
    WNDCLASSEXA record {};
    if (!fillClassInfo(className, record))
        return FALSE;
    *windowClass = WNDCLASSA { record.style, record.lpfnWndProc, record.cbClsExtra, record.cbWndExtra,
        record.hInstance, record.hIcon, record.hCursor, record.hbrBackground, record.lpszMenuName,
        record.lpszClassName };
    core::LockGuard guard(system().lock);
    return findClass(className)->atom;
}

DWORD WINAPI GetClassLongA(HWND window, int index)
{
    return static_cast<DWORD>(getClassValue(window, index, sizeof(LONG)));
}

DWORD WINAPI SetClassLongA(HWND window, int index, LONG value)
{
    return static_cast<DWORD>(
        setClassValue(window, index, sizeof(LONG), static_cast<ULONG_PTR>(static_cast<DWORD>(value)), "SetClassLongA"));
}

ULONG_PTR WINAPI GetClassLongPtrA(HWND window, int index)
{
    return getClassValue(window, index, sizeof(LONG_PTR));
}

ULONG_PTR WINAPI SetClassLongPtrA(HWND window, int index, LONG_PTR value)
{
    return setClassValue(window, index, sizeof(LONG_PTR), static_cast<ULONG_PTR>(value), "SetClassLongPtrA");
}

WORD WINAPI GetClassWord(HWND window, int index)
{
    // Only GCW_ATOM or an extra-byte offset with two bytes in range succeeds here.
    return static_cast<WORD>(getClassValue(window, index, sizeof(WORD)));
}

int WINAPI GetClassNameA(HWND window, LPSTR buffer, int bufferSize)
{
    core::LockGuard guard(system().lock);
    const WindowClass* c = classOfWindow(window);
    if (!c)
        return 0;
    if (!buffer || bufferSize <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // One byte is kept for the terminator. For "BUTTON" with bufferSize 4, "BUT" is copied and 3
    // is returned.
    const std::size_t length = std::min(c->name.size(), static_cast<std::size_t>(bufferSize - 1));
    std::memcpy(buffer, c->name.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

UINT WINAPI RegisterWindowMessageA(LPCSTR name)
{
    if (!name || !name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    core::LockGuard guard(system().lock);
    System& s = system();
    // Names are compared after upperCase, so "MyMsg" and "MYMSG" get the same number.
    const std::string key = upperCase(name);
    for (const auto& [registered, number] : s.registeredMessages) {
        if (registered == key)
            return number;
    }
    if (s.nextAtom == 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // Taken from the same counter as class atoms, so a message number never equals an atom handed
    // out by registerClass.
    const UINT number = s.nextAtom++;
    s.registeredMessages.emplace_back(key, number);
    return number;
}

}
