// Dialogs made from templates: the results of modal dialogs closed in each
// way a person closes them, modeless dialogs and their end, OK and Cancel
// from the dialog's controls, the order of the standard listeners, the
// message result of a consumed message, and templates that cannot be made.
#include "TestWindowBaseFixture.h"

#include <TestResourceIds.h>

#include <string>
#include <vector>

namespace {

using namespace windowtests;

// DialogTest builds dialogs from the test image's templates. ProgramDialogTest uses the program
// image, whose templates need the Vexlo class registered first; the last test shows that creation
// fails without it.
class DialogTest : public TestImageFixture { };
class ProgramDialogTest : public ProgramImageFixture { };

TEST_F(ProgramDialogTest, ModalResultsFollowHowTheDialogWasClosed)
{
    registerVexloClass(m_application);
    // A modeless owner from template 2 keeps a framework window alive for the whole test, so
    // ending each modal dialog must not post a quit.
    RecordingDialog owner(2, m_application);
    owner.create();
    struct Case {
        std::string how;
        std::function<void(HWND)> close;
        INT_PTR result;
    };
    // Stop, the Cancel button, is hidden and disabled until the program
    // shows it in Solve's place during a run; Escape presses it only when it
    // is enabled.
    const auto showStop = [](HWND dialog) {
        ShowWindow(GetDlgItem(dialog, IDOK), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, IDCANCEL), SW_SHOW);
        EnableWindow(GetDlgItem(dialog, IDCANCEL), TRUE);
    };
    // The two frame-based ways give IDCLOSE, while the Cancel button and Escape give IDCANCEL.
    // This lets a caller of show() tell a close from the frame apart from a Stop during a run.
    const std::vector<Case> cases {
        { "close box", [](HWND dialog) { EXPECT_TRUE(winapi::host::clickCloseBox(dialog)); }, IDCLOSE },
        { "system menu's Close", [](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCLOSE },
        { "Cancel button", [&](HWND dialog) {
             // Without showStop the Cancel button is hidden and disabled, so a click on its centre
             // would not end the dialog.
             showStop(dialog);
             winapi::host::clickCentre(GetDlgItem(dialog, IDCANCEL));
         }, IDCANCEL },
        { "Escape", [&](HWND dialog) {
             showStop(dialog);
             winapi::host::pressKey(VK_ESCAPE);
         }, IDCANCEL },
        { "OK button", [](HWND dialog) { winapi::host::clickCentre(GetDlgItem(dialog, IDOK)); }, IDOK },
        { "Enter", [](HWND) { winapi::host::pressKey(VK_RETURN); }, IDOK },
    };
    // Each case uses a fresh modal object, so each one checks exactly one creation and one end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        RecordingDialog modal(1, &owner, true);
        HWND shown = nullptr;
        // onInit runs during WM_INITDIALOG. Until then shown is null, and the idle step below does
        // nothing, so the closing action only reaches a dialog that exists.
        modal.onInit = [&](RecordingDialog& self) { shown = self.handle(); };
        const Watchdog watchdog;
        const IdleScript script({ [&] {
            if (shown != nullptr)
                c.close(shown);
        } });
        INT_PTR result = 0;
        // show() runs template 1 under the owner and returns only when the dialog has ended,
        // giving the code that the way of closing produced. No way of closing may throw.
        EXPECT_NO_THROW(result = modal.show());
        EXPECT_EQ(result, c.result);
        // WM_INITDIALOG reached the dialog's hook exactly once per dialog.
        EXPECT_EQ(modal.initCount, 1);
        // The object outlives its window and is unregistered.
        EXPECT_EQ(modal.handle(), nullptr);
        // The platform window is gone, not just the object's handle, and a lookup by the old
        // handle finds no object.
        EXPECT_FALSE(IsWindow(shown));
        EXPECT_EQ(wivel::registeredWindow(shown), nullptr);
        // After its modal window has ended, create() on the same object throws AssertionFailure
        // rather than making a second window.
        EXPECT_THROW(modal.create(), wivel::AssertionFailure);
    }
    // Ending a modal dialog does not post WM_QUIT while another framework window still exists.
    EXPECT_FALSE(quitPosted()) << "the owner is still there";
}

