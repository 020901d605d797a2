#pragma once

// Lets another thread work on what the GUI thread owns while, and only while,
// the GUI thread sleeps in its event loop.
//
// Once installed, the GUI thread holds the lock whenever it runs and lets go of
// it only for the time its event loop waits for something to happen. A thread
// that takes the lock therefore runs between two rounds of the event loop, as
// an event would, but without waking the GUI thread: the scroll uses it to
// move and draw the strip 33 to 100 times a second at a fraction of the cost
// of a timer event.
namespace eventlooplock {

// Installs the lock on the GUI thread's event loop; call it there once, after
// the application object exists. False, and nothing installed, where the event
// loop is not GLib's (the only one whose waiting can be wrapped).
bool install();
bool installed();

// Holds the lock, on a thread other than the GUI thread, for its lifetime.
// A GUI thread that is busy lets go of it at the next round of its event
// loop, and takes it back only after this thread has had it.
class Held {
public:
    Held();
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

// On the GUI thread: lets go of the lock for its lifetime, as for waiting on a
// thread that may want it. Nothing where the lock is not installed.
class Released {
public:
    Released();
    ~Released();
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;

private:
    bool m_released;
};

}  // namespace eventlooplock
