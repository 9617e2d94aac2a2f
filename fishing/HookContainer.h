#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// On the rig end body: stands it upright and rings the water where it first goes in.
class HookContainer : public Component {
public:
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(GameObject* other) override;
    void OnCollisionEnter(const Collision& c) override;

private:
    void TouchedWater();
    bool touchedWater_ = false;
};

}  // namespace lakeside
