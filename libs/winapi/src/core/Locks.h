// The layer's locks and the one order in which a thread takes them.
//
// Every mutex of the layer is a core::Mutex with a rank from the list
// below. A thread that holds a lock takes only locks further down the list,
// and never the same lock twice; a lock that needs nothing else while held
// sits at the end. What each lock guards is written beside the guarded data
// (GUARDED_BY, REQUIRES, core/ThreadSafety.h), which Clang checks in CI
// (tools/check-locks). Debug builds (and so the sanitizer builds) also
// check the order as the program runs: a thread that takes a lock out of
// order stops the program with both locks named.
#pragma once

#include "core/Spin.h"
#include "core/ThreadSafety.h"

namespace winapi::core {

// Outermost first.
enum class LockRank : unsigned char {
    Backend,      // host/Host.cpp: which backend the program uses
    WindowSystem, // user/State.h: windows, classes, queues, input, painting, surfaces
    Icons,        // user/Icons.cpp: icons and cursors, the cursor shown
    Clipboard,    // user/Clipboard.cpp: the clipboard's state and formats
    GdiObjects,   // gdi/GdiObjects.h: drawing objects and device contexts
    FontEngine,   // gdi/FontEngine.cpp: FreeType faces and their glyphs
    Display,      // host/X11Display.cpp: work and changed areas for the display thread
    DisplayClipboard, // host/X11Display.cpp: the text offered to other programs
    Resources,    // resources/ResourceTable.cpp: the module's resource index
    Controls,     // controls/ControlSupport.h: a control class's per-window state
    Memory,       // kernel/Memory.cpp: global and local memory blocks
    MessageBoxes, // user/MessageBox.cpp: the test's message box handler
    Shell,        // shell/Shell.cpp: the recorded ShellExecuteA calls
    Faults,       // core/Faults.cpp: failures armed by tests
};

const char* lockName(LockRank rank);

class Mutex;

#ifdef NDEBUG
inline void beforeLocking(const Mutex&) { }
inline void afterLocking(const Mutex&) { }
inline void beforeUnlocking(const Mutex&) { }
inline void checkHeld(const Mutex&) { }
#else
// Stops the program when the calling thread holds a lock of this rank or
// a later one.
void beforeLocking(const Mutex& mutex);
void afterLocking(const Mutex& mutex);
void beforeUnlocking(const Mutex& mutex);
void checkHeld(const Mutex& mutex);
#endif

// Each lock is a spinning mutex (core/Spin.h): all of them are held for
// moments.
class CAPABILITY("mutex") Mutex {
public:
    explicit constexpr Mutex(LockRank rank)
        : m_rank(rank)
    {
    }
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() ACQUIRE()
    {
        beforeLocking(*this);
        m_mutex.lock();
        afterLocking(*this);
    }
    void unlock() RELEASE()
    {
        beforeUnlocking(*this);
        m_mutex.unlock();
    }
    LockRank rank() const { return m_rank; }
    // Where the analysis cannot follow the lock (a function that a template
    // calls back): debug builds stop the program when the calling thread
    // does not hold it.
    void assertHeld() const ASSERT_CAPABILITY(this) { checkHeld(*this); }

private:
    SpinningMutex m_mutex;
    LockRank m_rank;
};

// Holds a lock for its scope.
class SCOPED_CAPABILITY LockGuard {
public:
    explicit LockGuard(Mutex& mutex) ACQUIRE(mutex)
        : m_mutex(mutex)
    {
        m_mutex.lock();
    }
    ~LockGuard() RELEASE() { m_mutex.unlock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    Mutex& m_mutex;
};

// Holds a lock for its scope, giving it up and taking it again in between
// (a wait; std::condition_variable_any waits on it too).
class SCOPED_CAPABILITY UniqueLock {
public:
    explicit UniqueLock(Mutex& mutex) ACQUIRE(mutex)
        : m_mutex(mutex)
    {
        m_mutex.lock();
    }
    ~UniqueLock() RELEASE()
    {
        if (m_owned)
            m_mutex.unlock();
    }
    UniqueLock(const UniqueLock&) = delete;
    UniqueLock& operator=(const UniqueLock&) = delete;

    void lock() ACQUIRE()
    {
        m_mutex.lock();
        m_owned = true;
    }
    void unlock() RELEASE()
    {
        m_owned = false;
        m_mutex.unlock();
    }

private:
    Mutex& m_mutex;
    bool m_owned { true };
};

}
