/*
 * Keeps templates by name in one process-wide map and builds their trees in the current world.
 */
#include "platform/engine/Template.h"

#include <map>

#include "platform/engine/World.h"

namespace lakeside {

namespace {
// Created on first use, so Register also works from another file's static initialiser.
std::map<std::string, Template>& registry() {
    static std::map<std::string, Template> r;
    return r;
}
}  // namespace

GameObject* Template::Instantiate(Transform* parent) const {
    World* w = World::Current();
    if (!build_ || !w) return nullptr;
    return build_(*w, parent);
}

// A later template with the same name replaces the earlier one.
void Template::Register(const Template& t) { registry()[t.name()] = t; }

Template Template::Find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? Template() : it->second;
}

}  // namespace lakeside