// A modeless dialog is visible and initialised as soon as show() returns. WM_CLOSE destroys it,
// and because it is the only framework window, its end posts a quit with exit code 0.
TEST_F(DialogTest, ModelessDialogIsDestroyedByItsCloseBox)
{
    RecordingDialog dialog(IDD_TEST_PLAIN, m_application);
    EXPECT_TRUE(dialog.isDialog());
    EXPECT_FALSE(dialog.modal());
    // Modeless show() does not wait for the dialog to end, so it has no result to give and returns
    // 0.
    EXPECT_EQ(dialog.show(), 0);
    const HWND window = dialog.handle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(dialog.visible());
    EXPECT_TRUE(dialog.initialised());

    // SendMessageA handles WM_CLOSE before it returns, so the window is already gone on the next
    // line.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(dialog.handle(), nullptr);
    EXPECT_EQ(dialog.destroyCount, 1);
    // The code starts at 1, so reading 0 afterwards proves that quitPosted wrote the posted exit
    // code.
    WPARAM code = 1;
    EXPECT_TRUE(quitPosted(&code)) << "it was the only framework window";
    EXPECT_EQ(code, 0u);
}

// In a WM_COMMAND from a control, BN_CLICKED from IDOK or IDCANCEL ends the dialog when no handler
// is set. A click from another control is recorded as a control notification, and any other code
// is dropped.
TEST_F(DialogTest, ControlNotificationsCloseOnOkAndCancelOnly)
{
    struct Case {
        UINT id;
        UINT code;
        bool closes;
        bool notified;
    };
    // Each case gives the control id, the notification code, whether the dialog ends and whether a
    // notification is recorded. The IDOK with EN_CHANGE case shows that only BN_CLICKED closes.
    const std::vector<Case> cases {
        { IDOK, BN_CLICKED, true, false },
        { IDCANCEL, BN_CLICKED, true, false },
        { 100, BN_CLICKED, false, true },
        // A notification with a code and no handler is ignored.
        { 100, EN_CHANGE, false, false },
        { IDOK, EN_CHANGE, false, false },
    };
    for (const Case& c : cases) {
        RecordingDialog dialog(IDD_TEST_PLAIN, m_application);
        dialog.create();
        const HWND window = dialog.handle();
        // Control 100's handle is sent as lParam in every case, including IDOK and IDCANCEL, so
        // the outcome depends only on the id and code in wParam.
        const HWND edit = GetDlgItem(window, 100);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(c.id, c.code), reinterpret_cast<LPARAM>(edit));
        EXPECT_EQ(!IsWindow(window), c.closes) << c.id << " " << c.code;
        EXPECT_EQ(!dialog.controlNotifications.empty(), c.notified) << c.id << " " << c.code;
        // Dialogs that stayed open are destroyed and their queued messages drained, so the next
        // case starts with no leftover window or posted message.
        if (IsWindow(window))
            DestroyWindow(window);
        drainQueue();
    }
}

