// The window system's shared state: window classes, windows and their tree,
// one message queue per thread, and the one lock that guards all of it.
// The functions here say whether they expect the caller to hold
// `system().lock` (REQUIRES) or not (EXCLUDES), which Clang checks; its
// place among the layer's locks is in core/Locks.h. Nothing may hold it
// while a window procedure, dialog procedure or other callback of user
// code runs.
#pragma once

#include "core/HandleTable.h"
#include "core/Locks.h"
#include "core/Wake.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace winapi::gdi {
class Pixmap;
}

namespace winapi::user {

// So that the calls outside this namespace (using it) name the locks as
// the layer's own code does.
namespace core = winapi::core;

struct DialogState;
struct ThreadQueue;

struct WindowClass {
    ATOM atom { 0 };
    std::string name; // as registered
    bool system { false };
    UINT style { 0 };
    WNDPROC procedure { nullptr };
    int classExtra { 0 };
    int windowExtra { 0 };
    HINSTANCE instance { nullptr };
    HICON icon { nullptr };
    HICON smallIcon { nullptr };
    HCURSOR cursor { nullptr };
    HBRUSH background { nullptr };
    std::string menuName; // a text name, or empty
    WORD menuId { 0 };    // a resource number, or 0
    std::vector<BYTE> extra;
    unsigned windows { 0 }; // live windows of the class
};

struct Window {
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND handle { nullptr };
    std::shared_ptr<WindowClass> windowClass;
    std::shared_ptr<ThreadQueue> queue; // the owner thread's; null for the desktop
    DWORD style { 0 };
    DWORD exStyle { 0 };
    WNDPROC procedure { nullptr };
    HINSTANCE instance { nullptr };
    UINT_PTR id { 0 };    // a child window's identifier
    HMENU menu { nullptr }; // a top-level window's menu bar
    LONG_PTR userData { 0 };
    std::vector<BYTE> extra;
    // The tree. Links are plain pointers: a window leaves the tree (and
    // every link to it is cleared) before its object can go away.
    Window* parent { nullptr };
    Window* owner { nullptr };
    std::vector<Window*> children; // topmost first
    // Geometry, in the parent's client coordinates (the screen for
    // top-level windows, whose parent is the desktop).
    RECT rect {};
    RECT client {};
    RECT normal {}; // the restored rectangle while minimised or maximised
    bool restoreToMaximised { false };
    std::string text;
    HICON bigIcon { nullptr };
    HICON smallIcon { nullptr };
    // Painting: the update region as a rectangle, in client coordinates,
    // and whether the frame (the non-client area) needs painting too.
    RECT update {};
    bool erase { false };
    bool frameUpdate { false };
    bool internalPaint { false }; // RDW_INTERNALPAINT: a WM_PAINT with nothing to update
    // The caption shows the active colours (WM_NCACTIVATE).
    bool activeFrame { false };
    // A non-client button (close, minimise, maximise) held down, released
    // over the same button to act.
    int trackedHit { 0 };
    // What the display was last told of a top-level window.
    bool onDisplay { false };
    bool displayedMinimised { false };
    RECT displayedRect {};
    std::string displayedCaption;
    enum class Phase { Creating, Live, Destroying, Gone };
    Phase phase { Phase::Creating };
    std::unique_ptr<DialogState> dialog; // set for windows made by the dialog manager
    // A top-level window's pixels (and the desktop's): 32-bit, the size of
    // its window rectangle. Children draw into their top-level window's.
    std::shared_ptr<gdi::Pixmap> surface;
};

using Clock = std::chrono::steady_clock;

// A thread's wake-up call (core/Wake.h). Most changes it announces are
// made with the system lock held; a message sent to a window noted by its
// sender comes without it, so a waiter takes its token before it looks at
// its sent messages. A sent message and its answer call only an owner that
// sleeps (wakeIfAsleep): one that looks sees the message in its queue, or
// the answer in the item, so every wait has the thread's sent messages as
// its condition, and a sender's wait its answer too. Either wait may
// return without a call, as a condition variable may; callers look at
// their queue again.
using Wake = core::Wake;

struct Mailbox;

// A message (or a window call) sent from one thread to a window of another,
// carried out on the window's thread while the sender waits. Laid out by
// who touches what: first what crosses with every message (the message,
// which the receiver reads, and the answer, which the sender waits for),
// on one cache line in a mailbox; then the rest, which a stream of
// messages from one sender through a mailbox leaves as it is.
struct SentItem {
    HWND window { nullptr };
    WPARAM wParam { 0 };
    LPARAM lParam { 0 };
    // The window's procedure when the message was queued, and the count
    // of procedure changes then (System::procedureChanges): while that
    // count stays, the receiver calls it without looking the window up.
    WNDPROC procedure { nullptr };
    std::uint64_t procedureChanges { 0 };
    LRESULT result { 0 };
    UINT message { 0 };
    // Set once `result` holds the answer; the sender of a queued item reads
    // it without the lock, so that the answer costs it no lock hand-over.
    // In a mailbox only the receiver reads it: whether it replied already.
    std::atomic<bool> done { false };

