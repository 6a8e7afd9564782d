// Accelerator tables, from resources or made by the program, and their
// translation into WM_COMMAND (high word 1), with the platform's rules: a
// virtual-key entry matches only with exactly its Shift, Ctrl and Alt
// state, a character entry matches the character, and a command whose
// item in the window's menu is grayed or disabled is swallowed without
// being sent.
#include "core/Faults.h"
#include "resources/ResourceTable.h"
#include "user/Menus.h"
#include "user/State.h"

#include <vector>

namespace winapi::user {
namespace {

// Holds the entries as stored: both ways of filling a table clear bit 0x80 of fVirt, so
// CopyAcceleratorTableA hands back no end marker.
struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

HandleTable<AcceleratorTable>& tables()
{
    static HandleTable<AcceleratorTable> table { HandleKind::Accelerator };
    return table;
}

// Tables loaded from resources: a second load of the same resource gives
// the same table, as on the platform.
std::vector<std::pair<winapi::resources::NameOrId, HACCEL>>& loadedTables()
{
    // One pair per resource name, each pointing at the handle its last load made; a pair can
    // outlive its table after DestroyAcceleratorTable, so lookups check the handle table before
    // reusing it.
    static std::vector<std::pair<winapi::resources::NameOrId, HACCEL>> loaded;
    return loaded;
}

// Caller holds system().lock. A zero from insert means no handle could be made, reported as
// ERROR_NOT_ENOUGH_MEMORY.
HACCEL storeTable(std::vector<ACCEL> entries)
{
    auto table = std::make_unique<AcceleratorTable>();
    table->entries = std::move(entries);
    const std::uint32_t value = tables().insert(std::move(table));
    if (!value) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return toHandle<HACCEL>(value);
}

bool keyDown(int key)
{
    // A negative GetKeyState value means the high bit is set, that is, the key is down.
    return GetKeyState(key) < 0;
}

}

}

using namespace winapi::user;

