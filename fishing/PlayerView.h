#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <vector>

namespace lakeside {

class Camera;
class MeshRenderer;
class LineRenderer;

// The third-person view of the angler holding a big fish.
class PlayerView : public Component {
public:
    int fishId = -1;
    float weight = 0;
    Camera* viewCamera = nullptr;
    Camera* headCamera = nullptr;

    // The held fish: the container is scaled to the fish's size, the model hangs on the pivot.
    Transform* fishContainer = nullptr;
    Transform* fishContainerPivot = nullptr;
    Ref<GameObject> fish;
    int currFishId = -1;

    void Setup(int fish, float fishWeight, Camera* head);
    void FixedUpdate() override;
    void OnDestroy() override;
    // The first-person hands, rod and rig would stand inside the figure: they are not drawn
    // while the view shows, and come back with the head camera.
    void HideFirstPerson();
    void ShowFish();
    // The container's scale for a fish of this length in centimetres.
    static float ContainerScale(float lengthCm) { return Mathf::Clamp(lengthCm * 0.05f, 0.f, 7.f); }

private:
    std::vector<Ref<MeshRenderer>> hiddenMeshes_;
    std::vector<Ref<LineRenderer>> hiddenLines_;
};

}  // namespace lakeside