    SentItem* next { nullptr };          // while queued (SentQueue)
    std::shared_ptr<ThreadQueue> sender; // null when nobody waits; never changed while it is carried out
    std::function<LRESULT()> task;       // instead of the message, when set
    std::shared_ptr<SentItem> self; // while queued
    Mailbox* box { nullptr };       // the mailbox that holds it, if one does
};

// The one message that a thread's queue holds in place, for a sender that
// noted one of the thread's windows as its send target (SendTarget) and
// waits for the answer: the sender writes the message here and reads the
// answer here, so that a stream of reports from a worker moves this one
// cache line per message (the ping-pong of a bare wake-up moves one too),
// not an item's lines and the list's. The state says who may touch it. A
// message in the queue's list that its sender sent before goes first.
//
// The sender keeps it answered between two messages, rather than freeing
// it and claiming it anew: the receiver looks at the state meanwhile, and
// every write to it would bring the line back once more. The sender lets
// it go when it ends or no longer notes the thread as a send target, and
// the receiver frees it when it next looks; until then another sender's
// messages go in the list.
struct alignas(64) Mailbox {
    enum State : std::uint32_t {
        Free,      // any sender may claim it
        Filling,   // its sender writes the message
        // For the receiver to take (ThreadQueue::mailboxTaken says it did),
        // or for the sender to take back from a thread that ended.
        Queued,
        Replied,   // answered through ReplyMessage while the receiver still carries it out
        Answered,  // answered and let go: the sender reads the answer, and keeps it
        Collected, // replied and read: the receiver frees it when it lets it go
        // Let go by the sender that kept it. Only the receiver frees it,
        // once through with its last answer: until another sender fills
        // it in, the item keeps that answer's sender, whose queue the
        // receiver reads after the answer.
        LetGo,
    };

    Mailbox() { item.box = this; }
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;

    // Lets it go if `sender` keeps it.
    void release(const ThreadQueue* sender)
    {
        if (state.load(std::memory_order_acquire) == Answered && keeper.load(std::memory_order_relaxed) == sender)
            state.store(LetGo, std::memory_order_release);
    }

    std::atomic<std::uint32_t> state { Free };
    // Its `sender` stays until another sender fills it in, and keeps that
    // thread's queue (at most one of an ended thread) until then.
    SentItem item;
    // The sender that claimed it last, which alone takes it out of
    // Answered: it keeps it then. Read by every sender, written by a claim.
    std::atomic<const ThreadQueue*> keeper { nullptr };
};

// Raw input not yet read: keyboard events go to the focus at the time
// they are read, mouse events to the window found under the point.
struct InputEvent {
    MSG message {}; // message (as posted by the device), wParam, lParam, time, pt
    HWND target { nullptr }; // mouse events: the window under the point or the capture
    UINT key { 0 };          // key events: the key itself, left or right for the modifiers
};

// The message of the window system's own timers (the caret's blinking),
// which programs do not see as WM_TIMER.
constexpr UINT systemTimerMessage = 0x0118;

struct Timer {
    HWND window { nullptr }; // null: a timer of the thread
    UINT_PTR id { 0 };
    DWORD interval { 0 };
    std::chrono::steady_clock::time_point due;
    TIMERPROC procedure { nullptr };
    UINT message { WM_TIMER };
};

struct Caret {
    HWND owner { nullptr };
    HBITMAP bitmap { nullptr };
    int width { 0 };
    int height { 0 };
    POINT position {};
    int hideCount { 0 };
    bool shown { false }; // its pixels are inverted on the window's surface now
};

// What a thread's input has come to: the windows that keyboard and mouse
// input reach, the caret, the keys as the thread has read them, and what
// earlier input leaves for the next (a double click, a menu key).
struct InputState {
    HWND active { nullptr };
    HWND focus { nullptr };
    HWND capture { nullptr };
    Caret caret;
    bool caretHiddenForPaint { false };
    std::array<BYTE, 256> keys {};
    // The last button press, for double clicks.
    UINT lastDownMessage { 0 };
    HWND lastDownWindow { nullptr };
    DWORD lastDownTime { 0 };
    POINT lastDownPoint {};
    bool lastWasDoubleClick { false };
    // Alt (or F10) went down and nothing else since: its release opens the menu bar.
    bool menuKeyAlone { false };
};

// The messages sent to a thread, first come first. Other threads add to
// it, with the window system's lock or without; the thread itself takes
// from it without the lock, so that a message crosses from its sender
// without the lock changing hands.
class SentQueue {
public:
    SentQueue() = default;
    SentQueue(const SentQueue&) = delete;
    SentQueue& operator=(const SentQueue&) = delete;
    ~SentQueue()
    {
        while (pop()) { }
    }

