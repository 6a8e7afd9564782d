// Message queues: posting, sending within a thread and across threads,
// fetching in the platform's order (sent messages, posted messages, the
// quit message, input, paints), dispatching, and the waits in between.
//
// A message sent to another thread's window is queued to that thread and
// carried out there when it next looks at its queue; the sender waits on
// its own queue and meanwhile answers messages sent to it, so two threads
// that send to each other never wait for each other for good.
#include "core/Faults.h"
#include "user/State.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <type_traits>
#include <utility>

namespace winapi::user {
namespace {

// The platform's default limit of posted messages in one queue.
constexpr std::size_t maxPosted = 10000;

// Shared, so that running it copies no closure: it runs each time the
// thread is about to wait.
thread_local std::shared_ptr<const std::function<void()>> idleHandler;

// The procedure a message for the window goes to; null when the window is gone.
WNDPROC procedureOf(HWND window) REQUIRES(system().lock)
{
    const Window* w = findWindow(window);
    return w ? w->procedure : nullptr;
}

// Whether a message sent from another thread waits in the queue's list or
// its mailbox.
bool sentPending(const ThreadQueue& queue)
{
    return !queue.incoming.empty()
        || (!queue.mailboxTaken && queue.mailbox.state.load(std::memory_order_acquire) == Mailbox::Queued);
}

// What every wait of a thread looks at besides its wake-up calls: a message
// sent to it, which its sender announces with wakeIfAsleep.
Wake::Condition sentWaiting(const ThreadQueue& queue)
{
    return { [](const void* context) { return sentPending(*static_cast<const ThreadQueue*>(context)); }, &queue };
}

// Gives the sender (if any waits) its answer; one that looks sees it in
// the item or the mailbox.
void giveAnswer(SentItem& item, LRESULT result)
{
    item.result = result;
    if (Mailbox* box = item.box) {
        // Replied: the mailbox stays taken, and with it its sender.
        item.done.store(true, std::memory_order_relaxed);
        box->state.store(Mailbox::Replied, std::memory_order_seq_cst);
    } else {
        item.done.store(true, std::memory_order_seq_cst);
    }
    if (item.sender)
        item.sender->wake.wakeIfAsleep();
}

// Gives the sender of the thread's mailbox's message its answer, or lets
// the message go after a reply: the mailbox is then the sender's to read
// and free. True when the sender, whose next message this thread may wait
// for, last waited on this thread's processor. The mailbox keeps its
// sender's queue meanwhile: only this thread frees it, and not before it
// looks at it again (Mailbox::LetGo).
bool answerBoxed(ThreadQueue& me, LRESULT result)
{
    Mailbox& box = me.mailbox;
    me.mailboxTaken = false;
    ThreadQueue& sender = *box.item.sender;
    if (!box.item.done.load(std::memory_order_relaxed)) {
        box.item.result = result;
        box.state.store(Mailbox::Answered, std::memory_order_seq_cst);
        sender.wake.wakeIfAsleep();
        return core::lookFor(sender.wake) == core::Look::None;
    }
    // Replied: freed here if its sender has read the answer meanwhile,
    // and so looked at before.
    const bool behind = core::lookFor(sender.wake) == core::Look::None;
    std::uint32_t state = Mailbox::Replied;
    if (!box.state.compare_exchange_strong(state, Mailbox::Answered, std::memory_order_acq_rel))
        box.state.store(Mailbox::Free, std::memory_order_release);
    return behind;
}

// A message sent to this thread, taken from its queue and marked as being
// answered, with the procedure it goes to. Without the lock, unless a
// procedure changed or a window went since it was queued: a message then
// crosses from its sender without the lock changing hands. One let go
// unanswered (its procedure ended by an exception) is answered with 0, so
// that its sender does not wait for good.
class TakenSent {
public:
    TakenSent(ThreadQueue& me, std::shared_ptr<SentItem> taken)
        : m_owner(&me)
        , m_queued(std::move(taken))
        , m_item(m_queued.get())
        , m_procedure(procedureFor(*m_item))
    {
        me.handling.push_back(m_item);
    }
    // The mailbox's message.
    explicit TakenSent(ThreadQueue& me)
        : m_owner(&me)
        , m_item(&me.mailbox.item)
        , m_procedure(procedureFor(*m_item))
    {
        me.mailboxTaken = true;
        me.handling.push_back(m_item);
    }
    TakenSent(TakenSent&& other) noexcept
        : m_owner(other.m_owner)
        , m_queued(std::move(other.m_queued))
        , m_item(std::exchange(other.m_item, nullptr))
        , m_procedure(other.m_procedure)
    {
    }
    TakenSent& operator=(TakenSent&&) = delete;
    ~TakenSent()
    {
        if (m_item)
            finish(0);
    }

