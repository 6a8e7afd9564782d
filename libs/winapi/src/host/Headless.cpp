// The headless display: a virtual screen that is the window system's own
// state, read by tests through the host interface. Nothing is shown, no
// other program shares the clipboard and no address is opened (the shell
// records every request).
#include "host/Backends.h"

namespace winapi::host::detail {
namespace {

class HeadlessDisplay final : public user::Display {
public:
    void windowAppeared(const user::TopLevelView&) override { }
    void windowMoved(HWND, const RECT&) override { }
    void windowCaptionChanged(HWND, const std::string&) override { }
    void windowPixelsChanged(HWND, const RECT&) override { }
    void windowMinimised(HWND, bool) override { }
    void windowGone(HWND) override { }
    void windowActivated(HWND) override { }
    void cursorChanged(HCURSOR) override { }
    void clipboardStored(std::optional<std::string>) override { }
    std::optional<std::string> outsideClipboardText() override { return std::nullopt; }
    bool openAddress(const std::string&) override { return true; }
    bool moveSizeByDisplay(HWND, WPARAM) override { return false; }
};

}

user::Display* headlessDisplay()
{
    static HeadlessDisplay display;
    return &display;
}

}