// A handler registered for IDOK or IDCANCEL replaces the default close. Here a notification
// handler on IDOK and a command handler on IDCANCEL each run once, and the window stays.
TEST_F(DialogTest, HandlersForOkAndCancelKeepTheDialogOpen)
{
    class Kept : public RecordingDialog {
    public:
        explicit Kept(Application& application)
            : RecordingDialog(IDD_TEST_PLAIN, application)
        {
            notifyHandlers[IDOK] = NotificationHandler(this, &Kept::onOk);
            commandHandlers[IDCANCEL] = CommandHandler(this, &Kept::onCancel);
        }
        // The comma expression counts the call and then returns 0.
        LRESULT onOk(UINT, UINT, NMHDR*) { return ++calls, 0; }
        void onCancel(UINT, UINT) { ++calls; }
        int calls = 0;
    };
    Kept dialog(m_application);
    dialog.create();
    const HWND button = GetDlgItem(dialog.handle(), 100);
    for (UINT id : { IDOK, IDCANCEL })
        SendMessageA(dialog.handle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    // Both handlers ran, one from each map, and neither ended the dialog.
    EXPECT_EQ(dialog.calls, 2);
    EXPECT_TRUE(IsWindow(dialog.handle()));
}

// A listener that a subclass adds in its constructor.
class EarlyListener : public RecordingDialog {
public:
    // The listener is added in the constructor, before create(), so the test can place it at any
    // priority against the two standard listeners that the dialog adds.
    EarlyListener(Application& application, std::int32_t priority, bool consumes)
        : RecordingDialog(IDD_TEST_PLAIN, application)
        , m_consumes(consumes)
    {
        addListener(ListenerHandler(this, &EarlyListener::listen), priority);
    }
    // On WM_INITDIALOG, listen records whether the dialog's init hook had not yet run (initCount
    // still 0). If m_consumes is set, it marks the message handled, which keeps the listeners
    // after it from seeing it.
    LRESULT listen(UINT message, WPARAM, LPARAM, WindowBase&, bool& handled)
    {
        if (message == WM_INITDIALOG) {
            sawInitBeforeHook = initCount == 0;
            handled = m_consumes;
        }
        return FALSE;
    }
    // This is true only when this listener saw WM_INITDIALOG before the hook counted it.
    bool sawInitBeforeHook = false;

private:
    bool m_consumes;
};

// Priority 0 places the listener ahead of both standard listeners. A priority equal to a standard
// one places it just after that listener.
TEST_F(DialogTest, StandardListenersComeBelowOrdinaryOnes)
{
    struct Case {
        std::int32_t priority;
        bool consumes;
        bool initialised;
        bool sawInitFirst;
        std::size_t position;
    };
    // Each case gives the priority, whether the listener consumes, the expected initialised state,
    // the expected early view and the expected index in listeners(). At initDialogPriority, for
    // example, the listener sits at index 1, after the hook has counted, so sawInitFirst is false.
    const std::vector<Case> cases {
        { 0, false, true, true, 0 },
        // Consuming WM_INITDIALOG keeps the hook from running.
        { 0, true, false, true, 0 },
        { Dialog::initDialogPriority, false, true, false, 1 },
        // Equal to a standard listener's priority: after it, so the
        // dialog's own listener has consumed WM_INITDIALOG first.
        { Dialog::standardPriority, false, true, false, 2 },
    };
    for (const Case& c : cases) {
        EarlyListener dialog(m_application, c.priority, c.consumes);
        dialog.create();
        EXPECT_EQ(dialog.initialised(), c.initialised) << c.priority;
        // The hook's counter follows initialised: it is 1 when WM_INITDIALOG reached the hook and
        // 0 when a listener above consumed it.
        EXPECT_EQ(dialog.initCount, c.initialised ? 1 : 0);
        EXPECT_EQ(dialog.sawInitBeforeHook, c.sawInitFirst) << c.priority;

        const auto& listeners = dialog.listeners();
        ASSERT_EQ(listeners.size(), 3u);
        // Handlers compare by object and member function, so a newly built handler identifies this
        // listener in the list.
        const WindowBase::ListenerHandler own(&dialog, &EarlyListener::listen);
        EXPECT_TRUE(listeners[c.position].handler == own) << c.priority;
        // The priorities of the two standard listeners, taken in list order, must keep the same
        // order whatever priority this listener has.
        std::vector<std::int32_t> priorities;
        for (const auto& listener : listeners) {
            if (!(listener.handler == own))
                priorities.push_back(listener.priority);
        }
        EXPECT_EQ(priorities, (std::vector { Dialog::initDialogPriority, Dialog::standardPriority }));
        // Each modeless dialog is ended before the next case creates another.
        dialog.close(0);
    }
}

// Consumed messages answer through the dialog's message result.
class Answering : public RecordingDialog {
public:
    explicit Answering(Application& application)
        : RecordingDialog(IDD_TEST_PLAIN, application)
    {
        // WM_APP answers with three times wParam. WM_APP + 1 closes the dialog inside its own
        // handler and then returns 5.
        messageHandlers[WM_APP] = MessageHandler(this, &Answering::answer);
        messageHandlers[WM_APP + 1] = MessageHandler(this, &Answering::closeItself);
    }
    LRESULT answer(UINT, WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) * 3; }
    LRESULT closeItself(UINT, WPARAM, LPARAM)
    {
        close(0);
        return 5;
    }
};