    LRESULT carryOut() const
    {
        SentItem& item = *m_item;
        return item.task ? item.task()
            : m_procedure ? CallWindowProcA(m_procedure, item.window, item.message, item.wParam, item.lParam)
                          : 0;
    }
    // Answers it, unless it was replied to already. True when the sender,
    // whose next message this thread may wait for, last waited on this
    // thread's processor.
    bool finish(LRESULT result)
    {
        SentItem& item = *std::exchange(m_item, nullptr);
        auto& handling = m_owner->handling;
        handling.erase(std::find(handling.begin(), handling.end(), &item));
        if (item.box)
            return answerBoxed(*m_owner, result);
        // Answered already through ReplyMessage.
        if (item.done.load(std::memory_order_relaxed))
            return false;
        // Through a plain pointer: the item is kept, and with it the
        // sender's queue. Copying the pointer would pull its shared count
        // over from the sender's processor on every answer.
        const ThreadQueue* sender = item.sender.get();
        // The answer first: the sender's queue is on the sender's
        // processor, and reading it before would make the answer wait
        // for it.
        giveAnswer(item, result);
        return sender && core::lookFor(sender->wake) == core::Look::None;
    }

private:
    static WNDPROC procedureFor(const SentItem& item) EXCLUDES(system().lock)
    {
        if (item.task)
            return nullptr;
        if (item.procedureChanges == system().procedureChanges.count.load(std::memory_order_acquire))
            return item.procedure;
        core::LockGuard guard(system().lock);
        return procedureOf(item.window);
    }

