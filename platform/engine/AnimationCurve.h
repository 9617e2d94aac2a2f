#pragma once
#include <vector>

#include "platform/json/Record.h"

namespace lakeside {

// A curve through keys, straight between them and flat beyond the ends.
class AnimationCurve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        LK_FIELDS(time, value)
    };
    std::vector<Key> keys;  // ascending time
    LK_FIELDS(keys)

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> k) : keys(std::move(k)) {}
    float Evaluate(float time) const;
};

}  // namespace lakeside
