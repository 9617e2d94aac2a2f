/*
 * Shows a caught fish in a third-person view for as long as the component lives. Setup stores the
 * fish, swaps the cameras and hides the first-person renderers; the next FixedUpdate sees a new
 * fish id and builds the model. OnDestroy turns the head camera and the hidden renderers back on,
 * so destroying the component is what ends the view.
 */
#include "fishing/PlayerView.h"

#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/Fish.h"
#include "fishing/FishingRope.h"
#include "fishing/MainPlayer.h"
#include "fishing/Rod.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

namespace lakeside {

void PlayerView::Setup(int fish, float fishWeight, Camera* head) {
    fishId = fish;
    weight = fishWeight;
    headCamera = head;
    if (!viewCamera) viewCamera = gameObject->GetComponentInChildren<Camera>(true);
    // One camera at a time: the view takes over from the head.
    if (headCamera) headCamera->SetEnabled(false);
    if (viewCamera) viewCamera->SetEnabled(true);
    HideFirstPerson();
}

void PlayerView::HideFirstPerson() {
    std::vector<GameObject*> roots;
    if (headCamera) roots.push_back(headCamera->gameObject);
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (Rod* rod = hub && hub->mainPlayer ? hub->mainPlayer->currentRodHandle : nullptr) {
        if (FishingRope* rope = rod->rope()) roots.push_back(rope->gameObject);
        roots.push_back(rod->fishingFloat.get());
        roots.push_back(rod->fishingBait.get());
    }
    for (GameObject* root : roots) {
        // The float and bait references can be empty.
        if (!root) continue;
        // Only renderers that are on get recorded, so those that were already off stay off
        // afterwards, and one reached through two roots is listed once.
        for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>())
            if (r->enabled()) {
                r->SetEnabled(false);
                hiddenMeshes_.push_back(r);
            }
        for (LineRenderer* l : root->GetComponentsInChildren<LineRenderer>())
            if (l->enabled()) {
                l->SetEnabled(false);
                hiddenLines_.push_back(l);
            }
    }
}

void PlayerView::FixedUpdate() { ShowFish(); }

void PlayerView::ShowFish() {
    // Rebuilds on a change of id only; a new weight for the same id leaves the model and scale
    // alone.
    if (currFishId == fishId) return;
    GameManager* gm = GameManager::Instance();
    // An id outside the fish list is not recorded, so the check repeats on each step until the
    // list holds it.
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
        // The model is for display only: without its Fish behaviour and joint, neither moves it
        // out of the hands.
        if (auto* behaviour = model->GetComponent<Fish>()) world().Destroy(behaviour);
        if (auto* joint = model->GetComponent<CharacterJoint>()) world().Destroy(joint);
        model->transform.localRotation = Quaternion(1, 0, 0, 0);
        model->transform.localPosition = Vector3(0, 0, 0);
        // Unit scale here leaves the fish's size to the container alone.
        model->transform.localScale = Vector3(1, 1, 1);
        if (auto* anim = model->GetComponentInChildren<Animator>()) anim->SetTrigger("OnHands");
        fish = model;
    }
    // A 40 cm fish gives 40 * 0.05 = 2; from 140 cm up the scale stays at 7.
    fishContainer->localScale = Vector3(ContainerScale(species.ConvertWeightFishToLength(weight)));
    // Recorded even when no model was created, so a missing one is not looked up on each step.
    currFishId = fishId;
}

void PlayerView::OnDestroy() {
    // This is a plain pointer, and the camera may already be gone when a whole scene is torn down.
    if (headCamera && !headCamera->IsDestroyed()) headCamera->SetEnabled(true);
    for (auto& r : hiddenMeshes_)
        if (r) r->SetEnabled(true);
    for (auto& l : hiddenLines_)
        if (l) l->SetEnabled(true);
}

}  // namespace lakeside
