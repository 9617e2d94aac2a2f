#include "platform/ui/PictureRegistry.h"

#include <atomic>
#include <map>
#include <mutex>

namespace lakeside {

namespace {
struct Entry {
    PictureRegistry::Painter painter;
    std::shared_ptr<const Texture> picture;
    bool painted = false;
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
}  // namespace

void PictureRegistry::Register(const std::string& sprite, Painter painter) {
    std::lock_guard lock(store().mutex);
    if (painter) {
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

std::shared_ptr<const Texture> PictureRegistry::Get(const std::string& sprite) {
    std::lock_guard lock(store().mutex);
    auto it = store().entries.find(sprite);
    if (it == store().entries.end()) return nullptr;
    Entry& e = *it->second;
    if (!e.painted) {
        e.painted = true;  // a painter that fails is not retried every frame
        auto picture = e.painter();
        if (picture && picture->width > 0 && picture->height > 0 &&
            picture->rgba.size() == size_t(picture->width) * size_t(picture->height) * 4)
            e.picture = std::move(picture);
    }
    return e.picture;
}

uint64_t PictureRegistry::revision() { return store().revision; }

}  // namespace lakeside
