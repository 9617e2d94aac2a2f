#pragma once
#include <vector>

#include "platform/engine/Component.h"

namespace lakeside {

class Image;

// A bar of segments: a fraction of 1 lights them all, half of six lights three.
class StatsProgress : public Component {
public:
    std::vector<Ref<Image>> progressImg;
    float value = 0;

    void FixedUpdate() override;
    // Paints the segments now (also every fixed step).
    void Refresh();
};

}  // namespace lakeside