    ThreadQueue* m_owner;
    std::shared_ptr<SentItem> m_queued;
    SentItem* m_item; // null once finished
    WNDPROC m_procedure;
};

std::optional<TakenSent> takeSent(ThreadQueue& me) EXCLUDES(system().lock)
{
    // The mailbox is looked at first, and taken last: a message in the
    // list that its sender sent before is seen once the mailbox's is.
    const std::uint32_t state = me.mailbox.state.load(std::memory_order_seq_cst);
    const bool boxed = !me.mailboxTaken && state == Mailbox::Queued;
    // Let go by its last sender, whose answer this thread has given in full.
    if (state == Mailbox::LetGo)
        me.mailbox.state.store(Mailbox::Free, std::memory_order_release);
    if (std::shared_ptr<SentItem> item = me.incoming.pop())
        return std::optional<TakenSent>(std::in_place, me, std::move(item));
    // A sender takes its message back only from a thread that ended, and
    // so cannot take it from under this one.
    if (!boxed)
        return std::nullopt;
    return std::optional<TakenSent>(std::in_place, me);
}

// Queues an item to a thread. A message notes its window's procedure now,
// for the receiver to call unless a procedure changes before it is taken.
void enqueueSent(ThreadQueue& target, std::shared_ptr<SentItem> item) REQUIRES(system().lock)
{
    if (!item->task) {
        item->procedure = procedureOf(item->window);
        item->procedureChanges = system().procedureChanges.count.load(std::memory_order_relaxed);
    }
    target.incoming.push(std::move(item));
}

// Carries out a message taken with takeSent and gives the sender its answer.
// True when the sender, whose next message this thread may wait for, last
// waited on this thread's processor.
bool answerSent(TakenSent& taken)
{
    return taken.finish(taken.carryOut());
}

// A sent message queued to its target, whose sender is about to wait.
struct Queued {
    // Kept until the answer is read: by the sender's own hold where it
    // looked the window up, or else by its send targets (SendsToNotedTargets).
    // A hold taken for each message would cost the sender a locked
    // instruction before the message and another after it.
    ThreadQueue* target;
    ThreadQueue* me; // the sender's own, kept by its thread
    std::uint32_t token; // the sender's wake-up calls when it was queued
    bool look;           // something may have come before that
};

// Queues the item to the target thread; nothing when that thread has ended.
std::optional<Queued> queueSent(const std::shared_ptr<ThreadQueue>& target, const std::shared_ptr<SentItem>& item)
    REQUIRES(system().lock)
{
    if (!target->alive)
        return std::nullopt;
    std::shared_ptr<ThreadQueue> me = currentQueuePointer();
    item->sender = me;
    // Before the item is queued: the target may answer it at once, without
    // the lock, and its wake-up call must count after the token.
    const std::uint32_t token = me->wake.token();
    const bool look = sentPending(*me);
    enqueueSent(*target, item);
    ++target->arrivals;
    return Queued { target.get(), me.get(), token, look };
}

// Whether the answer a sender waits for came: in its item, or in the
// mailbox it wrote to.
struct ItemAnswered {
    const SentItem* item;
    bool operator()() const { return item->done.load(std::memory_order_acquire); }
};
struct BoxAnswered {
    const Mailbox* box;
    bool operator()() const
    {
        const std::uint32_t state = box->state.load(std::memory_order_acquire);
        return state == Mailbox::Answered || state == Mailbox::Replied;
    }
};

// Wakes the target of a queued message and waits for its answer, serving
// this thread's own sent messages meanwhile. False on timeout (an item is
// then abandoned: it still runs, but nobody waits for it). Every event it
// waits for (the answer, a message sent to it, the end of a target whose
// item it waits for) calls its wake-up, and all of them are looked at
// without the lock. A mailbox's message is answered even by its
// receiver's end, so its sender waits for that answer.
template<typename Answered>
bool awaitAnswer(Queued& queued, Answered answered, DWORD timeout)
{
    constexpr bool boxed = std::is_same_v<Answered, BoxAnswered>;
    // Called without the lock, as answerSent calls us; a target that looks
    // sees the message itself.
    queued.target->wake.wakeIfAsleep();
    ThreadQueue& me = *queued.me;
    // The answer, or a message sent to this thread meanwhile. While the
    // thread looks, it reads where the answer comes, which it reads for
    // the answer anyway, and its own queue, which the target does not
    // write for the answer.
    struct Awaited {
        Answered answered;
        const ThreadQueue* me;
    } awaited { answered, &me };
    const Wake::Condition condition { [](const void* context) {
                                         const auto& a = *static_cast<const Awaited*>(context);
                                         return a.answered() || sentPending(*a.me);
                                     },
        &awaited };
    core::Look look = core::lookFor(queued.target->wake);
    // A send without a timeout reads no clock.
    const auto deadline = timeout == INFINITE ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeout);
    for (;;) {
        if (!queued.look) {
            if (timeout == INFINITE)
                me.wake.wait(queued.token, look, condition);
            else if (!me.wake.waitUntil(queued.token, deadline, look, condition) && !answered())
                return false;
            look = core::Look::Usual;
        }
        if (answered())
            return true;
        // Every event waited for calls the wake-up after it happens, so
        // none is missed between this token and the next wait.
        queued.token = me.wake.token();
        if (answered() || (!boxed && !queued.target->alive.load(std::memory_order_acquire)))
            return true;
        std::optional<TakenSent> incoming = takeSent(me);
        queued.look = incoming.has_value();
        if (incoming)
            answerSent(*incoming);
    }
}

std::shared_ptr<SentItem> sentItem(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto item = std::make_shared<SentItem>();
    item->window = window;
    item->message = message;
    item->wParam = wParam;
    item->lParam = lParam;
    return item;
}

// The thread's send target for the window; null when it has none.
SendTarget* sendTargetOf(ThreadQueue& me, HWND window)
{
    auto& targets = me.sendTargets;
    const auto found = std::find_if(
        targets.begin(), targets.end(), [window](const SendTarget& target) { return target.window == window; });
    return found == targets.end() ? nullptr : &*found;
}

bool awaitsAnswerIn(const ThreadQueue& me, const Mailbox& box)
{
    const auto& awaited = me.mailboxesAwaited;
    return std::find(awaited.begin(), awaited.end(), &box) != awaited.end();
}

// Frees the mailbox of a thread that this one keeps, once it no longer
// notes any of that thread's windows and waits for no answer there: the
// next message to that thread may be years away, or come from another.
void letMailboxGo(ThreadQueue& me, ThreadQueue& target)
{
    const bool noted = std::any_of(me.sendTargets.begin(), me.sendTargets.end(),
        [&](const SendTarget& t) { return t.queue.get() == &target; });
    if (!noted && !awaitsAnswerIn(me, target.mailbox))
        target.mailbox.release(&me);
}

void noteTarget(HWND window, const std::shared_ptr<ThreadQueue>& queue, const SentItem& item)
{
    ThreadQueue& me = ownThreadQueue();
    SendTarget* target = sendTargetOf(me, window);
    if (!target) {
        target = &me.sendTargets[me.nextSendTarget];
        me.nextSendTarget = (me.nextSendTarget + 1) % me.sendTargets.size();
    }
    std::shared_ptr<ThreadQueue> dropped
        = std::exchange(*target, SendTarget { window, queue, item.procedure, item.procedureChanges }).queue;
    if (dropped && dropped != queue) {
        letMailboxGo(me, *dropped);
        // A send to it that waits while this one is made still reads its queue.
        if (me.sendsToNotedTargets > 0)
            me.droppedWhileSending.push_back(std::move(dropped));
    }
}

// A send to a noted target in progress on the thread: the target's queue
// is kept by the send targets, or once dropped from them while the send
// waits, until no such send is left.
class SendsToNotedTargets {
public:
    explicit SendsToNotedTargets(ThreadQueue& me)
        : m_me(me)
    {
        ++m_me.sendsToNotedTargets;
    }
    ~SendsToNotedTargets()
    {
        if (--m_me.sendsToNotedTargets == 0)
            m_me.droppedWhileSending.clear();
    }
    SendsToNotedTargets(const SendsToNotedTargets&) = delete;
    SendsToNotedTargets& operator=(const SendsToNotedTargets&) = delete;

private:
    ThreadQueue& m_me;
};

// The message written into the target's mailbox, when it is free, and its
// answer; nothing when another message holds it.
std::optional<LRESULT> sendThroughMailbox(Queued& queued, const std::shared_ptr<ThreadQueue>& me,
    const SendTarget& to, UINT message, WPARAM wParam, LPARAM lParam)
{
    Mailbox& box = queued.target->mailbox;
    // Kept from this sender's last message, it is filled in as it is.
    const bool kept = box.state.load(std::memory_order_acquire) == Mailbox::Answered
        && box.keeper.load(std::memory_order_relaxed) == me.get() && !awaitsAnswerIn(*me, box);
    if (!kept) {
        std::uint32_t free = Mailbox::Free;
        if (!box.state.compare_exchange_strong(free, Mailbox::Filling, std::memory_order_acquire))
            return std::nullopt;
        box.keeper.store(me.get(), std::memory_order_relaxed);
    }
    SentItem& item = box.item;
    item.window = to.window;
    item.message = message;
    item.wParam = wParam;
    item.lParam = lParam;
    item.procedure = to.procedure;
    item.procedureChanges = to.procedureChanges;
    item.result = 0;
    item.done.store(false, std::memory_order_relaxed);
    if (item.sender != me)
        item.sender = me;
    // As with a queued item: either the target's end sees the message and
    // answers it, or the sender sees the end and takes it back.
    box.state.store(Mailbox::Queued, std::memory_order_seq_cst);
    std::uint32_t queuedState = Mailbox::Queued;
    if (!queued.target->alive.load()
        && box.state.compare_exchange_strong(queuedState, Mailbox::Free, std::memory_order_relaxed))
        return LRESULT { 0 };
    LRESULT result;
    {
        struct Awaiting {
            std::vector<const Mailbox*>& awaited;
            Awaiting(std::vector<const Mailbox*>& a, const Mailbox& box)
                : awaited(a)
            {
                awaited.push_back(&box);
            }
            ~Awaiting() { awaited.pop_back(); }
        } awaiting { me->mailboxesAwaited, box };
        awaitAnswer(queued, BoxAnswered { &box }, INFINITE);
        result = item.result;
    }
    // Kept as it is for the next message, unless the receiver, which
    // replied, still carries it out: it frees it then. A send made while
    // this one waited may have dropped the thread from the send targets.
    std::uint32_t replied = Mailbox::Replied;
    if (box.state.load(std::memory_order_relaxed) == Mailbox::Replied)
        box.state.compare_exchange_strong(replied, Mailbox::Collected, std::memory_order_acq_rel);
    else if (to.queue.get() != queued.target)
        letMailboxGo(*me, *queued.target);
    return result;
}

// SendMessageA to a window noted in the thread's send targets, without the
// lock; nothing when the window is not noted there or something changed.
std::optional<LRESULT> sendToNotedTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A thread that has no queue yet has sent nothing to another.
    const std::shared_ptr<ThreadQueue>& me = threadQueueIfMade();
    if (!me)
        return std::nullopt;
    const SendTarget* found = sendTargetOf(*me, window);
    if (!found || found->procedureChanges != system().procedureChanges.count.load(std::memory_order_acquire))
        return std::nullopt;
    const SendsToNotedTargets sending(*me);
    // The token comes before the message goes: the target may answer at once.
    Queued queued { found->queue.get(), me.get(), me->wake.token(), sentPending(*me) };
    if (std::optional<LRESULT> answer = sendThroughMailbox(queued, me, *found, message, wParam, lParam))
        return answer;
    // The mailbox holds another message: this one goes in the list.
    std::shared_ptr<SentItem> item = sentItem(window, message, wParam, lParam);
    item->sender = me;
    item->procedure = found->procedure;
    item->procedureChanges = found->procedureChanges;
    queued.target->incoming.push(item);
    // The thread's end takes what was queued before it; what comes after
    // is never answered. The push and this look are both sequentially
    // consistent, as are that end's own two steps, so one of the two
    // threads sees the other. (Looked at only after the push, so that the
    // sender takes the target's cache line once.)
    if (!queued.target->alive.load())
        return LRESULT { 0 };
    awaitAnswer(queued, ItemAnswered { item.get() }, INFINITE);
    return item->result;
}

