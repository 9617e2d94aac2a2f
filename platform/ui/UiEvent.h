#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace lakeside {

// A list of listeners a control calls (a button's onClick, a field's onEndEdit).
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    uint64_t AddListener(Listener fn) {
        listeners_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    void RemoveListener(uint64_t id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // Listeners added or removed by a listener take effect from the next call.
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& e : copy)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        uint64_t id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    uint64_t lastId_ = 0;
};

}  // namespace lakeside
