// Device contexts of windows for the rest of the window system: painting
// makes its device context here, limited to the area being painted.
#pragma once

#include <windows.h>

namespace winapi::user {

// A device context for a window's client area (or its whole window),
// drawing only inside `limit` when given (in the device context's own
// coordinates), as well as inside the window's visible area. No lock may
// be held. Given back with ReleaseDC. NULL, with
// ERROR_INVALID_WINDOW_HANDLE, for a window that does not exist.
HDC makeWindowDC(HWND window, bool wholeWindow, const RECT* limit);

}