bool sendAcross(const std::shared_ptr<ThreadQueue>& target, const std::shared_ptr<SentItem>& item, DWORD timeout)
{
    std::optional<Queued> queued;
    {
        core::LockGuard guard(system().lock);
        queued = queueSent(target, item);
    }
    return !queued || awaitAnswer(*queued, ItemAnswered { item.get() }, timeout);
}

std::shared_ptr<ThreadQueue> foreignQueue(const Window* w) REQUIRES(system().lock)
{
    if (!w || ownedByCurrentThread(*w))
        return nullptr;
    return w->queue;
}

BOOL post(ThreadQueue& queue, HWND window, UINT message, WPARAM wParam, LPARAM lParam) REQUIRES(system().lock)
{
    if (queue.posted.size() >= maxPosted) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    queue.posted.push_back(MSG { window, message, wParam, lParam, GetTickCount(), system().cursor });
    queue.arrive();
    return TRUE;
}

// The first timer that has come due and passes the filter, as WM_TIMER;
// taking it starts its next interval (missed intervals are not made up).
bool dueTimer(ThreadQueue& queue, MSG& message, HWND filter, UINT filterMin, UINT filterMax, bool remove)
    REQUIRES(system().lock)
{
    // Most threads have no timer, and the clock costs more than the look.
    if (queue.timers.empty())
        return false;
    const auto now = std::chrono::steady_clock::now();
    for (Timer& timer : queue.timers) {
        if (timer.due > now || !filterAccepts(timer.window, timer.message, filter, filterMin, filterMax))
            continue;
        message = MSG { timer.window, timer.message, timer.id, reinterpret_cast<LPARAM>(timer.procedure),
            GetTickCount(), system().cursor };
        if (remove) {
            timer.due = now + std::chrono::milliseconds(timer.interval);
            queue.messageTime = message.time;
            queue.messagePos = message.pt;
        }
        return true;
    }
    return false;
}

