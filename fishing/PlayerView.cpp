#include "fishing/PlayerView.h"

#include "core/GameManager.h"
#include "fishing/Fish.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/render/Camera.h"

namespace lakeside {

void PlayerView::Setup(int fish, float fishWeight, Camera* head) {
    fishId = fish;
    weight = fishWeight;
    headCamera = head;
    if (!viewCamera) viewCamera = gameObject->GetComponentInChildren<Camera>(true);
    // One camera at a time: the view takes over from the head.
    if (headCamera) headCamera->SetEnabled(false);
    if (viewCamera) viewCamera->SetEnabled(true);
}

void PlayerView::FixedUpdate() { ShowFish(); }

void PlayerView::ShowFish() {
    if (currFishId == fishId) return;
    GameManager* gm = GameManager::Instance();
    if (!gm || fishId < 0 || static_cast<size_t>(fishId) >= gm->gameFish.size()) return;
    if (!fishContainer) {
        // Held out in front of the angler, side on to the view camera.
        GameObject* c = world().CreateObject("FishContainer", transform);
        c->transform.localPosition = Vector3(0, 1.15f, 0.45f);
        GameObject* pivot = world().CreateObject("FishContainerPivot", &c->transform);
        pivot->transform.SetLocalEulerAngles({0, 90, 0});
        fishContainer = &c->transform;
        fishContainerPivot = &pivot->transform;
    }
    if (fish) world().Destroy(fish.get());
    fish = nullptr;
    const GameFish& species = gm->gameFish[static_cast<size_t>(fishId)];
    if (GameObject* model = Template::Find(species.GetFishModel(weight)).Instantiate(fishContainerPivot)) {
        if (auto* behaviour = model->GetComponent<Fish>()) world().Destroy(behaviour);
        if (auto* joint = model->GetComponent<CharacterJoint>()) world().Destroy(joint);
        model->transform.localRotation = Quaternion(1, 0, 0, 0);
        model->transform.localPosition = Vector3(0, 0, 0);
        model->transform.localScale = Vector3(1, 1, 1);
        if (auto* anim = model->GetComponentInChildren<Animator>()) anim->SetTrigger("OnHands");
        fish = model;
    }
    fishContainer->localScale = Vector3(ContainerScale(species.ConvertWeightFishToLength(weight)));
    currFishId = fishId;
}

void PlayerView::OnDestroy() {
    if (headCamera && !headCamera->IsDestroyed()) headCamera->SetEnabled(true);
}

}  // namespace lakeside
