// The menu bar's modal loop, entered from DefWindowProcA's system commands.
#pragma once

#include <windows.h>

namespace winapi::user {

// Runs the window's menu bar until a command is chosen (and posted as
// WM_COMMAND) or the menu is closed. `mouse`: `how` is the screen point of
// a press on the bar; otherwise `how` is 0 (Alt or F10 alone) or the
// character of Alt and a letter.
void trackMenuBar(HWND window, LPARAM how, bool mouse);

// Draws the window's menu bar in `bar` (window coordinates) of its window
// device context, with the item the menu loop has selected or open.
void paintMenuBar(HWND window, HDC dc, const RECT& bar);

// The window procedure of the drop-down menus (#32768).
LRESULT CALLBACK popupMenuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}