    // Whether nothing waits; exact for the owning thread.
    bool empty() const { return !m_first && !m_arrived.load(std::memory_order_acquire); }
    // How many queued ones nobody waits for (SendNotifyMessageA), which
    // are bounded as posted messages are; a sender waits for its own.
    std::uint32_t unanswered() const { return m_unanswered.load(std::memory_order_relaxed); }
    // Any thread. Sequentially consistent (ThreadQueue::alive).
    void push(std::shared_ptr<SentItem> item)
    {
        SentItem* added = item.get();
        added->self = std::move(item);
        if (!added->sender)
            m_unanswered.fetch_add(1, std::memory_order_relaxed);
        SentItem* newest = m_arrived.load(std::memory_order_relaxed);
        do {
            added->next = newest;
        } while (!m_arrived.compare_exchange_weak(newest, added, std::memory_order_seq_cst, std::memory_order_relaxed));
    }
    // The owning thread only; null when nothing waits. Sequentially consistent.
    std::shared_ptr<SentItem> pop()
    {
        if (!m_first) {
            // Only read while nothing arrived: a sender that finds the
            // line shared reads it without taking it from the owner.
            if (!m_arrived.load(std::memory_order_seq_cst))
                return nullptr;
            // The arrivals come newest first: turned round, they are the
            // queue, oldest first.
            for (SentItem* item = m_arrived.exchange(nullptr, std::memory_order_seq_cst); item;) {
                SentItem* older = item->next;
                item->next = m_first;
                m_first = item;
                item = older;
            }
            if (!m_first)
                return nullptr;
        }
        SentItem* item = m_first;
        m_first = item->next;
        item->next = nullptr;
        if (!item->sender)
            m_unanswered.fetch_sub(1, std::memory_order_relaxed);
        return std::move(item->self);
    }

private:
    std::atomic<SentItem*> m_arrived { nullptr }; // added since the owner last looked, newest first
    SentItem* m_first { nullptr };                 // taken over by the owner, oldest first
    std::atomic<std::uint32_t> m_unanswered { 0 };
};

// A window of another thread that a thread sent a message to, noted so
// that the next messages to it reach that thread's queue without the
// window system's lock, whose cache line would otherwise cross between
// the two processors twice for every message (SendMessageA). It holds
// while no procedure changed and no window went since it was noted
// (System::procedureChanges): its window is then still there, with the
// same procedure and thread.
struct SendTarget {
    HWND window { nullptr };
    std::shared_ptr<ThreadQueue> queue;
    WNDPROC procedure { nullptr };
    std::uint64_t procedureChanges { 0 };
};

// A thread's message queue: messages sent to it and posted to it, raw
// input not yet read, timers, the quit request; and the thread's input
// state beside it.
struct alignas(64) ThreadQueue {
    // What a thread that sends a message here reads and writes. The
    // thread leaves it alone while it answers a stream of messages: a
    // field that it changed there would cross to the sender's processor
    // and back with every message.
    Wake wake;
    SentQueue incoming;
    // Cleared, lock held, when the thread ends; sequentially consistent
    // against a sender that queues without the lock.
    std::atomic<bool> alive { true };
    // On lines of its own, the sender's and the receiver's.
    Mailbox mailbox;

