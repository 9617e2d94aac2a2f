#pragma once
#include <exception>

namespace lakeside {

class Component;

// Logs a callback into game code that threw: what it was and on which object.
void LogFailedCallback(const char* what, const Component* c, const std::exception& e);

// Runs one callback into game code (a lifecycle call, a contact message). What it throws is
// logged and goes no further, so one broken script cannot stop the frame or the step.
template <class Fn>
void Guarded(const char* what, const Component* c, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LogFailedCallback(what, c, e);
    }
}

}  // namespace lakeside
