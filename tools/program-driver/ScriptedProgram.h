// Runs the whole program in-process on the headless backend and drives it as
// a person would, with injected keys and clicks. A script is a list of steps;
// each runs when the program's thread is about to wait for a message and
// returns true when it is done (false: try again at the next wait, for steps
// that wait for something, such as the end of a run). Free of any test
// framework, so that the tool that takes the program's pictures drives it
// the same way as the tests.
#pragma once

#include "vexlo.h"

#include <ResourceImage.h>
#include <resource.h>
#include <windows.h>
#include <winapi/host.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vexlo::driving {

class ScriptedProgram {
public:
    using Step = std::function<bool()>;

    ScriptedProgram()
    {
        winapi::host::setResourceImage(vexloResourceImage, vexloResourceImageSize);
        winapi::host::setMessageBoxHandler([this](const winapi::host::MessageBoxInfo& box) {
            boxes.push_back(box);
            return boxAnswer ? boxAnswer(box) : IDOK;
        });
    }
    virtual ~ScriptedProgram()
    {
        winapi::host::setIdleHandler({});
        winapi::host::setMessageBoxHandler({});
    }
    ScriptedProgram(const ScriptedProgram&) = delete;
    ScriptedProgram& operator=(const ScriptedProgram&) = delete;

    void then(Step step) { m_steps.push_back(std::move(step)); }
    // A step that does its work once and is done.
    void thenDo(std::function<void()> action)
    {
        then([action = std::move(action)] {
            action();
            return true;
        });
    }

    // Runs the program until it ends and returns its exit code. The program
    // is ended with code 99 if the script takes longer than `limit`.
    int run(RandomSource deals, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        winapi::host::setIdleHandler([this, deadline] {
            if (m_inStep)
                return;
            if (std::chrono::steady_clock::now() > deadline) {
                timedOut(m_next);
                m_next = m_steps.size();
                PostQuitMessage(99);
                return;
            }
            if (m_next >= m_steps.size())
                return;
            if (!mainWindow)
                mainWindow = FindWindowA("Vexlo", nullptr);
            if (!mainWindow)
                return;
            m_inStep = true;
            const bool done = m_steps[m_next]();
            m_inStep = false;
            if (done)
                ++m_next;
            // Come back at once: a waiting step polls, and a finished one
            // lets the next start without waiting for unrelated input.
            PostMessageA(mainWindow, WM_NULL, 0, 0);
        });
        const int code = runProgram(std::move(deals));
        winapi::host::setIdleHandler({});
        return code;
    }
    bool finished() const { return m_next == m_steps.size(); }

    // ---- What a person sees and does -----------------------------------
    HWND item(int id) const { return GetDlgItem(mainWindow, id); }
    static std::string textOf(HWND window)
    {
        std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
        text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
        return text;
    }
    std::string text(int id) const { return textOf(item(id)); }
    std::vector<std::string> listLines(int id) const
    {
        std::vector<std::string> lines;
        const auto count = SendMessageA(item(id), LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::string line(static_cast<std::size_t>(SendMessageA(item(id), LB_GETTEXTLEN, i, 0)) + 1, '\0');
            line.resize(static_cast<std::size_t>(
                SendMessageA(item(id), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()))));
            lines.push_back(line);
        }
        return lines;
    }
    // Lets the program take the input injected so far, inside the current
    // step, as its loop would (Enter and Escape through the dialog's
    // keyboard handling). Accelerators and commands that open a modal
    // window need a step of their own instead.
    void settle() const { winapi::host::pumpMessages(mainWindow); }
    void press(UINT key) const
    {
        winapi::host::pressKey(key);
        settle();
    }
    // Clicks into the box, selects what it holds and types over it.
    void typeInto(int id, const std::string& text) const
    {
        winapi::host::clickCentre(item(id));
        winapi::host::pressKey(VK_END);
        winapi::host::pressKeys({ VK_SHIFT, VK_HOME });
        if (text.empty())
            winapi::host::pressKey(VK_DELETE);
        else
            winapi::host::typeText(text);
        settle();
    }
    void enterPuzzle(const std::vector<std::string>& numbers, const std::string& target) const
    {
        typeInto(IDC_TARGET, target);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            typeInto(IDC_NUMBER0 + static_cast<int>(i), numbers[i]);
    }
    // Enters the puzzle and presses Enter, which presses Solve.
    void solve(const std::vector<std::string>& numbers, const std::string& target) const
    {
        enterPuzzle(numbers, target);
        winapi::host::pressKey(VK_RETURN);
    }
    // The dialog is back in its idle state: the last thing a run's end
    // restores is the last random-puzzle item.
    bool idle() const
    {
        return IsWindowVisible(item(IDC_SOLVE)) && IsWindowEnabled(item(IDC_SOLVE)) && !IsWindowVisible(item(IDC_STOP))
            && IsWindowEnabled(item(IDC_RESET)) && !menuItemGrayed(IDM_RANDOM_ANY);
    }
    bool menuItemGrayed(UINT id) const { return (GetMenuState(GetMenu(mainWindow), id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    // The selection of an edit box as (start, end).
    std::pair<int, int> selection(int id) const
    {
        DWORD start = 0, end = 0;
        SendMessageA(item(id), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return { static_cast<int>(start), static_cast<int>(end) };
    }
    // Alt with the menu's letter, then the item's letter.
    void chooseMenu(char first, char second) const
    {
        winapi::host::pressKeys({ VK_MENU, static_cast<UINT>(first) });
        winapi::host::pressKey(static_cast<UINT>(second));
    }
    // The active window other than the main one (a dialog or message box).
    HWND otherActive() const
    {
        HWND active = GetActiveWindow();
        return active && active != mainWindow ? active : nullptr;
    }

    HWND mainWindow { nullptr };
    std::vector<winapi::host::MessageBoxInfo> boxes;
    // The answer to a message box; without one, OK. An answer of 0 leaves
    // the box open for the script's keys.
    std::function<int(const winapi::host::MessageBoxInfo&)> boxAnswer;

protected:
    // The script did not end within its time, at `step`.
    virtual void timedOut(std::size_t step)
    {
        std::fprintf(stderr, "the script did not finish in time (at step %zu)\n", step);
    }

private:
    std::vector<Step> m_steps;
    std::size_t m_next { 0 };
    bool m_inStep { false };
};

inline RandomSource fixedDeals(std::uint32_t value = 0)
{
    return [value] { return value; };
}

}