    // The rest is the thread's own, or changed by others only now and then.
    // Bumped when anything arrives, as when a procedure marks a window of
    // the thread for painting; WaitMessage waits for a change since the
    // last look at the queue.
    std::uint64_t arrivals { 0 };
    std::uint64_t seenArrivals { 0 };
    DWORD threadId { 0 };
    std::deque<MSG> posted;
    std::deque<InputEvent> rawInput;
    std::vector<Timer> timers;
    bool quit { false };
    int quitCode { 0 };
    // Something arrived: the thread looks at its queue again.
    void arrive()
    {
        ++arrivals;
        wake.notify();
    }
    // A window of the thread was marked for painting.
    void paintMarked()
    {
        paintMayBeDue = true;
        arrive();
    }
    int painting { 0 }; // BeginPaint calls without their EndPaint yet
    DWORD messageTime { 0 };
    POINT messagePos {};
    // Inter-thread sends being answered, each kept alive by the call that
    // answers it: a shared count taken here would cross to the sender's
    // processor and back with every message.
    std::vector<SentItem*> handling;
    InputState input;
    // As many as the controls a worker reports to; dropped when the thread
    // ends, so that two threads that sent to each other do not keep each
    // other's queues.
    std::array<SendTarget, 4> sendTargets;
    std::size_t nextSendTarget { 0 }; // the entry a new window takes
    // The thread carries out its mailbox's message: kept here, not in the
    // mailbox, whose line the sender would otherwise fetch once more.
    bool mailboxTaken { false };
    // The mailboxes this thread wrote a message into and has not read the
    // answer from yet (more than one for a send made while another
    // waits): such a mailbox, answered, is not yet kept.
    std::vector<const Mailbox*> mailboxesAwaited;
    // Sends to noted targets in progress (more than one for a send made
    // while another waits), and the targets dropped from sendTargets
    // meanwhile, whose queues those sends may still read.
    int sendsToNotedTargets { 0 };
    std::vector<std::shared_ptr<ThreadQueue>> droppedWhileSending;
    // A window of the thread may wait for its paint: set (lock held)
    // whenever a window is marked for painting or may have come into view,
    // and cleared when a look through every window finds none, so that
    // fetching a message walks the windows only when a paint may be due.
    bool paintMayBeDue { true };
};

struct WindowEntry {
    std::shared_ptr<Window> window;
};

struct System {
    System();

