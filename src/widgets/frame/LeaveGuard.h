#pragma once

#include <functional>

// A screen that may hold work the user has not saved. Before the main layout replaces it with
// another screen, it asks the guard whether that work may be dropped.
class LeaveGuard {
public:
    // `leave` runs now, or once the user agreed to drop the unsaved work; never when the user stays.
    virtual void confirmLeave(const std::function<void()>& leave) = 0;
    // Whether the screen holds work the user has not saved. One left holding some (the user agreed
    // to drop it) opens afresh next time; one left holding none is kept like any other screen.
    virtual bool holdsUnsavedWork() const = 0;

protected:
    LeaveGuard() = default;
    ~LeaveGuard() = default;
    LeaveGuard(const LeaveGuard&) = default;
    LeaveGuard& operator=(const LeaveGuard&) = default;
};
