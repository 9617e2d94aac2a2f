#pragma once
#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"

namespace lakeside {

// Per-type lists of a world's components, so a pass over one kind (cameras, lights, meshes)
// reads only those instead of every component of every object. A list is made the first time
// its type is asked for and kept up to date from then on. Members are in the order the world's
// look-ups report them: by object creation, then by the order the components were added.
class ComponentRegistry {
public:
    // live: every component the world holds, in the order they were added (null slots skipped).
    template <class T>
    const std::vector<Component*>& Of(const std::vector<Component*>& live) {
        auto it = lists_.find(std::type_index(typeid(T)));
        if (it == lists_.end()) it = Make(typeid(T), &Matches<T>, live);
        return it->second.members;
    }

    void Added(Component* c);
    void Removed(Component* c);
    void Clear() { lists_.clear(); }

    // The component as a T, for a member of the list of T.
    template <class T>
    static T* As(Component* c) {
        return ComponentType::Cast<T>(c);
    }

private:
    using Matcher = bool (*)(const Component*);
    struct List {
        Matcher matches = nullptr;
        std::vector<Component*> members;
    };

    template <class T>
    static bool Matches(const Component* c) {
        return c->Is<T>();
    }

    std::unordered_map<std::type_index, List>::iterator Make(std::type_index type, Matcher matches,
                                                             const std::vector<Component*>& live);

    std::unordered_map<std::type_index, List> lists_;
};

}  // namespace lakeside