// Whether a thread that has just served messages sent from another thread
// should hold its paint back a moment: such messages come in bursts (a
// worker reporting line after line), and a paint after each would make
// every next message wait for it. Paints are held for at most a frame.
constexpr auto paintHoldLimit = std::chrono::milliseconds(16);

// A stream of messages sent from another thread (a worker's reports) is
// served a few at a time without taking the lock between them: after
// each, the thread looks for the next one at once. The look at the rest
// of the queue (posted messages, paints, timers) comes after every few,
// even when the next one is already there: a sender that always has it
// ready would otherwise hold the rest off.
constexpr int sentBetweenLooks = 16;

bool paintMayWait(Clock::time_point& heldSince)
{
    const auto now = Clock::now();
    if (heldSince == Clock::time_point {})
        heldSince = now;
    return now - heldSince < paintHoldLimit;
}

int fetch(MSG& message, HWND filter, UINT filterMin, UINT filterMax, UINT flags, bool wait)
{
    const bool remove = flags & PM_REMOVE;
    if (filter && filter != reinterpret_cast<HWND>(-1) && !checkWindow(filter))
        return -1;
    const bool paintWanted
        = (filterMin == 0 && filterMax == 0) || (filterMin <= WM_PAINT && WM_PAINT <= filterMax);
    Clock::time_point paintHeldSince {};
    // A message sent from another thread was answered since the last look.
    bool served = false;
    // ... and its sender, whose next message this thread waits for, waits
    // for this thread's processor.
    bool senderBehind = false;
    // Sent messages served since the last look at the whole queue.
    int servedSinceLook = 0;
    // A look for the next sent message found none: the wait sleeps at once.
    bool lookedInVain = false;
    // Sent messages are taken without the lock; each pass then looks at the
    // rest of the queue in as few holds of it as it can: the procedures of
    // the messages and other threads' calls take the lock too, and every
    // hold hands its cache line back and forth.
    ThreadQueue& queue = ownThreadQueue();
    for (;;) {
        // A peek serves every sent message before it answers, as it did.
        const bool streamMayGoOn = !wait || servedSinceLook < sentBetweenLooks;
        if (std::optional<TakenSent> taken = streamMayGoOn ? takeSent(queue) : std::nullopt) {
            senderBehind = answerSent(*taken);
            served = true;
            ++servedSinceLook;
            lookedInVain = false;
            continue;
        }
        if (wait && served && !senderBehind && streamMayGoOn) {
            const bool came = queue.wake.look(queue.wake.token(), core::Look::Usual, sentWaiting(queue));
            if (came && sentPending(queue))
                continue;
            // Something else arrived, or nothing within the look.
            lookedInVain = !came;
        }
        core::UniqueLock lock(system().lock);
        // One sent since the look above still goes first, unless a stream
        // has had its few.
        if (streamMayGoOn && sentPending(queue))
            continue;
        servedSinceLook = 0;
        queue.seenArrivals = queue.arrivals;
        for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
            if (filterAccepts(it->hwnd, it->message, filter, filterMin, filterMax)) {
                message = *it;
                if (remove) {
                    queue.posted.erase(it);
                    queue.messageTime = message.time;
                    queue.messagePos = message.pt;
                }
                return TRUE;
            }
        }
        // The quit message comes whatever the filter, once the posted
        // messages are gone.
        if (queue.quit) {
            message = MSG { nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, GetTickCount(),
                system().cursor };
            if (remove)
                queue.quit = false;
            return TRUE;
        }
        if (!queue.rawInput.empty()) {
            lock.unlock();
            if (takeInput(message, filter, filterMin, filterMax, remove))
                return TRUE;
            lock.lock();
        }
        if (paintWanted) {
            // A paint that may be due is held without looking for its
            // window: in a burst it is held after every message, unless
            // the look for the next one came just before and found none.
            if (wait && served && !lookedInVain && queue.paintMayBeDue && paintMayWait(paintHeldSince)) {
                // While the paint waits, a due timer goes first and the
                // thread counts as idle: a long burst starves neither.
                // Then it looks a short while for the next message of the
                // burst; the paint comes when none does.
                if (dueTimer(queue, message, filter, filterMin, filterMax, remove))
                    return TRUE;
                // The token comes first: a message that arrives while the
                // idle handler runs ends the look at once.
                const std::uint32_t token = queue.wake.token();
                if (sentPending(queue))
                    continue;
                lock.unlock();
                runIdleHandler();
                if (std::exchange(senderBehind, false))
                    queue.wake.waitUntil(token, paintHeldSince + paintHoldLimit, core::Look::None, sentWaiting(queue));
                else
                    queue.wake.look(token, core::Look::Usual, sentWaiting(queue));
                served = false;
                continue;
            }
            if (Window* w = windowToPaint(queue, filter)) {
                message = MSG { w->handle, WM_PAINT, 0, 0, GetTickCount(), system().cursor };
                return TRUE;
            }
        }
        if (dueTimer(queue, message, filter, filterMin, filterMax, remove))
            return TRUE;
        if (!wait)
            return FALSE;
        if (idleHandler) {
            lock.unlock();
            runIdleHandler();
            lock.lock();
        }
        served = false;
        const bool lookNow = !std::exchange(senderBehind, false) && !std::exchange(lookedInVain, false);
        const core::Look look = lookNow ? core::Look::Usual : core::Look::None;
        // Taken before the look: a sent message may arrive without the lock.
        const std::uint32_t token = queue.wake.token();
        if (queue.arrivals != queue.seenArrivals || sentPending(queue))
            continue;
        std::optional<Clock::time_point> next;
        for (const Timer& t : queue.timers)
            next = next ? std::min(*next, t.due) : t.due;
        lock.unlock();
        if (next)
            queue.wake.waitUntil(token, *next, look, sentWaiting(queue));
        else
            queue.wake.wait(token, look, sentWaiting(queue));
    }
}

}

