#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

namespace lakeside {

class Component;

// Dense ids for the concrete component types, and for each type asked about a table of answers
// to "is a component of this concrete type a T". A look-up by type then costs an index instead of
// a dynamic_cast (which walks the class hierarchy and compares type names) for every component
// it passes.
class ComponentType {
public:
    // The id of the concrete type T; 0 is never handed out and means "unknown".
    template <class T>
    static uint32_t Id() {
        static const uint32_t id = Next();
        return id;
    }

    // The calls a concrete type overrides, so the frame loop skips the components whose step
    // would do nothing. A class in between that overrides one counts as overriding it.
    enum Phase : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllPhases = 7 };
    template <class T, class Base>
    static constexpr uint8_t PhasesOf() {
        using Step = void (Base::*)();
        return (std::is_same_v<decltype(&T::FixedUpdate), Step> ? 0 : kFixedUpdate) |
               (std::is_same_v<decltype(&T::Update), Step> ? 0 : kUpdate) |
               (std::is_same_v<decltype(&T::LateUpdate), Step> ? 0 : kLateUpdate);
    }

    // Whether a component whose concrete type has id `id` is a T; `test` answers it the first
    // time. Per thread, so no lock is needed.
    template <class T, class Test>
    static bool Is(uint32_t id, Test&& test) {
        thread_local std::vector<int8_t> verdicts;
        if (id >= verdicts.size()) verdicts.resize(id + 1, -1);
        int8_t& v = verdicts[id];
        if (v < 0) v = test() ? 1 : 0;
        return v == 1;
    }

    // A component already known to be a T, as a T: a plain cast where T is a component class,
    // a dynamic_cast for an interface beside it.
    template <class T, class C>
    static T* Cast(C* c) {
        if constexpr (std::is_base_of_v<C, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }

private:
    static uint32_t Next();
};

}  // namespace lakeside
