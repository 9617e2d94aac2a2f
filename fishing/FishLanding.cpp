// The landing: the lift fires GetFishFromWater, the fish is drawn out to the angler, then the
// catch panel opens and the fish is shown by its weight.
#include <cmath>

#include "fishing/ScriptsHandler.h"
#include "fishing/Fish.h"
#include "fishing/MainPlayer.h"
#include "fishing/Reel.h"
#include "fishing/Rod.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"

namespace lakeside {

void Rod::GetFishFromWater() {
    if (HookedFish* hf = hookedFish()) hf->gettingToHand = true;
    if (reel) {
        reel->isReeling = false;
        reel->showHand = false;
    }
    rod_state = GETFISH;
    if (ScriptsHandler* hub = ScriptsHandler::Instance(); hub && hub->mainPlayer)
        hub->mainPlayer->playerMode = fishTakeWeight < 5 ? MainPlayer::SHOW_FISH_HAND : MainPlayer::SHOW_FISH_PLAYER;
}

void Rod::GettingFish() {
    if (!fish) return;
    ScriptsHandler* hub = ScriptsHandler::Instance();
    MainPlayer* player = hub ? hub->mainPlayer : nullptr;
    if (!player) return;
    auto* rb = fish->GetComponent<Rigidbody>();
    if (!rb || !rb->isKinematic) return;
    Fish* f = fish->GetComponent<Fish>();
    Vector3 to = player->transform->position();
    Transform& ft = fish->transform;
    if (f && !linePoints.empty() && linePoints[0]) f->lookAtFish(linePoints[0]->position());
    float d = glm::distance(ft.position(), to);
    ft.SetPosition(MoveTowards(ft.position(), to, (d + 2.f) * Time::fixedDeltaTime()));
    Vector3 left = ft.position() - to;
    if (glm::dot(left, left) >= 1e-10f) return;

    hub->ShowFishCatchPanel(fishTakeID, fishTakeWeight);
    float w = f ? f->weight : fishTakeWeight;
    if (w >= 5.f) {
        showPlayerWithFish();
        return;  // the fish object is gone with the view
    }
    // A fish many times heavier than the bait and the line links would stretch the light chain
    // metres below the hand, so the landed fish is held kinematically: under 1 kg it hangs from
    // the bait a hand's width below the fingers, above that the gripper holds it by the lip.
    if (w < 1.f) {
        player->connectLineToLeftHand(true);
        setHookRotate(0, 90, 0);
        landedHolder_ = player->lineHandler;
        holderDrop_ = 0.08f;
    } else {
        player->connectFishToLeftHandChwytak(true);
        if (player->lineHandlerChwytak)
            if (auto* grip = player->lineHandlerChwytak->gameObject->GetComponent<CharacterJoint>()) {
                grip->connectedBody = rb;
                grip->Reconnect();
            }
        landedHolder_ = player->lineHandlerChwytak;
        holderDrop_ = 0;
    }
    HoldLandedFish();
    if (f) f->StopWaterFX();
}

void Rod::HoldLandedFish() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!landedHolder_ || !fishingBait || !hub || !hub->mainPlayer) return;
    Vector3 at = landedHolder_->position() - Vector3(0, holderDrop_, 0);
    if (auto* rb = fishingBait->GetComponent<Rigidbody>()) {
        rb->isKinematic = true;
        rb->MovePosition(at);
    }
    fishingBait->transform.SetPosition(at);
    // The fish hangs nose up from the hook, its side to the angler, swaying a little.
    if (!fish) return;
    Transform& ft = fish->transform;
    float length = ft.localScale.y * 0.2f;  // the model's unit body is a fifth of the root's scale
    ft.SetPosition(at - Vector3(0, 0.5f * length + 0.02f, 0));
    Vector3 right = hub->mainPlayer->transform->right();
    float sway = glm::radians(12.f * std::sin(Time::time() * 2.3f));
    ft.SetRotation(glm::angleAxis(sway, Vector3(0, 1, 0)) * glm::quatLookAt(Vector3(0, -1, 0), right));
}

void Rod::showPlayerWithFish() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (hub && hub->mainPlayer) hub->mainPlayer->ShowPlayerView(fishTakeID, fishTakeWeight);
    if (fish) world().Destroy(fish.get());
    fish = nullptr;
    fishScript = nullptr;
}

}  // namespace lakeside