LRESULT deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure;
    {
        core::LockGuard guard(system().lock);
        procedure = procedureOf(window);
    }
    return procedure ? CallWindowProcA(procedure, window, message, wParam, lParam) : 0;
}

std::optional<LRESULT> forwardToOwner(HWND window, const std::function<LRESULT()>& call)
{
    std::shared_ptr<ThreadQueue> target;
    {
        core::LockGuard guard(system().lock);
        target = foreignQueue(findWindow(window));
        if (!target)
            return std::nullopt;
    }
    auto item = std::make_shared<SentItem>();
    item->window = window;
    item->task = call;
    sendAcross(target, item, INFINITE);
    return item->result;
}

bool serveSentMessages()
{
    ThreadQueue& me = ownThreadQueue();
    bool served = false;
    while (std::optional<TakenSent> taken = takeSent(me)) {
        answerSent(*taken);
        served = true;
    }
    return served;
}

void endSentMessages(ThreadQueue& queue)
{
    // Sequentially consistent, as are the takes below: a sender that
    // queues without the lock and then looks at `alive` either sees the
    // end (and takes a mailbox's message back), or its message is taken
    // here.
    queue.alive = false;
    while (const std::shared_ptr<SentItem> item = queue.incoming.pop()) {
        item->done = true;
        if (item->sender)
            item->sender->wake.notify();
    }
    // The mailbox's message, if any, already holds 0 as its answer. Held
    // as its sender holds it while filling it in, so that the sender can
    // neither take it back nor free it before it is answered.
    Mailbox& box = queue.mailbox;
    std::uint32_t state = Mailbox::Queued;
    if (box.state.compare_exchange_strong(state, Mailbox::Filling, std::memory_order_seq_cst)) {
        // The sender's queue is held here: once answered, the mailbox may
        // be filled in anew by another sender.
        const std::shared_ptr<ThreadQueue> sender = box.item.sender;
        box.state.store(Mailbox::Answered, std::memory_order_seq_cst);
        sender->wake.notify();
    }
}

bool filterAccepts(HWND window, UINT message, HWND filter, UINT filterMin, UINT filterMax)
{
    if (filter == reinterpret_cast<HWND>(-1)) {
        if (window)
            return false;
    } else if (filter && window != filter) {
        const Window* ancestor = findWindow(filter);
        const Window* w = findWindow(window);
        bool below = false;
        for (; w && isChildWindow(*w); w = w->parent) {
            if (w->parent == ancestor) {
                below = true;
                break;
            }
        }
        if (!below)
            return false;
    }
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message >= filterMin && message <= filterMax;
}

