// Message queues: the order in which messages come, filters, the quit
// message, paints, characters from keys, the keyboard state, and messages
// and window calls across threads (no deadlock, the owner thread carries
// them out, timeouts, replies, threads that end).
#include "WindowTesting.h"

#include <atomic>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>

using namespace testing_support;
namespace host = winapi::host;

namespace {

class Messages : public WindowTest {
protected:
    // The recording class is registered on the first call only, and its name is kept in m_class so
    // that other threads can make windows of the same class.
    HWND makeWindow(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE)
    {
        if (m_class.empty())
            m_class = recordingClass();
        return CreateWindowExA(0, m_class.c_str(), "w", style, 50, 50, 200, 150, nullptr, nullptr, nullptr, nullptr);
    }
    std::string m_class;
};

// Removes every waiting message without dispatching it; drainDispatching below dispatches each one
// instead.
void drain()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void drainDispatching()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

TEST_F(Messages, PostedMessagesComeInOrderAndFiltersChooseAmongThem)
{
    HWND first = makeWindow(WS_POPUP);
    HWND second = makeWindow(WS_POPUP);
    drain();
    // Three messages are posted to two windows and one to the thread itself. The cases run in
    // order, and each sees only what the earlier ones left.
    PostMessageA(first, WM_USER + 1, 1, 0);
    PostMessageA(first, WM_USER + 2, 2, 0);
    PostMessageA(second, WM_USER + 3, 3, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 4, 4, 0);

    struct Case {
        const char* what;
        HWND filter;
        UINT low;
        UINT high;
        UINT flags;
        UINT expected; // 0: nothing
    };
    // Traced: by window takes +3. By range first only looks at +2, then removes it. A window of -1
    // picks the thread message +4. A range with no match finds nothing. +1 is all that is left,
    // and then the queue is empty.
    const Case cases[] = {
        { "by window", second, 0, 0, PM_REMOVE, WM_USER + 3 },
        { "by range", nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE, WM_USER + 2 },
        { "still there", nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE, WM_USER + 2 },
        { "thread messages only", reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE, WM_USER + 4 },
        { "range without a match", nullptr, WM_USER + 10, WM_USER + 20, PM_REMOVE, 0 },
        { "the rest in order", nullptr, 0, 0, PM_REMOVE, WM_USER + 1 },
        { "empty", nullptr, 0, 0, PM_REMOVE, 0 },
    };
    for (const Case& c : cases) {
        MSG message {};
        const BOOL got = PeekMessageA(&message, c.filter, c.low, c.high, c.flags);
        EXPECT_EQ(got != FALSE, c.expected != 0) << c.what;
        if (got) {
            EXPECT_EQ(message.message, c.expected) << c.what;
        }
        // Removing a message sets GetMessageTime and GetMessagePos from it. The position packs x
        // in the low word and y in the high word, as MAKELONG does.
        if (got && (c.flags & PM_REMOVE)) {
            EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), message.time) << c.what;
            EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(message.pt.x, message.pt.y))) << c.what;
        }
    }
}

TEST_F(Messages, TheQuitMessageComesAfterThePostedOnesWhateverTheFilter)
{
    HWND window = makeWindow(WS_POPUP);
    drain();
    PostMessageA(window, WM_USER, 0, 0);
    // The quit posted between two messages still comes after both. It then comes even for a window
    // and key range that match nothing else, and GetMessageA returns FALSE for it, with the exit
    // code 7 in wParam.
    PostQuitMessage(7);
    PostMessageA(window, WM_USER + 1, 0, 0);
    MSG message;
    EXPECT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_USER));
    EXPECT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(GetMessageA(&message, window, WM_KEYFIRST, WM_KEYLAST), FALSE);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7U);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "the quit message is taken once";

    SetLastError(0);
    HWND gone = makeWindow(WS_POPUP);
    DestroyWindow(gone);
    // GetMessageA on a destroyed window returns -1 rather than FALSE, with
    // ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_EQ(GetMessageA(&message, gone, 0, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Messages, PaintsComeWhenNothingElseWaits)
{
    HWND window = makeWindow();
    host::pumpMessages();
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) << "painted once shown";

    const RECT area { 5, 5, 20, 20 };
    InvalidateRect(window, &area, TRUE);
    RECT update {};
    // The update rectangle is exactly the area invalidated, since nothing else is pending.
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_TRUE(EqualRect(&update, &area));
    PostMessageA(window, WM_USER, 0, 0);
    // The posted message comes first, though the paint was marked before it was posted: a paint is
    // made only when nothing else waits.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "a paint stays until it is painted";
    EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
    // Dispatching the paint leaves no update region, so no further WM_PAINT is made.
    DispatchMessageA(&message);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));

    InvalidateRect(window, nullptr, TRUE);
    // Validating the whole window drops the region, so no paint is made for it.
    ValidateRect(window, nullptr);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));

    ShowWindow(window, SW_HIDE);
    InvalidateRect(window, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << "a hidden window has nothing to paint";

    ShowWindow(window, SW_SHOW);
    log().clear();
    // UpdateWindow paints at once, without a message loop: one WM_PAINT and one background erase
    // are logged.
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_EQ(log().of(WM_PAINT).size(), 1U);
    EXPECT_EQ(log().of(WM_ERASEBKGND).size(), 1U);
}

