/*
 * Hands out type ids from 1 upward, atomically across threads.
 */
#include "platform/engine/ComponentType.h"

#include <atomic>

namespace lakeside {

uint32_t ComponentType::Next() {
    static std::atomic<uint32_t> last{0};
    return ++last;
}

}  // namespace lakeside