void setIdleHandler(std::function<void()> handler)
{
    idleHandler = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
}

void runIdleHandler()
{
    if (idleHandler) {
        // Kept alive here, so that the handler may replace itself.
        const std::shared_ptr<const std::function<void()>> handler = idleHandler;
        (*handler)();
    }
}

bool nextModalMessage(MSG& message, HWND dialog, HWND idleOwner, WPARAM idleSource)
{
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        return message.message != WM_QUIT;
    if (idleOwner && IsWindow(idleOwner))
        SendMessageA(idleOwner, WM_ENTERIDLE, idleSource, reinterpret_cast<LPARAM>(dialog));
    return GetMessageA(&message, nullptr, 0, 0) > 0;
}

}

using namespace winapi::user;

extern "C" {

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax)
{
    if (!message) {
        SetLastError(ERROR_NOACCESS);
        return -1;
    }
    const int result = fetch(*message, window, filterMin, filterMax, PM_REMOVE, true);
    if (result < 0)
        return -1;
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!message) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    return fetch(*message, window, filterMin, filterMax, removeFlags, false) > 0 ? TRUE : FALSE;
}

BOOL WINAPI WaitMessage(void)
{
    for (;;) {
        // A sent message may arrive without the lock, and so uncounted.
        const bool served = serveSentMessages();
        {
            core::LockGuard guard(system().lock);
            ThreadQueue& queue = currentQueue();
            // One that came since the look above is served before the
            // wait returns for its arrival.
            if (!served && sentPending(queue))
                continue;
            if (served || queue.arrivals != queue.seenArrivals) {
                queue.seenArrivals = queue.arrivals;
                return TRUE;
            }
        }
        runIdleHandler();
        ThreadQueue& queue = ownThreadQueue();
        const std::uint32_t token = queue.wake.token();
        {
            core::LockGuard guard(system().lock);
            if (queue.arrivals != queue.seenArrivals || sentPending(queue))
                continue;
        }
        queue.wake.wait(token, core::Look::Usual, sentWaiting(queue));
    }
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (winapi::injectedFailure("PostMessageA"))
        return FALSE;
    core::LockGuard guard(system().lock);
    if (!window)
        return post(currentQueue(), nullptr, message, wParam, lParam);
    if (window == HWND_BROADCAST) {
        for (Window* top : system().desktop->children)
            post(*top->queue, top->handle, message, wParam, lParam);
        return TRUE;
    }
    Window* w = windowOrError(window);
    if (!w)
        return FALSE;
    if (isDesktop(w))
        return TRUE;
    return post(*w->queue, window, message, wParam, lParam);
}

BOOL WINAPI PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (winapi::injectedFailure("PostThreadMessageA"))
        return FALSE;
    core::LockGuard guard(system().lock);
    ThreadQueue* queue = threadId == GetCurrentThreadId() ? &currentQueue() : queueOfThread(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return post(*queue, nullptr, message, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode)
{
    core::LockGuard guard(system().lock);
    ThreadQueue& queue = currentQueue();
    queue.quit = true;
    queue.quitCode = exitCode;
    queue.arrive();
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (std::optional<LRESULT> answer = sendToNotedTarget(window, message, wParam, lParam))
        return *answer;
    std::shared_ptr<Window> keep;
    WNDPROC procedure = nullptr;
    std::shared_ptr<SentItem> item;
    std::shared_ptr<ThreadQueue> target;
    std::optional<Queued> queued;
    {
        const LockedWindow w(window);
        if (!w)
            return 0;
        if (ownedByCurrentThread(*w)) {
            keep = sharedWindow(window);
            procedure = keep->procedure;
        } else {
            // Queued in the same hold of the lock that found the window.
            item = sentItem(window, message, wParam, lParam);
            target = w->queue;
            queued = queueSent(target, item);
        }
    }
    if (queued)
        noteTarget(window, target, *item);
    if (!item)
        return procedure ? CallWindowProcA(procedure, window, message, wParam, lParam) : 0;
    if (queued)
        awaitAnswer(*queued, ItemAnswered { item.get() }, INFINITE);
    return item->result;
}

LRESULT WINAPI SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
    DWORD_PTR* result)
{
    std::shared_ptr<ThreadQueue> target;
    {
        const LockedWindow w(window);
        if (!w)
            return 0;
        target = foreignQueue(w);
    }
    LRESULT answer;
    if (!target) {
        answer = deliver(window, message, wParam, lParam);
    } else {
        const auto item = sentItem(window, message, wParam, lParam);
        if (!sendAcross(target, item, timeout)) {
            SetLastError(ERROR_TIMEOUT);
            return 0;
        }
        answer = item->result;
    }
    if (result)
        *result = static_cast<DWORD_PTR>(answer);
    return 1;
}

