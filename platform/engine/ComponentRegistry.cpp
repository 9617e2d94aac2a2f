/*
 * Builds and maintains sorted lists of components, one for each type asked about. Make fills a
 * list from the live components; Added and Removed then go through the existing lists and let each
 * matcher decide whether the component belongs, so one component can sit in several lists.
 */
#include "platform/engine/ComponentRegistry.h"

#include <algorithm>

namespace lakeside {

namespace {
// Object creation first, then the order of adding: what a walk over the objects and their
// components in turn would give.
bool Before(const Component* a, const Component* b) {
    const uint64_t ga = a->gameObject->creationOrder(), gb = b->gameObject->creationOrder();
    return ga != gb ? ga < gb : a->creationOrder() < b->creationOrder();
}
}  // namespace

std::unordered_map<std::type_index, ComponentRegistry::List>::iterator ComponentRegistry::Make(
    std::type_index type, Matcher matches, const std::vector<Component*>& live) {
    List list;
    list.matches = matches;
    for (Component* c : live)
        if (c && matches(c)) list.members.push_back(c);
    std::sort(list.members.begin(), list.members.end(), Before);
    return lists_.emplace(type, std::move(list)).first;
}

void ComponentRegistry::Added(Component* c) {
    for (auto& [type, list] : lists_)
        if (list.matches(c)) {
            auto& m = list.members;
            m.insert(std::upper_bound(m.begin(), m.end(), c, Before), c);
        }
}

void ComponentRegistry::Removed(Component* c) {
    for (auto& [type, list] : lists_)
        if (list.matches(c)) {
            auto& m = list.members;
            // The binary search reads the creation order of the component and of its gameObject,
            // so both must still exist when a component is removed.
            auto it = std::lower_bound(m.begin(), m.end(), c, Before);
            if (it != m.end() && *it == c) m.erase(it);
        }
}

}  // namespace lakeside