TEST_F(Messages, APaintMarkedBeforeAWindowLeftViewComesWhenItIsBack)
{
    // Out of view without losing its marks: meanwhile the queue finds no
    // paint, and must look again once the window is back.
    const struct {
        const char* how;
        void (*hide)(HWND);
        void (*show)(HWND);
    } cases[] = {
        { "WM_SETREDRAW", [](HWND w) { SendMessageA(w, WM_SETREDRAW, FALSE, 0); },
            [](HWND w) { SendMessageA(w, WM_SETREDRAW, TRUE, 0); } },
        { "GWL_STYLE",
            [](HWND w) { SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) & ~static_cast<LONG>(WS_VISIBLE)); },
            [](HWND w) { SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | static_cast<LONG>(WS_VISIBLE)); } },
    };
    // Each case makes its own window and pumps after destroying it, so no paint or message of one
    // case reaches the next.
    for (const auto& c : cases) {
        HWND window = makeWindow();
        host::pumpMessages();
        InvalidateRect(window, nullptr, TRUE);
        c.hide(window);
        MSG message;
        EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) << c.how;
        c.show(window);
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << c.how;
        EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT)) << c.how;
        EXPECT_EQ(message.hwnd, window) << c.how;
        DestroyWindow(window);
        host::pumpMessages();
    }
}

VOID CALLBACK countTick(HWND, UINT, UINT_PTR, DWORD)
{
    // Logged with 0xBEEF as wParam, so the test can tell this procedure's call from a WM_TIMER
    // sent to a window.
    log().add({ nullptr, WM_TIMER, 0xBEEF, 0, GetCurrentThreadId() });
}

TEST_F(Messages, TimersComeDueAfterTheirInterval)
{
    HWND window = makeWindow(WS_POPUP);
    drain();
    const auto start = std::chrono::steady_clock::now();
    // With a window, SetTimer returns the identifier it was given.
    EXPECT_EQ(SetTimer(window, 7, 30, nullptr), 7U);
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "not due yet";
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    // GetMessageA waits until the timer is due: at least 30 ms pass before the WM_TIMER comes.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.wParam, 7U);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "the next interval starts";
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));

    // A procedure of its own is called by the dispatch, and a timer of the
    // thread gets its own identifier.
    const UINT_PTR id = SetTimer(nullptr, 0, 10, countTick);
    EXPECT_NE(id, 0U);
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.wParam, id);
    log().clear();
    // The dispatch calls countTick, since the message has no window to go to.
    DispatchMessageA(&message);
    ASSERT_EQ(log().of(WM_TIMER).size(), 1U);
    EXPECT_EQ(log().of(WM_TIMER)[0].wParam, 0xBEEFU);
    KillTimer(nullptr, id);

    SetTimer(window, 8, 10, nullptr);
    DestroyWindow(window);
    EXPECT_FALSE(KillTimer(window, 8)) << "a window's timers end with it";
    SetLastError(0);
    // A destroyed window's timer is refused with ERROR_INVALID_WINDOW_HANDLE, and the id 0
    // returned means failure.
    EXPECT_EQ(SetTimer(window, 9, 10, nullptr), 0U);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Messages, KeysBecomeCharactersThroughTheKeyboardState)
{
    HWND window = makeWindow();
    host::pumpMessages();
    ASSERT_EQ(GetFocus(), window);
    struct Case {
        std::vector<UINT> held;
        UINT key;
        UINT message;
        WPARAM character;
    };
    // Each case holds its modifiers down, presses and releases the key, and releases the
    // modifiers. For example, Ctrl+C gives character 3 and Alt+F gives WM_SYSCHAR 'f'. F5 and
    // Ctrl+Alt+Q give no character, so their expected list is empty.
    const Case cases[] = {
        { {}, 'A', WM_CHAR, 'a' },
        { { VK_SHIFT }, 'A', WM_CHAR, 'A' },
        { { VK_CONTROL }, 'C', WM_CHAR, 3 },
        { { VK_SHIFT }, '1', WM_CHAR, '!' },
        { {}, VK_OEM_2, WM_CHAR, '/' },
        { { VK_SHIFT }, VK_OEM_2, WM_CHAR, '?' },
        { {}, VK_RETURN, WM_CHAR, '\r' },
        { {}, VK_ESCAPE, WM_CHAR, 27 },
        { {}, VK_NUMPAD7, WM_CHAR, '7' },
        { { VK_MENU }, 'F', WM_SYSCHAR, 'f' },
        { {}, VK_F5, 0, 0 },
        { { VK_CONTROL, VK_MENU }, 'Q', 0, 0 },
    };
    for (const Case& c : cases) {
        log().clear();
        for (UINT key : c.held)
            host::keyDown(key);
        host::pressKey(c.key);
        for (UINT key : c.held)
            host::keyUp(key);
        host::pumpMessages();
        std::vector<std::pair<UINT, WPARAM>> characters;
        for (const Delivery& d : log().entries()) {
            if (d.message == WM_CHAR || d.message == WM_SYSCHAR)
                characters.emplace_back(d.message, d.wParam);
        }
        const std::vector<std::pair<UINT, WPARAM>> expected
            = c.message ? std::vector<std::pair<UINT, WPARAM>> { { c.message, c.character } }
                        : std::vector<std::pair<UINT, WPARAM>> {};
        EXPECT_EQ(characters, expected) << c.key;
    }

    log().clear();
    // Every character of the string, including a byte outside ASCII, must come back as one WM_CHAR
    // in order. The cast to char turns each wParam back into its byte.
    host::typeText("Hi 5\xD7");
    host::pumpMessages();
    std::string typed;
    for (const Delivery& d : log().of(WM_CHAR))
        typed += static_cast<char>(d.wParam);
    EXPECT_EQ(typed, "Hi 5\xD7");
}

