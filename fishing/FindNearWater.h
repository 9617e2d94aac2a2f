#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// The angler's probe: is there water within reach of where they stand, or ahead of them?
class FindNearWater : public Component {
public:
    bool isWater = false;
    float rayRange = 2;
    // Water this far ahead (straight or a little to either side) also counts: the spawn
    // points stand a few metres back from the bank, facing the lake.
    float facingReach = 6;

    void FixedUpdate() override;
    // A probe switched off knows nothing about the water any more.
    void OnDisable() override { isWater = false; }
    void Probe();
};

}  // namespace lakeside
