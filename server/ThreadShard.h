#pragma once
#include <atomic>
#include <cstddef>

namespace lakeside::server {

// Which of a counter's copies this thread adds to. Threads take numbers in turn at their first
// count, so a pool's threads land on different copies and never fight over one cache line.
class ThreadShard {
public:
    static constexpr size_t kCount = 16;
    static size_t Index() {
        static std::atomic<size_t> next{0};
        thread_local size_t mine = next.fetch_add(1, std::memory_order_relaxed) % kCount;
        return mine;
    }
};

}  // namespace lakeside::server