BOOL WINAPI SendNotifyMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<ThreadQueue> target;
    {
        const LockedWindow w(window);
        if (!w)
            return FALSE;
        target = foreignQueue(w);
        if (target) {
            // Nobody waits for these, so they are bounded like posted messages.
            if (target->incoming.unanswered() >= maxPosted) {
                SetLastError(ERROR_NOT_ENOUGH_QUOTA);
                return FALSE;
            }
            enqueueSent(*target, sentItem(window, message, wParam, lParam));
            target->arrive();
            return TRUE;
        }
    }
    deliver(window, message, wParam, lParam);
    return TRUE;
}

BOOL WINAPI InSendMessage(void)
{
    core::LockGuard guard(system().lock);
    const auto& handling = currentQueue().handling;
    return !handling.empty() && handling.back()->sender ? TRUE : FALSE;
}

DWORD WINAPI InSendMessageEx(LPVOID)
{
    core::LockGuard guard(system().lock);
    const auto& handling = currentQueue().handling;
    if (handling.empty())
        return ISMEX_NOSEND;
    const SentItem& item = *handling.back();
    return (item.sender ? ISMEX_SEND : ISMEX_NOTIFY) | (item.done ? ISMEX_REPLIED : 0);
}

BOOL WINAPI ReplyMessage(LRESULT result)
{
    core::LockGuard guard(system().lock);
    const auto& handling = currentQueue().handling;
    if (handling.empty() || handling.back()->done || !handling.back()->sender)
        return FALSE;
    giveAnswer(*handling.back(), result);
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message)
{
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((message->message == WM_TIMER || message->message == systemTimerMessage) && message->lParam) {
        // A timer with a procedure of its own calls it instead of the window's.
        const auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        procedure(message->hwnd, message->message, message->wParam, GetTickCount());
        return 0;
    }
    if (!message->hwnd)
        return 0;
    {
        LockedWindow w(message->hwnd);
        if (!w)
            return 0;
        if (!ownedByCurrentThread(*w)) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return 0;
        }
    }
    return deliver(message->hwnd, message->message, message->wParam, message->lParam);
}

LONG WINAPI GetMessageTime(void)
{
    core::LockGuard guard(system().lock);
    return static_cast<LONG>(currentQueue().messageTime);
}

DWORD WINAPI GetMessagePos(void)
{
    core::LockGuard guard(system().lock);
    const POINT p = currentQueue().messagePos;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

DWORD WINAPI GetQueueStatus(UINT flags)
{
    core::LockGuard guard(system().lock);
    ThreadQueue& queue = currentQueue();
    UINT bits = 0;
    if (!queue.posted.empty() || queue.quit)
        bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (sentPending(queue))
        bits |= QS_SENDMESSAGE;
    for (const InputEvent& event : queue.rawInput) {
        const UINT m = event.message.message;
        bits |= (m >= WM_KEYFIRST && m <= WM_KEYLAST) ? QS_KEY : m == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
    }
    if (windowToPaint(queue, nullptr))
        bits |= QS_PAINT;
    const auto now = std::chrono::steady_clock::now();
    if (std::any_of(queue.timers.begin(), queue.timers.end(), [&](const Timer& t) { return t.due <= now; }))
        bits |= QS_TIMER;
    bits &= flags;
    return MAKELONG(bits, bits);
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    if (winapi::injectedFailure("SetTimer"))
        return 0;
    core::LockGuard guard(system().lock);
    if (window) {
        if (!windowOrError(window, Reach::OwnThread))
            return 0;
    }
    ThreadQueue& queue = currentQueue();
    const DWORD interval = std::clamp<DWORD>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval);
    // A window's timer is named by the window and its identifier; a timer
    // of the thread gets an identifier of its own unless it names one.
    for (Timer& timer : queue.timers) {
        if (timer.message == WM_TIMER && timer.window == window && timer.id == id && (window || id)) {
            timer.interval = interval;
            timer.due = due;
            timer.procedure = procedure;
            return window ? (id ? id : 1) : id;
        }
    }
    if (queue.timers.size() >= maxPosted) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return 0;
    }
    if (!window) {
        static UINT_PTR nextThreadTimer = 0x7FFF;
        do {
            nextThreadTimer = nextThreadTimer == 0xFFFF ? 0x8000 : nextThreadTimer + 1;
        } while (std::any_of(queue.timers.begin(), queue.timers.end(),
            [](const Timer& t) { return t.message == WM_TIMER && !t.window && t.id == nextThreadTimer; }));
        id = nextThreadTimer;
    }
    queue.timers.push_back(Timer { window, id, interval, due, procedure });
    queue.arrive();
    return window ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id)
{
    core::LockGuard guard(system().lock);
    auto& timers = currentQueue().timers;
    const auto found = std::find_if(timers.begin(), timers.end(),
        [&](const Timer& t) { return t.message == WM_TIMER && t.window == window && t.id == id; });
    if (found == timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    timers.erase(found);
    return TRUE;
}

}
