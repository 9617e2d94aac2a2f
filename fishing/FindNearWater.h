#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// The angler's probe: is there water within reach of where they stand?
class FindNearWater : public Component {
public:
    bool isWater = false;
    float rayRange = 2;

    void FixedUpdate() override;
    // A probe switched off knows nothing about the water any more.
    void OnDisable() override { isWater = false; }
    void Probe();
};

}  // namespace lakeside
