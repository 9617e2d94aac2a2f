/*
 * Maps sprite names to resolvers in one process-wide store. Registrations and lookups share its
 * mutex, while the revision counter is atomic and can be read without it.
 */
#include "platform/render/IconRegistry.h"

#include <atomic>
#include <map>
#include <mutex>

namespace lakeside {

namespace {
struct Store {
    std::mutex mutex;
    std::map<std::string, IconRegistry::Resolver> resolvers;
    std::atomic<uint64_t> revision{0};
};
Store& store() {
    // Built on first use, so registering from another static's initialiser works.
    static Store s;
    return s;
}
}  // namespace

void IconRegistry::Register(const std::string& name, Resolver r) {
    std::lock_guard lock(store().mutex);
    // An empty resolver removes the entry; the revision rises either way.
    if (r) store().resolvers[name] = std::move(r);
    else store().resolvers.erase(name);
    ++store().revision;
}

void IconRegistry::Register(const std::string& name, IconRecipe recipe) {
    Register(name, [recipe](const std::string&) { return std::optional<IconRecipe>(recipe); });
}

std::optional<IconRecipe> IconRegistry::Resolve(const std::string& sprite) {
    Resolver r;
    {
        std::lock_guard lock(store().mutex);
        auto it = store().resolvers.find(sprite);
        if (it == store().resolvers.end()) {
            auto slash = sprite.find('/');
            if (slash != std::string::npos) it = store().resolvers.find(sprite.substr(0, slash));
        }
        if (it == store().resolvers.end()) return std::nullopt;
        // Copied so that it runs after the lock is released: the mutex is not recursive, and a
        // resolver may call the registry itself.
        r = it->second;
    }
    auto recipe = r(sprite);
    if (recipe && (!recipe->mesh || !recipe->mesh->Valid() || recipe->mesh->indices.empty())) return std::nullopt;
    return recipe;
}

uint64_t IconRegistry::revision() { return store().revision; }

}  // namespace lakeside
