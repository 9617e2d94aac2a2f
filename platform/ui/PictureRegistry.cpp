/*
 * Keeps painted pictures by sprite name and makes sure each registered painter runs at most once
 * per registration. PrepareAll hands unstarted painters to worker threads, while Get paints on the
 * calling thread if nothing has begun yet. Both leave a shared future in the entry, so every
 * caller of Get waits for the same result. One mutex guards the map and the entries' fields.
 */
#include "platform/ui/PictureRegistry.h"

#include <atomic>
#include <future>
#include <map>
#include <mutex>

namespace lakeside {

namespace {
struct Entry {
    PictureRegistry::Painter painter;
    std::shared_future<std::shared_ptr<const Texture>> painting;  // set once painting has begun
    std::shared_ptr<const Texture> picture;
    bool done = false;
};
struct Store {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Entry>> entries;
    std::atomic<uint64_t> revision{0};
};
Store& store() {
    static Store s;
    return s;
}

// A picture counts only if it has exactly four rgba elements per pixel: 2 by 2 needs 16.
bool Whole(const std::shared_ptr<const Texture>& p) {
    return p && p->width > 0 && p->height > 0 && p->rgba.size() == size_t(p->width) * size_t(p->height) * 4;
}
}  // namespace

void PictureRegistry::Register(const std::string& sprite, Painter painter) {
    std::lock_guard lock(store().mutex);
    if (painter) {
        // A fresh entry, rather than a changed one, leaves a Get still waiting on the old entry
        // undisturbed.
        auto e = std::make_shared<Entry>();
        e->painter = std::move(painter);
        store().entries[sprite] = std::move(e);
    } else {
        store().entries.erase(sprite);
    }
    ++store().revision;
}

bool PictureRegistry::Known(const std::string& sprite) {
    std::lock_guard lock(store().mutex);
    return store().entries.count(sprite) > 0;
}

void PictureRegistry::PrepareAll() {
    std::lock_guard lock(store().mutex);
    for (auto& [name, e] : store().entries)
        if (!e->done && !e->painting.valid()) e->painting = std::async(std::launch::async, e->painter).share();
}

std::shared_ptr<const Texture> PictureRegistry::Get(const std::string& sprite) {
    std::shared_ptr<Entry> e;
    std::shared_future<std::shared_ptr<const Texture>> painting;
    {
        std::lock_guard lock(store().mutex);
        auto it = store().entries.find(sprite);
        if (it == store().entries.end()) return nullptr;
        e = it->second;
        if (e->done) return e->picture;
        // Painted here unless a worker already is; a painter that fails is not retried.
        if (!e->painting.valid()) {
            std::promise<std::shared_ptr<const Texture>> now;
            e->painting = now.get_future().share();
            try {
                // The painter runs with the mutex held here, so it must not call back into the
                // registry.
                now.set_value(e->painter());
            } catch (...) {
                now.set_value(nullptr);
            }
        }
        // Copying the future lets the wait happen outside the lock; the shared entry stays alive
        // even if Register replaces it meanwhile.
        painting = e->painting;
    }
    std::shared_ptr<const Texture> picture;
    try {
        picture = painting.get();
    } catch (...) {
    }
    std::lock_guard lock(store().mutex);
    // Several callers may have waited on one future, and the first back stores the result. Marking
    // it done even for a null or malformed picture is what prevents a retry.
    if (!e->done) {
        e->done = true;
        if (Whole(picture)) e->picture = std::move(picture);
    }
    return e->picture;
}

uint64_t PictureRegistry::revision() { return store().revision; }

}  // namespace lakeside