extern "C" {

// The lock is held only for the cache lookup and for storing; the resource is found and parsed
// without it.
HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR name)
{
    if (winapi::injectedFailure("LoadAcceleratorsA"))
        return nullptr;
    if (!winapi::resources::isOwnModule(instance)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const winapi::resources::NameOrId key = winapi::resources::nameOrIdFrom(name);
    {
        core::LockGuard guard(system().lock);
        for (const auto& [loadedName, handle] : loadedTables()) {
            if (loadedName == key && tables().find(handle))
                return handle;
        }
    }
    const auto data = winapi::resources::findResource(winapi::resources::nameOrIdFrom(RT_ACCELERATOR), key);
    if (!data)
        return nullptr;
    // Bytes that are cut short or lack an end marker give ERROR_INVALID_DATA rather than a partial
    // table.
    const auto parsed = winapi::resources::parseAcceleratorTable(*data);
    if (!parsed) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::vector<ACCEL> entries;
    for (const auto& entry : *parsed)
        entries.push_back(ACCEL { entry.flags, entry.key, entry.command });
    core::LockGuard guard(system().lock);
    HACCEL handle = storeTable(std::move(entries));
    if (handle) {
        auto& loaded = loadedTables();
        // Any older pair for the same name is dropped first, so the list keeps at most one pair
        // per name.
        loaded.erase(std::remove_if(loaded.begin(), loaded.end(), [&](const auto& e) { return e.first == key; }),
            loaded.end());
        loaded.emplace_back(key, handle);
    }
    return handle;
}

HACCEL WINAPI CreateAcceleratorTableA(LPACCEL entries, int count)
{
    if (winapi::injectedFailure("CreateAcceleratorTableA"))
        return nullptr;
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<ACCEL> copy(entries, entries + count);
    // Bit 0x80 marks the last entry in the resource format; clearing it keeps caller flags in the
    // stored form, e.g. 0x83 becomes 0x03.
    for (ACCEL& entry : copy)
        entry.fVirt &= 0x7F;
    core::LockGuard guard(system().lock);
    return storeTable(std::move(copy));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL table)
{
    core::LockGuard guard(system().lock);
    if (!tables().remove(table)) {
        SetLastError(ERROR_INVALID_ACCEL_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int WINAPI CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count)
{
    core::LockGuard guard(system().lock);
    const AcceleratorTable* found = tables().find(table);
    if (!found) {
        SetLastError(ERROR_INVALID_ACCEL_HANDLE);
        return 0;
    }
    const int size = static_cast<int>(found->entries.size());
    if (!entries)
        return size;
    // A null buffer asks only for the count. Otherwise a negative count counts as zero: with 5
    // entries and count 3, 3 are copied and 3 returned.
    const int copied = std::min(size, std::max(count, 0));
    std::copy(found->entries.begin(), found->entries.begin() + copied, entries);
    return copied;
}

int WINAPI TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message)
{
    if (!message)
        return 0;
    const UINT kind = message->message;
    if (kind != WM_KEYDOWN && kind != WM_SYSKEYDOWN && kind != WM_CHAR && kind != WM_SYSCHAR)
        return 0;
    // The entries are copied under the lock, so the loop below keeps working even if the table is
    // destroyed while messages are sent.
    std::vector<ACCEL> entries;
    {
        core::LockGuard guard(system().lock);
        const AcceleratorTable* found = tables().find(table);
        if (!found) {
            SetLastError(ERROR_INVALID_ACCEL_HANDLE);
            return 0;
        }
        if (!windowOrError(window))
            return 0;
        entries = found->entries;
    }
    // The modifier state is read once, before any entry is tried.
    const bool shift = keyDown(VK_SHIFT);
    const bool control = keyDown(VK_CONTROL);
    const bool alt = keyDown(VK_MENU);
    // The first entry that matches wins, so table order decides between entries for the same key.
    for (const ACCEL& entry : entries) {
        if (entry.key != message->wParam)
            continue;
        if (entry.fVirt & FVIRTKEY) {
            if (kind != WM_KEYDOWN && kind != WM_SYSKEYDOWN)
                continue;
            // Modifiers must match exactly: an FVIRTKEY|FCONTROL entry for 'S' fires on Ctrl+S but
            // not on Ctrl+Shift+S.
            if (shift != bool(entry.fVirt & FSHIFT) || control != bool(entry.fVirt & FCONTROL)
                || alt != bool(entry.fVirt & FALT))
                continue;
        } else if (entry.fVirt & FALT) {
            // A character entry with FALT matches only a character typed with Alt, which arrives
            // as WM_SYSCHAR.
            if (kind != WM_SYSCHAR)
                continue;
        } else if (kind != WM_CHAR) {
            continue;
        }

        // The window's menu is brought up to date first, as it is before it
        // opens; a command it shows grayed or disabled is not sent.
        HMENU menu = GetMenu(window);
        HMENU popup = nullptr;
        int position = -1;
        bool inMenu = false;
        {
            core::LockGuard guard(system().lock);
            // The lock is released before the SendMessageA calls below, because they run the
            // window procedure.
            inMenu = menu && menuHasCommand(menu, entry.cmd, popup, position);
        }
        if (inMenu) {
            // For a minimized window the command is swallowed: TRUE is returned and nothing is
            // sent.
            if (IsIconic(window))
                return TRUE;
            SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
            if (popup)
                SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(position, FALSE));
            // The state is read after the init messages, whose handlers may gray the item; -1
            // means the command is no longer in the menu, and it is then sent.
            const UINT state = GetMenuState(menu, entry.cmd, MF_BYCOMMAND);
            if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)))
                return TRUE;
        }
        // High word 1 marks the command as coming from an accelerator.
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return TRUE;
    }
    // Zero tells the caller that no entry matched and no command was sent.
    return 0;
}

}