TEST_F(DialogTest, ConsumedMessagesAnswerThroughTheMessageResult)
{
    Answering dialog(m_application);
    dialog.create();
    // 14 times 3 gives 42, which reaches SendMessageA through the stored message result.
    EXPECT_EQ(SendMessageA(dialog.handle(), WM_APP, 14, 0), 42);

    std::vector<winapi::host::MessageBoxInfo> boxes;
    // Every message box the layer shows is captured and answered with IDYES, so nothing waits for
    // a person.
    winapi::host::setMessageBoxHandler([&](const winapi::host::MessageBoxInfo& box) {
        boxes.push_back(box);
        return IDYES;
    });
    // A failed store is a failure of the handling, shown to the user. The
    // pointer-sized store fails; the message names the 32-bit call.
    winapi::host::failNext("SetWindowLongPtrA", 1, ERROR_ACCESS_DENIED);
    // The answer to this message would be 3, but storing it fails, so the failure surfaces as one
    // message box instead of a result.
    SendMessageA(dialog.handle(), WM_APP, 1, 0);
    ASSERT_EQ(boxes.size(), 1u);
    // 5 is ERROR_ACCESS_DENIED, the code injected above. The box text begins with the code, the
    // call and the method that handled the message.
    const std::string expected = "Exception 5 in Windows API call SetWindowLongA in Dialog.processMessage:\n";
    EXPECT_EQ(boxes[0].text.substr(0, expected.size()), expected);

    // A handler that closed the dialog leaves no window to store a result
    // in; trying would fail and show a box.
    const HWND window = dialog.handle();
    SendMessageA(window, WM_APP + 1, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    // Streaming the last box's text shows the unexpected box if a second one appears.
    EXPECT_EQ(boxes.size(), 1u) << boxes.back().text;
}

// Each way that making a template fails throws DialogException with one fixed message: a missing
// ID, whether modeless or modal, or a failing creation call. Each failure leaves the
// registered-window count unchanged, nothing pending and the application lock free.
TEST_F(ProgramDialogTest, TemplatesThatCannotBeMadeFailCleanly)
{
    registerVexloClass(m_application);
    RecordingDialog owner(2, m_application);
    owner.create();
    // The count is taken with the owner registered, and every failed case must leave it at this
    // value.
    const std::size_t before = wivel::registeredWindowCount();
    const std::string message = "Could not create dialog - possibly invalid resource ID";
    struct Case {
        std::string what;
        std::function<void()> attempt;
    };
    // Both objects are made before the cases so the lambdas can refer to them.
    RecordingDialog missing(4711, m_application);
    RecordingDialog missingModal(4711, &owner, true);
    const std::vector<Case> cases {
        { "missing modeless template", [&] { missing.create(); } },
        { "missing modal template", [&] { missingModal.show(); } },
        { "failed modeless creation", [&] {
             winapi::host::ScopedFailure failure("CreateDialogParamA", 1, ERROR_NOT_ENOUGH_MEMORY);
             // Template 1 exists, so the failure here comes only from the injected
             // CreateDialogParamA error, yet the message is the same as for a missing template.
             RecordingDialog(1, m_application).create();
         } },
        { "failed modal creation", [&] {
             winapi::host::ScopedFailure failure("DialogBoxParamA", 1, ERROR_NOT_ENOUGH_MEMORY);
             RecordingDialog(1, &owner, true).show();
         } },
    };
    for (const Case& c : cases) {
        try {
            c.attempt();
            // This line is reached only when the attempt returned without throwing.
            ADD_FAILURE() << c.what << ": nothing thrown";
        } catch (const wivel::DialogException& failure) {
            EXPECT_EQ(failure.what(), message) << c.what;
        }
        EXPECT_EQ(wivel::registeredWindowCount(), before) << c.what;
        EXPECT_EQ(wivel::pendingWindow(), nullptr) << c.what;
    }
    // The application's lock was given back each time.
    bool free = false;
    // try_lock runs on another thread, so a lock still held by this thread makes it fail.
    std::thread([&] {
        free = m_application.try_lock();
        if (free)
            m_application.unlock();
    }).join();
    EXPECT_TRUE(free);
}

TEST_F(ProgramDialogTest, TemplateOfAnUnregisteredClassCannotBeMade)
{
    // Without the Vexlo class, template 1 cannot be made. Since no owner exists in this test, no
    // window at all may remain registered.
    UnregisterClassA("Vexlo", m_application.instance());
    RecordingDialog dialog(1, m_application);
    EXPECT_THROW(dialog.create(), wivel::DialogException);
    EXPECT_EQ(wivel::registeredWindowCount(), 0u);
    EXPECT_EQ(wivel::pendingWindow(), nullptr);
}

}
