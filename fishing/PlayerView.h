#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Camera;

// The third-person view of the angler holding a big fish.
class PlayerView : public Component {
public:
    int fishId = -1;
    float weight = 0;
    Camera* viewCamera = nullptr;
    Camera* headCamera = nullptr;

    void Setup(int fish, float fishWeight, Camera* head);
    void OnDestroy() override;
};

}  // namespace lakeside