    core::Mutex lock { core::LockRank::WindowSystem };
    // Counted (procedureChanged) whenever a window's procedure changes or a
    // window goes: a message queued before and taken after such a change
    // looks its procedure up again. Read by every receiver, so on a line of
    // its own, away from the lock's.
    struct alignas(64) {
        std::atomic<std::uint64_t> count { 0 };
    } procedureChanges;
    HandleTable<WindowEntry> windows GUARDED_BY(lock) { HandleKind::Window };
    std::vector<std::shared_ptr<WindowClass>> classes GUARDED_BY(lock); // the application's first, then the system's
    std::vector<std::shared_ptr<ThreadQueue>> queues GUARDED_BY(lock);
    std::condition_variable_any queueEnded; // a thread's queue left `queues`
    std::shared_ptr<Window> desktop GUARDED_BY(lock);
    HWND foreground GUARDED_BY(lock) { nullptr };
    std::array<BYTE, 256> asyncKeys GUARDED_BY(lock) {};
    POINT cursor GUARDED_BY(lock) {};
    ATOM nextAtom GUARDED_BY(lock) { 0xC000 };
    std::vector<std::pair<std::string, UINT>> registeredMessages GUARDED_BY(lock);
    std::vector<const void*> procedureTokens GUARDED_BY(lock);
    unsigned beeps GUARDED_BY(lock) { 0 };
    UINT caretBlinkTime GUARDED_BY(lock) { 530 }; // INFINITE: the caret does not blink
};

System& system();

// ---- Lookups (lock held) ----------------------------------------------
Window* findWindow(HWND handle) REQUIRES(system().lock); // live windows only, the desktop included
std::shared_ptr<Window> sharedWindow(HWND handle) REQUIRES(system().lock);
inline bool isDesktop(const Window* window) { return window && !window->queue; }
ThreadQueue& currentQueue() REQUIRES(system().lock); // created on first use
// The same, for the fields the thread itself uses without the lock.
ThreadQueue& ownThreadQueue() EXCLUDES(system().lock);
// The calling thread's queue without the lock, or null when it has none yet.
const std::shared_ptr<ThreadQueue>& threadQueueIfMade() EXCLUDES(system().lock);
std::shared_ptr<ThreadQueue> currentQueuePointer() REQUIRES(system().lock);
ThreadQueue* queueOfThread(DWORD threadId) REQUIRES(system().lock);
// A window's procedure changed or a window went (System::procedureChanges).
void procedureChanged() REQUIRES(system().lock);
bool ownedByCurrentThread(const Window& window) REQUIRES(system().lock);
std::shared_ptr<WindowClass> findClass(LPCSTR nameOrAtom) REQUIRES(system().lock);

// ---- Reaching a live window --------------------------------------------
// What a call takes for its window, beyond the handle of a live one.
enum class Reach {
    Any,           // any live window, the desktop included
    NullIsDesktop, // as Any, and a null handle names the desktop
    NotDesktop,    // the desktop is no window here
    DesktopDenied, // the desktop refused with ERROR_ACCESS_DENIED
    OwnThread,     // another thread's window refused with ERROR_ACCESS_DENIED
    NotDestroying, // a window being destroyed is no window here
};
// Lock held. The live window a call names, or null with the thread's last
// error saying why (ERROR_INVALID_WINDOW_HANDLE when there is none).
Window* windowOrError(HWND handle, Reach reach = Reach::Any) REQUIRES(system().lock);
// No lock held. Whether the handle names a live window, with the error set
// when not; for calls that go on without the lock.
bool checkWindow(HWND handle) EXCLUDES(system().lock);

// The system lock, held for as long as this lives, and the live window a
// call names: false (with the error set) when there is none.
class SCOPED_CAPABILITY LockedWindow {
public:
    explicit LockedWindow(HWND handle, Reach reach = Reach::Any) ACQUIRE(system().lock);
    ~LockedWindow() RELEASE() = default;
    LockedWindow(const LockedWindow&) = delete;
    LockedWindow& operator=(const LockedWindow&) = delete;
    operator Window*() const { return m_window; }
    Window* get() const { return m_window; }
    Window* operator->() const { return m_window; }
    Window& operator*() const { return *m_window; }

private:
    core::LockGuard m_lock;
    Window* m_window;
};

// ---- Tree and geometry (lock held) ------------------------------------
bool isChildWindow(const Window& window) REQUIRES(system().lock); // WS_CHILD and a real parent
Window* topLevelOf(Window* window) REQUIRES(system().lock); // the window itself for top-level windows
bool isDescendant(const Window* ancestor, const Window* window) REQUIRES(system().lock);
bool visibleOnScreen(const Window* window) REQUIRES(system().lock); // WS_VISIBLE up to the desktop
POINT clientOrigin(const Window* window) REQUIRES(system().lock); // screen position of the client area's corner
RECT screenRect(const Window* window) REQUIRES(system().lock);
RECT screenClient(const Window* window) REQUIRES(system().lock);
void unlink(Window* window) REQUIRES(system().lock);
void linkChild(Window* parent, Window* child, HWND insertAfter) REQUIRES(system().lock);

// ---- Procedures --------------------------------------------------------
// The 32-bit value of a procedure for GetWindowLongA and friends. Where a
// code address does not fit in 32 bits, it is given out as a token that
// the Set calls and CallWindowProcA take back.
LONG procedureToLong(const void* procedure) REQUIRES(system().lock);
const void* procedureFromLong(LONG value) REQUIRES(system().lock);

// ---- Geometry ----------------------------------------------------------
// SetWindowPos on the calling thread, which owns the window; no lock held.
BOOL setWindowPosition(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) EXCLUDES(system().lock);
// WM_GETMINMAXINFO, asked with the screen's tracking limits, and a size
// kept within the limits the window answers; no lock held.
SIZE trackingSize(HWND window, SIZE size) EXCLUDES(system().lock);
// The window that a click at a screen point reaches, looking through the
// windows in `passed`; lock held.
HWND windowUnderPoint(POINT screenPoint, std::span<const HWND> passed = {}) REQUIRES(system().lock);

// ---- Messages (no lock held) ------------------------------------------
// Delivers a message to a window of the calling thread; 0 when it is gone.
LRESULT deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) EXCLUDES(system().lock);
// When the window belongs to another thread, carries `call` out there and
// returns its result; nothing when the window is the calling thread's or
// no window at all, so that the caller goes on itself.
std::optional<LRESULT> forwardToOwner(HWND window, const std::function<LRESULT()>& call) EXCLUDES(system().lock);
// Serves the messages sent to the calling thread; false when there were none.
bool serveSentMessages() EXCLUDES(system().lock);
// The thread's end for the messages sent to it: every one queued is
// answered with 0, and any sent later is not queued.
void endSentMessages(ThreadQueue& queue) REQUIRES(system().lock);
// The next message for a modal loop of the layer (a dialog box, a message
// box): as GetMessageA, with WM_ENTERIDLE sent to `idleOwner` (when not
// null) whenever the queue runs dry.
bool nextModalMessage(MSG& message, HWND dialog, HWND idleOwner, WPARAM idleSource) EXCLUDES(system().lock);
// The calling thread's idle handler (set by the host for tests): run
// whenever the thread is about to wait for a message.
void setIdleHandler(std::function<void()> handler);
void runIdleHandler() EXCLUDES(system().lock);