TEST_F(Messages, TheKeyboardStateFollowsTheMessagesRead)
{
    HWND window = makeWindow();
    host::pumpMessages();
    // GetAsyncKeyState follows the key at once, but GetKeyState only changes once the key message
    // is removed from the queue. A value below 0 means the key is down.
    host::keyDown(VK_SHIFT);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "not read yet";
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "looking is not reading";
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(VK_SHIFT));
    EXPECT_EQ((message.lParam >> 16) & 0xFF, 0x2A) << "the key's scan code";
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    // Reading Shift's message also sets the left Shift key.
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    host::keyUp(VK_SHIFT);
    host::pumpMessages();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    host::pressKey(VK_CAPITAL);
    host::pumpMessages();
    // Bit 0 of GetKeyState is the toggle; each full press of Caps Lock flips it.
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1) << "a press toggles";
    host::pressKey(VK_CAPITAL);
    host::pumpMessages();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

TEST_F(Messages, TwoThreadsSendingToEachOtherNeverWaitForGood)
{
    // Each thread sends its 1500 messages to the other's window while the other does the same.
    // Each WM_USER + 11 sends WM_USER + 10 back to the window of a thread that is itself waiting
    // in SendMessageA. So each thread must answer incoming sends while it waits, or both would
    // wait for good. For i = 5, +10 answers 10 and +11 answers 11.
    constexpr WPARAM rounds = 1500;
    HWND mine = makeWindow(WS_POPUP);
    // Doubles the number; the nested form asks the sender's window first.
    answer(WM_USER + 10, [](HWND, UINT, WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 2); });
    answer(WM_USER + 11, [](HWND, UINT, WPARAM w, LPARAM l) {
        return SendMessageA(reinterpret_cast<HWND>(l), WM_USER + 10, w, 0) + 1;
    });
    const DWORD mainThread = GetCurrentThreadId();
    // The window is handed over through a promise, so the main thread sends only once it exists.
    std::promise<HWND> theirs;
    std::atomic<bool> wrong { false };
    std::thread other([&] {
        HWND window = CreateWindowExA(0, m_class.c_str(), "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
            nullptr);
        theirs.set_value(window);
        for (WPARAM i = 0; i < rounds; ++i) {
            if (SendMessageA(mine, WM_USER + 11, i, reinterpret_cast<LPARAM>(window)) != static_cast<LRESULT>(2 * i + 1))
                wrong = true;
        }
        // Tells the main thread it is through, then keeps serving until WM_QUIT, so the main
        // thread's remaining sends are still answered.
        PostThreadMessageA(mainThread, WM_USER + 99, 0, 0);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0)
            DispatchMessageA(&message);
    });
    HWND window = theirs.get_future().get();
    for (WPARAM i = 0; i < rounds; ++i)
        EXPECT_EQ(SendMessageA(window, WM_USER + 11, i, reinterpret_cast<LPARAM>(mine)), static_cast<LRESULT>(2 * i + 1));
    // Answer the other thread until it is through.
    for (bool through = false; !through;) {
        WaitMessage();
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            through = through || message.message == WM_USER + 99;
    }
    // The quit ends the other thread's loop; its window goes when the thread ends.
    PostThreadMessageA(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0);
    other.join();
    EXPECT_FALSE(wrong);
    EXPECT_FALSE(IsWindow(window)) << "a thread's windows end with it";
    size_t foreign = 0;
    // The log is shared across threads. The +11 deliveries to the other thread's window are
    // exactly the main thread's sends, one per round.
    for (const Delivery& d : log().of(WM_USER + 11))
        foreign += d.window == window ? 1 : 0;
    EXPECT_EQ(foreign, rounds);
}

// Another thread that sends one message after another, each through
// `send`, until this thread says it is enough or five seconds have passed.
class SendingStream {
public:
    // The thread sends with a rising index until stop sets m_enough, or until five seconds pass
    // and m_gaveUp is set; it then sets m_through. Copying is deleted because the thread's lambda
    // holds this.
    explicit SendingStream(std::function<void(WPARAM)> send)
        : m_thread([this, send = std::move(send)] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            for (WPARAM i = 0; !m_enough && !m_gaveUp; ++i) {
                send(i);
                m_gaveUp = std::chrono::steady_clock::now() > deadline;
            }
            m_through = true;
        })
    {
    }
    SendingStream(const SendingStream&) = delete;
    SendingStream& operator=(const SendingStream&) = delete;
    ~SendingStream() { stop(); }

    // True when the stream ran five seconds without being stopped.
    bool gaveUp() const { return m_gaveUp; }
    // Ends the stream; the sender may be waiting for its last answer.
    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_enough = true;
        MSG message;
        // Looking at the queue answers a send the stream thread may be waiting in. Without it,
        // that thread could never return to see m_enough, and the join would wait for good.
        while (!m_through)
            PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
        m_thread.join();
    }

private:
    std::atomic<bool> m_enough { false };
    std::atomic<bool> m_gaveUp { false };
    std::atomic<bool> m_through { false };
    // Declared after the flags, so they are initialized before the thread that reads them starts.
    std::thread m_thread;
};

TEST_F(Messages, WhileAStreamOfSentMessagesHoldsThePaintBackTimersAndTheIdleThreadGoOn)
{
    // Every message invalidates the window, so that a paint is pending and
    // held back for the next message of the stream; a due timer and the
    // idle handler must not wait for the stream to end.
    HWND window = makeWindow();
    host::pumpMessages();
    // Each stream message invalidates the window, so a paint stays pending for as long as the
    // stream runs.
    answer(WM_USER + 20, [](HWND w, UINT, WPARAM, LPARAM) {
        InvalidateRect(w, nullptr, FALSE);
        return LRESULT { 0 };
    });
    // GetUpdateRect with no rectangle only reports whether an update region exists.
    const auto pending = [window] { return GetUpdateRect(window, nullptr, FALSE) != FALSE; };
    SendingStream stream([window](WPARAM) { SendMessageA(window, WM_USER + 20, 0, 0); });
    bool idledWithPaint = false;
    bool tickedWithPaint = false;
    host::setIdleHandler([&] { idledWithPaint = idledWithPaint || pending(); });
    SetTimer(window, 5, 5, nullptr);
    MSG message {};
    // Ends once both the idle handler and a WM_TIMER have run with a paint pending, or when the
    // stream gives up after five seconds.
    while (!(idledWithPaint && tickedWithPaint) && !stream.gaveUp() && GetMessageA(&message, nullptr, 0, 0) > 0) {
        tickedWithPaint = tickedWithPaint || (message.message == WM_TIMER && pending());
        DispatchMessageA(&message);
    }
    // Stopped before the idle handler is cleared and the timer killed, while this thread still
    // answers the last send.
    stream.stop();
    host::setIdleHandler({});
    KillTimer(window, 5);
    EXPECT_FALSE(stream.gaveUp()) << "the timer or the idle handler waited for the stream to end";
}

