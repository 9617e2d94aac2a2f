#pragma once
#include <cstddef>

namespace lakeside {

// Bounds on what one frame may carry. Both ends share the defaults.
struct WireLimits {
    size_t maxFrameBytes = 1'000'000;  // also the maxPayload announced at open
    int maxJsonDepth = 32;             // protocol records are at most three levels deep
    size_t maxEventNameBytes = 128;
};

}  // namespace lakeside
