#pragma once
#include <array>
#include <utility>

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace lakeside {

// World positions of several transforms that share ancestors: the rod's guides sit on one
// chain of bones deep under the angler's hand, so asking each for its position walks the
// same fifteen parents again and again. Here every ancestor's matrix is worked out once.
// The products are the ones Transform::position makes, so the results are the same.
// Only for reading: a pose changed after the first question is not seen.
class RodChain {
public:
    Vector3 Position(const Transform& t) {
        return t.parent() ? Vector3(WorldOf(*t.parent()) * Vector4(t.localPosition, 1.f)) : t.localPosition;
    }

private:
    Matrix4 WorldOf(const Transform& t) {
        for (size_t i = 0; i < count_; ++i)
            if (known_[i].first == &t) return known_[i].second;
        Matrix4 local = glm::translate(Matrix4(1.f), t.localPosition) * glm::mat4_cast(t.localRotation) *
                        glm::scale(Matrix4(1.f), t.localScale);
        Matrix4 m = t.parent() ? WorldOf(*t.parent()) * local : local;
        if (count_ < known_.size()) known_[count_++] = {&t, m};
        return m;
    }

    std::array<std::pair<const Transform*, Matrix4>, 32> known_{};
    size_t count_ = 0;
};

}  // namespace lakeside
