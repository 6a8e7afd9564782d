// What the rest of the window system asks of the menu store.
#pragma once

#include <windows.h>

namespace winapi::user {

// No lock held. Whether the handle names a live menu, with the error set
// when not.
bool checkMenu(HMENU menu);

// Lock held. Whether a menu holds an item with the command (in it or in
// its submenus); `popup` is then the submenu of the menu bar that holds
// it (null when the menu itself does) and `position` that submenu's place.
bool menuHasCommand(HMENU menu, UINT command, HMENU& popup, int& position);

// Lock held. The window's menu bar changed (DrawMenuBar): its part of the
// non-client area is to be drawn again. The mark stays until whoever draws
// the frame takes it.
void markMenuBar(HWND window);
// Lock held. Whether the window's menu bar is marked; `clear` takes the mark.
bool takeMenuBarMark(HWND window, bool clear);

}
