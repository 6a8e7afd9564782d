// The backends the host can install as the window system's display.
#pragma once

#include "user/Display.h"

#include <winapi/host.h>

#include <string>

namespace winapi::host::detail {

// The headless display: the window system's own state is the screen.
user::Display* headlessDisplay();
// The X11 display, connected on first use to the server DISPLAY names;
// null when the connection cannot be made (the reason is then in
// x11Failure()).
user::Display* x11Display();
std::string x11Failure();

}