TEST_F(Messages, AStreamOfSentMessagesLetsTimersAndPostedMessagesThrough)
{
    // The messages of the stream leave nothing to paint, and come one
    // right after another; a timer that comes due and a message posted
    // meanwhile must not wait for the stream to end. Counted in messages
    // of the stream served after each came: a few, whatever the pace.
    HWND window = makeWindow();
    host::pumpMessages();
    // Counts answered stream messages. It is read by this thread and by the poster, so it is
    // atomic.
    std::atomic<long> served { 0 };
    answer(WM_USER + 21, [&](HWND, UINT, WPARAM w, LPARAM) {
        ++served;
        return static_cast<LRESULT>(w + 1);
    });
    SendingStream stream([window](WPARAM i) {
        if (SendMessageA(window, WM_USER + 21, i, 0) != static_cast<LRESULT>(i + 1))
            ADD_FAILURE() << "a wrong answer";
    });
    constexpr auto interval = std::chrono::milliseconds(20);
    SetTimer(window, 6, static_cast<UINT>(interval.count()), nullptr);
    // Read once the timer is due (or a little later), and once the message
    // is posted.
    std::atomic<long> servedWhenDue { -1 };
    std::atomic<long> servedWhenPosted { -1 };
    // Samples served once the timer is due (20 ms after SetTimer) and right after posting WM_USER
    // + 22 another 20 ms later.
    std::thread poster([&] {
        std::this_thread::sleep_for(interval);
        servedWhenDue = served.load();
        std::this_thread::sleep_for(interval);
        PostMessageA(window, WM_USER + 22, 0, 0);
        servedWhenPosted = served.load();
    });
    long servedAtTimer = -1;
    long servedAtPosted = -1;
    MSG message {};
    while ((servedAtTimer < 0 || servedAtPosted < 0) && !stream.gaveUp() && GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Only the first WM_TIMER is counted.
        if (message.message == WM_TIMER && servedAtTimer < 0)
            servedAtTimer = served;
        if (message.message == WM_USER + 22)
            servedAtPosted = served;
        DispatchMessageA(&message);
    }
    stream.stop();
    poster.join();
    KillTimer(window, 6);
    ASSERT_FALSE(stream.gaveUp()) << "the timer or the posted message waited for the stream to end";
    // The stream may serve at most 50 messages between the timer coming due and its WM_TIMER being
    // taken, and likewise for the posted message. If served was 1200 when due, it must be at most
    // 1250 at the WM_TIMER.
    EXPECT_LE(servedAtTimer - servedWhenDue, 50);
    EXPECT_LE(servedAtPosted - servedWhenPosted, 50);
}

// Keeps the calling thread on one processor while it lives.
class OnOneProcessor {
public:
    // Saves the calling thread's processor set and pins it to the given processor; the destructor
    // puts the saved set back.
    explicit OnOneProcessor(int processor)
    {
        pthread_getaffinity_np(pthread_self(), sizeof m_before, &m_before);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    }
    ~OnOneProcessor() { pthread_setaffinity_np(pthread_self(), sizeof m_before, &m_before); }
    OnOneProcessor(const OnOneProcessor&) = delete;
    OnOneProcessor& operator=(const OnOneProcessor&) = delete;

private:
    cpu_set_t m_before {};
};

