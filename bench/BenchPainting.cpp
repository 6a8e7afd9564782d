// Painting the main dialog on the headless backend: a whole repaint (frame,
// background, every control) with 100 lines in the list, and the paint that
// one line added to the list causes (the line and the scroll bar).
#include <ResourceImage.h>
#include <resource.h>
#include <windows.h>
#include <winapi/host.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

INT_PTR CALLBACK plainDialog(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The main dialog from the program's own template, with 100 lines.
class MainDialog {
public:
    MainDialog()
    {
        winapi::host::setResourceImage(vexloResourceImage, vexloResourceImageSize);
        WNDCLASSA windowClass {};
        windowClass.lpfnWndProc = DefDlgProcA;
        windowClass.cbWndExtra = DLGWINDOWEXTRA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "Vexlo";
        RegisterClassA(&windowClass);
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SOLVER), nullptr, plainDialog, 0);
        list = GetDlgItem(dialog, IDC_SOLUTIONS);
        for (int i = 0; i < 100; ++i)
            addLine(i);
        winapi::host::pumpMessages(dialog);
    }
    ~MainDialog()
    {
        DestroyWindow(dialog);
        winapi::host::pumpMessages();
        UnregisterClassA("Vexlo", GetModuleHandleA(nullptr));
    }
    MainDialog(const MainDialog&) = delete;
    MainDialog& operator=(const MainDialog&) = delete;

    void addLine(int i) const
    {
        const std::string line = "(((100 + 6) \xD7 75 \xD7 3) - 50) \xF7 25 = " + std::to_string(i);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }

    HWND dialog { nullptr };
    HWND list { nullptr };
};

void BM_RepaintMainDialog(benchmark::State& state)
{
    const MainDialog main;
    for (auto _ : state)
        RedrawWindow(main.dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// A line added where the list shows it: the line and the scroll bar.
void BM_PaintAddedLine(benchmark::State& state)
{
    const MainDialog main;
    for (auto _ : state) {
        state.PauseTiming();
        SendMessageA(main.list, LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < 5; ++i)
            main.addLine(i);
        UpdateWindow(main.list);
        state.ResumeTiming();
        main.addLine(5);
        UpdateWindow(main.list);
    }
}

// A line added below the page of a list of 100: the scroll bar alone.
void BM_PaintLineAddedBelowThePage(benchmark::State& state)
{
    const MainDialog main;
    int i = 100;
    for (auto _ : state) {
        main.addLine(i++);
        UpdateWindow(main.list);
    }
}

BENCHMARK(BM_RepaintMainDialog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintAddedLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintLineAddedBelowThePage)->Unit(benchmark::kMicrosecond);

}
