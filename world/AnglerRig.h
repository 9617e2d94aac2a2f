#pragma once
#include "core/IAnglerRig.h"
#include "platform/engine/Component.h"

namespace lakeside {

// Hands the gear screens the angler of this location: its rod-in-use lock and the rebuild
// of the rod. Lives on the location's canvas and goes with the scene.
class AnglerRig : public Component, public IAnglerRig {
public:
    void Awake() override { Register(this); }
    void OnDestroy() override { Unregister(this); }

    bool IsRigLocked() const override;
    void ReLoadRod() override;
};

}  // namespace lakeside
