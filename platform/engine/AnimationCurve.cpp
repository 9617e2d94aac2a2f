/*
 * Evaluates straight lines between keys, which must be in ascending time; outside them the end
 * values hold, and no keys give 0.
 */
#include "platform/engine/AnimationCurve.h"

namespace lakeside {

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        if (t <= b.time) {
            const Key& a = keys[i - 1];
            float span = b.time - a.time;
            // Between keys (1, 10) and (2, 20), t = 1.5 gives 15.
            return span <= 0 ? b.value : a.value + (b.value - a.value) * (t - a.time) / span;
        }
    }
    return keys.back().value;
}

}  // namespace lakeside