// ---- Surfaces (lock held) ---------------------------------------------
// Gives a top-level window (or the desktop) a surface of its window
// rectangle's size, keeping what overlaps of the old one; a child keeps none.
void fitSurface(Window* window) REQUIRES(system().lock);

// ---- Painting (lock held) ---------------------------------------------
void invalidate(Window* window, const RECT* clientArea, bool erase, bool children) REQUIRES(system().lock);
void validate(Window* window, const RECT* clientArea) REQUIRES(system().lock);
// Marks the frame for painting, and with `children` the frames of the
// children that the client area's invalidation reaches.
void invalidateFrame(Window* window, bool children) REQUIRES(system().lock);
// The next window of the thread to paint (passing the filter); null when
// none is due.
Window* windowToPaint(ThreadQueue& queue, HWND filter) REQUIRES(system().lock);
// A window's visibility or place in the tree changed: a window that kept
// its marks for painting while out of view may be due.
void paintsMayBeDue() REQUIRES(system().lock);

// ---- Caret (no lock held, on the caret's thread) ------------------------
// Takes the thread's caret off the screen while `window` (its owner or an
// ancestor of it) paints; true when it was shown and is to come back.
bool hideCaretForPaint(HWND window) EXCLUDES(system().lock);
void restoreCaretAfterPaint() EXCLUDES(system().lock);

// ---- Input (no lock held) ---------------------------------------------
// Takes the next raw input event of the calling thread that passes the
// filter and turns it into the message that a window receives.
bool takeInput(MSG& message, HWND filter, UINT filterMin, UINT filterMax, bool remove) EXCLUDES(system().lock);
// Whether a message for the window passes a GetMessage filter; lock held.
bool filterAccepts(HWND window, UINT message, HWND filter, UINT filterMin, UINT filterMax) REQUIRES(system().lock);

// ---- Focus and activation (no lock held, on the window's thread) ------
// Makes a top-level window of the calling thread the active one (null:
// none), with the platform's messages; `how` is WA_ACTIVE or WA_CLICKACTIVE.
void activateWindow(HWND window, WORD how, bool takeForeground) EXCLUDES(system().lock);
// The window is going away or being hidden or minimised: when it is the
// active one, activation moves to its owner or another top-level window.
void activateOtherThan(HWND window) EXCLUDES(system().lock);
// Sets the focus to null when it is in the window or one of its children.
void dropFocusWithin(HWND window) EXCLUDES(system().lock);

// Flags that the layer adds to a WINDOWPOS for WM_WINDOWPOSCHANGED: the
// client area kept its size, or its place.
constexpr UINT swpNoClientSize = 0x0800;
constexpr UINT swpNoClientMove = 0x1000;

// ---- Destruction hooks (lock held) ------------------------------------
void forgetWindowInQueues(HWND window) REQUIRES(system().lock); // focus, activation, capture, caret, pending messages
void destroyThreadWindows() EXCLUDES(system().lock); // at thread exit; no lock held
// Waits, without the lock, until no thread but the caller holds a queue:
// every other thread that used the window system has ended. False when the
// deadline passes first.
bool awaitOtherThreadsEnded(std::chrono::steady_clock::time_point deadline) EXCLUDES(system().lock);

// ---- Small helpers -----------------------------------------------------
std::string upperCase(std::string_view text);
inline int mulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = (denominator < 0 ? -denominator : denominator) / 2;
    const long long rounded = (product < 0) == (denominator < 0) ? product + half : product - half;
    return static_cast<int>(rounded / denominator);
}
inline int width(const RECT& r) { return r.right - r.left; }
inline int height(const RECT& r) { return r.bottom - r.top; }
inline bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT offsetBy(RECT r, int dx, int dy) { return { r.left + dx, r.top + dy, r.right + dx, r.bottom + dy }; }
inline RECT unite(const RECT& a, const RECT& b)
{
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    return { std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom) };
}
inline RECT intersect(const RECT& a, const RECT& b)
{
    RECT r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom) };
    return isEmpty(r) ? RECT {} : r;
}
inline bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
inline HWND toHwnd(std::uint32_t value) { return winapi::toHandle<HWND>(value); }

}
