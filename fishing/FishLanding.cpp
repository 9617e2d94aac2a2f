// The landing: the lift fires GetFishFromWater, the fish is drawn out to the angler, then the
// catch panel opens and the fish is shown by its weight.
#include "core/ScriptsHandler.h"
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
    if (w < 1.f) {
        player->connectLineToLeftHand(true);
        setHookRotate(0, 90, 0);
    } else if (w < 5.f) {
        player->connectFishToLeftHandChwytak(true);
        // The gripper holds the fish by its own body.
        if (player->lineHandlerChwytak) {
            ft.SetPosition(player->lineHandlerChwytak->position());
            if (auto* grip = player->lineHandlerChwytak->gameObject->GetComponent<CharacterJoint>()) {
                grip->connectedBody = rb;
                grip->Reconnect();
            }
        }
    } else {
        showPlayerWithFish();
        return;  // the fish object is gone with the view
    }
    rb->isKinematic = false;
    if (f) f->StopWaterFX();
}

void Rod::showPlayerWithFish() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (hub && hub->mainPlayer) hub->mainPlayer->ShowPlayerView(fishTakeID, fishTakeWeight);
    if (fish) world().Destroy(fish.get());
    fish = nullptr;
    fishScript = nullptr;
}

}  // namespace lakeside