TEST_F(Messages, SentMessagesAndTheirPaintFlowWhenBothThreadsShareOneProcessor)
{
    // A sender that waits for this thread's processor cannot answer a look
    // there: the stream goes on only as each side gives the processor up,
    // and the paint held back for it still comes.
    HWND window = makeWindow();
    host::pumpMessages();
    answer(WM_USER + 21, [](HWND w, UINT, WPARAM wParam, LPARAM) {
        InvalidateRect(w, nullptr, FALSE);
        return static_cast<LRESULT>(wParam * 2);
    });
    // Both threads are pinned to the processor this thread runs on now, so only one of them runs
    // at a time.
    const int processor = sched_getcpu();
    const OnOneProcessor here(processor);
    constexpr int rounds = 500;
    std::atomic<int> wrong { 0 };
    std::atomic<bool> through { false };
    std::thread sender([&] {
        const OnOneProcessor there(processor);
        for (WPARAM i = 0; i < rounds; ++i)
            wrong += SendMessageA(window, WM_USER + 21, i, 0) == static_cast<LRESULT>(i * 2) ? 0 : 1;
        through = true;
        // WM_NULL wakes GetMessageA after through is set, so the loop can check it.
        PostMessageA(window, WM_NULL, 0, 0);
    });
    // Until the stream is through and the window painted after its last
    // message; the sender posts a message once it is through.
    const auto pending = [window] { return GetUpdateRect(window, nullptr, FALSE) != FALSE; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    MSG message {};
    // Runs until the stream is through with nothing left to paint, or ten seconds pass, or
    // GetMessageA stops.
    while (!(through && !pending()) && std::chrono::steady_clock::now() < deadline
        && GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    sender.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(through);
    EXPECT_FALSE(pending());
    // Each of the 500 sends was delivered once.
    EXPECT_EQ(log().of(WM_USER + 21).size(), std::size_t { rounds });
}

// A window whose procedure its owner swaps in the middle of a stream of
// messages sent from two threads, once the other thread's next message
// waits in the queue, queued before the swap: each procedure answers with
// which one it is.
namespace swapped {
constexpr UINT message = WM_USER + 30;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// Fewer rounds under the thread or address sanitizer.
constexpr int rounds = 5000; // each thread's
#else
constexpr int rounds = 100000;
#endif
// Counts deliveries to either procedure. Both run only on the owner's thread, so a plain int
// serves.
int calls = 0;      // the owner's thread only
int staleCalls = 0; // to the first procedure after the swap
bool queuedAtSwap = false;

LRESULT CALLBACK second(HWND window, UINT m, WPARAM wParam, LPARAM lParam)
{
    if (m != message)
        return DefWindowProcA(window, m, wParam, lParam);
    // Answers wParam + 2, which senders read as the second procedure.
    ++calls;
    return static_cast<LRESULT>(wParam + 2);
}

LRESULT CALLBACK first(HWND window, UINT m, WPARAM wParam, LPARAM lParam)
{
    if (m != message)
        return DefWindowProcA(window, m, wParam, lParam);
    // calls is already at rounds or more only after the swap, so this call is stale.
    if (calls >= rounds)
        ++staleCalls;
    // The rounds-th call waits up to ten seconds until another sent message is queued, then
    // installs second. With 100000 rounds, calls 1 to 99999 only answer, call 100000 swaps, and
    // all 200000 calls of both threads end up counted.
    if (++calls == rounds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // Records whether a message really waited at the swap, so the test knows the
        // queued-before-swap case was covered.
        queuedAtSwap = (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0;
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(second));
    }
    return static_cast<LRESULT>(wParam + 1);
}
}

TEST_F(Messages, AStreamFromTwoThreadsIsAnsweredInFullByTheProcedureOfTheMoment)
{
    // Messages taken the moment they are queued, and one queued before its
    // window's procedure changed: every one is answered, and by the
    // procedure the window has when it is taken.
    HWND window = makeWindow(WS_POPUP);
    swapped::calls = 0;
    swapped::staleCalls = 0;
    swapped::queuedAtSwap = false;
    // Each run starts from first with the counters reset above.
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(swapped::first));
    constexpr int senders = 2;
    std::atomic<int> wrong { 0 };
    std::atomic<int> through { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < senders; ++t) {
        threads.emplace_back([&] {
            bool secondSeen = false;
            for (WPARAM i = 0; i < swapped::rounds; ++i) {
                const LRESULT got = SendMessageA(window, swapped::message, i, 0);
                // Once the second procedure answered, the first never does again.
                const bool second = got == static_cast<LRESULT>(i + 2);
                // i + 1 is allowed only until this thread has seen an i + 2; anything else counts
                // as wrong.
                if (!(second || (got == static_cast<LRESULT>(i + 1) && !secondSeen)))
                    ++wrong;
                secondSeen = secondSeen || second;
            }
            ++through;
            // WM_NULL wakes GetMessageA so the loop can see through.
            PostMessageA(window, WM_NULL, 0, 0);
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    MSG message {};
    while (through < senders && std::chrono::steady_clock::now() < deadline && GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(through, senders);
    EXPECT_EQ(wrong, 0);
    // Every message of both senders was answered exactly once.
    EXPECT_EQ(swapped::calls, senders * swapped::rounds);
    EXPECT_TRUE(swapped::queuedAtSwap);
    EXPECT_EQ(swapped::staleCalls, 0);
}

TEST_F(Messages, AMessageQueuedToAWindowThatGoesBeforeItIsTakenIsNotDelivered)
{
    HWND window = makeWindow(WS_POPUP);
    answer(WM_USER + 31, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT { 7 }; });
    log().clear();
    std::promise<LRESULT> answered;
    std::thread sender([&] { answered.set_value(SendMessageA(window, WM_USER + 31, 0, 0)); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until the send is queued (QS_SENDMESSAGE in the high word of GetQueueStatus), then
    // destroys the window before taking the message.
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    DestroyWindow(window);
    auto answer = answered.get_future();
    // Draining looks at the queue, where the waiting send is dealt with; the sender gets 0, and
    // the procedure never logs it.
    while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        drain();
    sender.join();
    EXPECT_EQ(answer.get(), 0);
    EXPECT_TRUE(log().of(WM_USER + 31).empty());
}

TEST_F(Messages, WindowCallsFromAnotherThreadAreCarriedOutByTheOwner)
{
    struct Case {
        const char* what;
        UINT heard;
        std::function<void(HWND)> call;
    };
    // Each call is made from a worker thread, while this thread waits and pumps. Each message
    // heard must have been logged on this thread, the window's owner.
    const Case cases[] = {
        { "ShowWindow", WM_SHOWWINDOW, [](HWND w) { ShowWindow(w, SW_HIDE); } },
        { "MoveWindow", WM_WINDOWPOSCHANGED, [](HWND w) { MoveWindow(w, 1, 2, 30, 40, TRUE); } },
        { "SetWindowPos", WM_WINDOWPOSCHANGING, [](HWND w) { SetWindowPos(w, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER); } },
        { "SetWindowTextA", WM_SETTEXT, [](HWND w) { SetWindowTextA(w, "from afar"); } },
        { "EnableWindow", WM_ENABLE, [](HWND w) { EnableWindow(w, FALSE); } },
        { "DestroyWindow", WM_DESTROY, [](HWND w) { DestroyWindow(w); } },
    };
    const DWORD me = GetCurrentThreadId();
    for (const Case& c : cases) {
        HWND window = makeWindow();
        host::pumpMessages();
        log().clear();
        std::atomic<bool> done { false };
        std::thread worker([&] {
            c.call(window);
            done = true;
            // WM_NULL wakes WaitMessage after done is set.
            PostThreadMessageA(me, WM_NULL, 0, 0);
        });
        while (!done) {
            WaitMessage();
            host::pumpMessages();
        }
        worker.join();
        const auto heard = log().of(c.heard);
        ASSERT_FALSE(heard.empty()) << c.what;
        for (const Delivery& d : heard)
            EXPECT_EQ(d.thread, me) << c.what;
        DestroyWindow(window);
    }
}

TEST_F(Messages, ASendToAThreadThatDoesNotListenTimesOut)
{
    const std::string name = recordingClass();
    std::promise<HWND> created;
    std::promise<void> release;
    // The thread makes its window and then blocks on release without looking at its queue.
    std::thread deaf([&] {
        HWND window = CreateWindowExA(0, name.c_str(), "deaf", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
            nullptr);
        created.set_value(window);
        release.get_future().wait();
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    });
    HWND window = created.get_future().get();
    DWORD_PTR result = 99;
    SetLastError(0);
    // The 30 ms timeout fails with ERROR_TIMEOUT and leaves result at 99.
    EXPECT_EQ(SendMessageTimeoutA(window, WM_USER + 5, 0, 0, SMTO_NORMAL, 30, &result), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(result, 99U);
    release.set_value();
    deaf.join();
    // After release, the thread's drain dispatches the message the sender gave up on.
    EXPECT_EQ(log().of(WM_USER + 5).size(), 1U) << "an abandoned message is still delivered";

    answer(WM_USER + 6, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT { 31 }; });
    // A window of this thread: SendMessageTimeoutA calls the procedure directly, returns 1, and
    // stores 31.
    HWND local = CreateWindowExA(0, name.c_str(), "local", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(SendMessageTimeoutA(local, WM_USER + 6, 0, 0, SMTO_NORMAL, 10, &result), 1);
    EXPECT_EQ(result, 31U);
}

TEST_F(Messages, RepliesAndTheSendersThread)
{
    HWND window = makeWindow(WS_POPUP);
    std::atomic<bool> inSend { false };
    std::atomic<bool> finished { false };
    std::atomic<DWORD> kind { 0xFFFF };
    // The handler records what InSendMessage reports, replies 42, records InSendMessageEx, and
    // only finishes 20 ms later, returning 7.
    answer(WM_USER + 7, [&](HWND, UINT, WPARAM, LPARAM) {
        inSend = InSendMessage() != FALSE;
        ReplyMessage(42);
        kind = InSendMessageEx(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finished = true;
        return LRESULT { 7 };
    });
    EXPECT_EQ(SendMessageA(window, WM_USER + 7, 0, 0), 7) << "a reply within the thread changes nothing";
    EXPECT_FALSE(inSend);
    EXPECT_EQ(kind, static_cast<DWORD>(ISMEX_NOSEND));

    finished = false;
    const DWORD me = GetCurrentThreadId();
    std::atomic<LRESULT> got { 0 };
    std::atomic<bool> replyBeforeEnd { false };
    // replyBeforeEnd is read right after SendMessageA returns; it is true when the reply arrived
    // while the procedure still slept.
    std::thread sender([&] {
        got = SendMessageA(window, WM_USER + 7, 0, 0);
        replyBeforeEnd = !finished;
        PostThreadMessageA(me, WM_NULL, 0, 0);
    });
    // got stays 0 until the reply; pumping is what answers the sender's message.
    while (got == 0) {
        WaitMessage();
        host::pumpMessages();
    }
    sender.join();
    EXPECT_EQ(got, 42);
    EXPECT_TRUE(inSend);
    EXPECT_EQ(kind, static_cast<DWORD>(ISMEX_SEND | ISMEX_REPLIED));
    EXPECT_TRUE(replyBeforeEnd);
}

TEST_F(Messages, ASendToAThreadThatEndsReturns)
{
    const std::string name = recordingClass();
    std::promise<HWND> created;
    std::thread leaving([&] {
        HWND window = CreateWindowExA(0, name.c_str(), "leaving", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
            nullptr);
        created.set_value(window);
        // Leave once a message is waiting, without answering it.
        while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE))
            std::this_thread::yield();
    });
    HWND window = created.get_future().get();
    // The thread ends without answering, so SendMessageA returns 0, and the thread's window is
    // gone.
    EXPECT_EQ(SendMessageA(window, WM_USER + 8, 0, 0), 0);
    leaving.join();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Messages, ASendToAThreadThatEndsAfterAnsweringSomeReturns)
{
    // The sender knows the window from the messages answered before, and
    // queues the later ones without the lock: the thread's end must still
    // give back each one it leaves. Every point of ending, up to a few
    // messages in.
    const std::string name = recordingClass();
    std::atomic<int> served { 0 };
    answer(WM_USER + 8, [&](HWND, UINT, WPARAM w, LPARAM) {
        ++served;
        return static_cast<LRESULT>(w + 1);
    });
    // For each count from 1 to 4, the thread answers at least that many of the eight sends and
    // then ends. Each send gets i + 1 or 0. If served ends at 2, six zeros are expected.
    for (int answered = 1; answered <= 4; ++answered) {
        served = 0;
        std::promise<HWND> created;
        std::thread leaving([&] {
            HWND window = CreateWindowExA(0, name.c_str(), "leaving", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                nullptr, nullptr);
            created.set_value(window);
            // WaitMessage answers sent messages while it waits; the loop ends once enough have
            // been served.
            while (served < answered)
                WaitMessage();
        });
        HWND window = created.get_future().get();
        constexpr int sends = 8;
        int zeros = 0;
        int wrong = 0;
        for (int i = 0; i < sends; ++i) {
            const LRESULT got = SendMessageA(window, WM_USER + 8, static_cast<WPARAM>(i), 0);
            zeros += got == 0 ? 1 : 0;
            wrong += got != 0 && got != i + 1 ? 1 : 0;
        }
        leaving.join();
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(wrong, 0);
        EXPECT_GE(served, answered);
        EXPECT_EQ(zeros, sends - served) << "ending after " << answered;
    }
}

TEST_F(Messages, ASendWaitsWellForATargetDroppedFromTheNotedOnesMeanwhile)
{
    // This thread notes a worker's window after one answered message and
    // sends it a second while the worker no longer listens. Meanwhile a
    // third thread's message makes this one send to four windows of
    // another thread, which take every place among the noted targets;
    // then the worker ends, which answers the second message with 0 and
    // lets go of its queue, where that answer is read.
    HWND mine = makeWindow(WS_POPUP);
    std::promise<HWND> workerMade;
    std::promise<std::vector<HWND>> othersMade;
    std::atomic<int> served { 0 };
    std::atomic<bool> dropped { false };
    std::atomic<bool> listening { true };
    // Answers in whichever thread owns the window it is sent to.
    answer(WM_USER + 30, [&](HWND, UINT, WPARAM w, LPARAM) {
        ++served;
        return static_cast<LRESULT>(w + 1);
    });
    std::vector<HWND> others;
    // Answered on this thread while it waits in its second send to the worker. It sends to the
    // four other windows, each answering 2, for a sum of 8, then wakes the worker.
    answer(WM_USER + 31, [&](HWND, UINT, WPARAM, LPARAM) {
        LRESULT sum = 0;
        for (HWND other : others)
            sum += SendMessageA(other, WM_USER + 30, 1, 0);
        dropped = true;
        dropped.notify_all();
        return sum;
    });
    std::thread worker([&] {
        workerMade.set_value(makeWindow(WS_POPUP));
        while (served < 1)
            WaitMessage();
        listening = false;
        listening.notify_all();
        // The worker ends only after the four other windows were sent to, so its end comes while
        // this thread's wait holds the later targets.
        dropped.wait(false);
        // Long enough for the waiting sender to go to sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    std::thread otherThread([&] {
        std::vector<HWND> made;
        for (int i = 0; i < 4; ++i)
            made.push_back(makeWindow(WS_POPUP));
        othersMade.set_value(made);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0)
            DispatchMessageA(&message);
    });
    HWND workers = workerMade.get_future().get();
    others = othersMade.get_future().get();
    // The first send is answered with 2; the worker, having served one, stops listening.
    EXPECT_EQ(SendMessageA(workers, WM_USER + 30, 1, 0), 2);
    // Waits until the worker no longer listens, so the second send stays queued unanswered.
    listening.wait(true);
    // Served while the second message waits, whether it comes before that
    // message goes or after.
    LRESULT asked = 0;
    std::thread asking([&] { asked = SendMessageA(mine, WM_USER + 31, 0, 0); });
    EXPECT_EQ(SendMessageA(workers, WM_USER + 30, 1, 0), 0) << "answered by the worker's end";
    worker.join();
    asking.join();
    // Four windows answering 2 each.
    EXPECT_EQ(asked, 8);
    PostThreadMessageA(GetWindowThreadProcessId(others[0], nullptr), WM_QUIT, 0, 0);
    otherThread.join();
}

TEST_F(Messages, WaitMessageReturnsOnceAMessageSentFromAnotherThreadIsServed)
{
    constexpr int rounds = 2000;
    HWND window = makeWindow(WS_POPUP);
    std::atomic<int> served { 0 };
    answer(WM_USER + 12, [&](HWND, UINT, WPARAM w, LPARAM) {
        ++served;
        return static_cast<LRESULT>(w + 1);
    });
    std::atomic<int> wrong { 0 };
    std::thread sender([&] {
        for (int i = 0; i < rounds; ++i)
            wrong += SendMessageA(window, WM_USER + 12, static_cast<WPARAM>(i), 0) == i + 1 ? 0 : 1;
    });
    // Each wait returns after serving at least one; none is missed for good.
    int waits = 0;
    while (served < rounds) {
        WaitMessage();
        ++waits;
    }
    sender.join();
    EXPECT_EQ(wrong, 0);
    // More waits than the 2000 sends would mean some wait returned without serving a message.
    EXPECT_LE(waits, rounds);
}

TEST_F(Messages, ASenderRepliedToEarlySendsOnWhileTheReceiverFinishesTheLastMessage)
{
    // Each reply comes first; the receiver then stays in the procedure
    // until the sender's next message is queued. That message must not
    // reuse anything the receiver still holds of the last one.
    constexpr WPARAM rounds = 300;
    HWND window = makeWindow(WS_POPUP);
    std::vector<WPARAM> heard;
    answer(WM_USER + 13, [&](HWND, UINT, WPARAM w, LPARAM) {
        // Runs on this thread only, so heard needs no lock.
        heard.push_back(w);
        ReplyMessage(static_cast<LRESULT>(w + 1));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        // For the last message, w + 1 equals rounds and there is no next one to wait for.
        while (w + 1 < rounds && !(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)
            && std::chrono::steady_clock::now() < until) {
        }
        // Ignored by the sender, which already took the reply w + 1.
        return static_cast<LRESULT>(w + 1000);
    });
    std::atomic<int> wrong { 0 };
    std::thread sender([&] {
        for (WPARAM i = 0; i < rounds; ++i)
            wrong += SendMessageA(window, WM_USER + 13, i, 0) == static_cast<LRESULT>(i + 1) ? 0 : 1;
    });
    while (heard.size() < rounds)
        WaitMessage();
    sender.join();
    EXPECT_EQ(wrong, 0);
    std::vector<WPARAM> expected(rounds);
    for (WPARAM i = 0; i < rounds; ++i)
        expected[i] = i;
    EXPECT_EQ(heard, expected);
}

TEST_F(Messages, AMessageLeftByATimedOutSendGoesBeforeTheSendersNextOne)
{
    // The sender knows the window from an answered message, so its last
    // message goes the quick way; the one it gave up on waits in the
    // queue's list meanwhile, and was sent first.
    HWND window = makeWindow(WS_POPUP);
    std::promise<void> busy;
    std::promise<void> timedOut;
    std::shared_future<void> release = timedOut.get_future().share();
    std::vector<UINT> heard;
    // Logs the message and answers 1.
    const auto record = [&](HWND, UINT m, WPARAM, LPARAM) {
        heard.push_back(m);
        return LRESULT { 1 };
    };
    answer(WM_USER + 20, record);
    answer(WM_USER + 21, record);
    answer(WM_USER + 22, record);
    std::atomic<bool> sendingLast { false };
    // WM_USER + 23 is posted by this thread, and its handler holds the thread busy. It waits until
    // the sender has timed out on +21 and is about to send +22, then waits 5 ms more, so both
    // sends wait queued.
    answer(WM_USER + 23, [&](HWND, UINT, WPARAM, LPARAM) {
        busy.set_value();
        release.wait();
        // A moment for the sender's next message to be queued too.
        while (!sendingLast)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return LRESULT { 0 };
    });
    std::atomic<LRESULT> last { 0 };
    std::thread sender([&] {
        SendMessageA(window, WM_USER + 20, 0, 0);
        busy.get_future().wait();
        DWORD_PTR result = 0;
        // The 20 ms timeout runs out while this thread is busy in +23; the handler is released
        // only then.
        if (!SendMessageTimeoutA(window, WM_USER + 21, 0, 0, SMTO_NORMAL, 20, &result))
            timedOut.set_value();
        sendingLast = true;
        last = SendMessageA(window, WM_USER + 22, 0, 0);
        PostMessageA(window, WM_NULL, 0, 0);
    });
    // Busy once the first message is answered. The answer to the last is
    // looked at after each drain: the drain may take the sender's call.
    bool posted = false;
    for (;;) {
        drainDispatching();
        if (last != 0)
            break;
        // Once +20 is heard, +23 is posted once, to make this thread busy.
        if (!posted && heard.size() == 1) {
            posted = true;
            PostMessageA(window, WM_USER + 23, 0, 0);
            continue;
        }
        WaitMessage();
    }
    sender.join();
    EXPECT_EQ(last, 1);
    // +21, though given up on, is answered before +22.
    EXPECT_EQ(heard, (std::vector<UINT> { WM_USER + 20, WM_USER + 21, WM_USER + 22 }));
}

TEST_F(Messages, ASenderIsAnsweredWhenTheProcedureOfItsMessageThrows)
{
    // A new sender's first message and, once it knows the window, a later
    // one: each is answered with 0 however it came, and nothing of it is
    // left as the message being answered.
    HWND window = makeWindow(WS_POPUP);
    // The procedure throws, so the send it serves has no value to return.
    answer(WM_USER + 24, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("refused"); });
    answer(WM_USER + 25, [](HWND, UINT, WPARAM w, LPARAM) { return static_cast<LRESULT>(w + 1); });
    for (const bool known : { false, true }) {
        std::atomic<bool> done { false };
        std::atomic<LRESULT> got { -1 };
        std::atomic<LRESULT> after { 0 };
        std::thread sender([&] {
            if (known)
                SendMessageA(window, WM_USER + 25, 0, 0);
            got = SendMessageA(window, WM_USER + 24, 0, 0);
            after = SendMessageA(window, WM_USER + 25, 41, 0);
            done = true;
            PostMessageA(window, WM_NULL, 0, 0);
        });
        int thrown = 0;
        // The exception leaves WaitMessage, which served the send, and is caught here; by then
        // this thread is no longer in a send.
        while (!done) {
            try {
                WaitMessage();
            } catch (const std::runtime_error&) {
                ++thrown;
                EXPECT_FALSE(InSendMessage());
            }
        }
        sender.join();
        drain();
        // Thrown exactly once. The sender got 0, and its next send is answered normally: 41 + 1.
        EXPECT_EQ(thrown, 1) << known;
        EXPECT_EQ(got, 0) << known;
        EXPECT_EQ(after, 42) << known;
    }
}

TEST_F(Messages, TheQueueHoldsABoundedNumberOfMessages)
{
    HWND window = makeWindow(WS_POPUP);
    drain();
    int posted = 0;
    // The cap of 20000 ends the loop even if posting never fails. It fails after 10000 messages
    // with ERROR_NOT_ENOUGH_QUOTA.
    while (PostMessageA(window, WM_USER, 0, 0) && posted < 20000)
        ++posted;
    EXPECT_EQ(posted, 10000);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    drain();
    // Once drained, the queue takes messages again.
    EXPECT_TRUE(PostMessageA(window, WM_USER, 0, 0));
    SetLastError(0);
    // A thread identifier that no thread has is refused with ERROR_INVALID_THREAD_ID.
    EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    {
        host::ScopedFailure failure("PostMessageA", 1, ERROR_NOT_ENOUGH_QUOTA);
        EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    }
}

}
