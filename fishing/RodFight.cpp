// The fight: hooking, reeling, the tug-of-war with the fish, and the drag.
#include <optional>
#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/FloatContainer.h"
#include "fishing/HookedFish.h"
#include "fishing/MainPlayer.h"
#include "fishing/Reel.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/Rod.h"
#include "fishing/Rodbending.h"
#include "fishing/TakePanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace lakeside {

namespace {

ReelRollPanel* Panel() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    return hub ? hub->reelRollPanel : nullptr;
}

// Transform and rigidbody get the same target, so the physics body does not hold on to the old
// place. An object without a body is simply moved.
void MoveBody(GameObject* body, const Vector3& to) {
    body->transform.SetPosition(to);
    if (auto* rb = body->GetComponent<Rigidbody>()) rb->MovePosition(to);
}

}  // namespace

// Turns the id and weight stored by the bite into a fish object tied to the bait. fishTakeID is an
// index into gameFish. A fish already on, an id out of range or a missing bait leaves everything
// untouched.
void Rod::CatchFish() {
    if (fish) return;
    GameManager* gm = GameManager::Instance();
    if (!gm || fishTakeID < 0 || static_cast<size_t>(fishTakeID) >= gm->gameFish.size() || !fishingBait) return;
    ShowHideTakePanel(false);
    const GameFish& species = gm->gameFish[static_cast<size_t>(fishTakeID)];
    std::string model = species.GetFishModel(fishTakeWeight);
    GameObject* f = Template::Find(model).Instantiate();
    HookedFish* hf = f ? f->GetComponent<HookedFish>() : nullptr;
    if (!hf) {
        Log::Warn("no fish model \"{}\" for fish {}", model, fishTakeID);
        // Nothing else refers to the new object yet, so it has to be destroyed here. `fish` is
        // still empty, and bite checks can go on.
        if (f) world().Destroy(f);
        return;
    }
    // The model's size follows the length worked out from the weight: a length of 40 gives a scale
    // of 2 on all axes.
    float scale = species.ConvertWeightFishToLength(fishTakeWeight) * 0.05f;
    f->transform.localScale = Vector3(scale);
    fish = f;
    hf->gameId = fishTakeID;
    hf->weight = fishTakeWeight;
    hf->_rod = this;
    hf->ConnectToHook(fishingBait.get());
    // A kinematic body is not moved by forces or joints, so the float must be released before the
    // fish can pull it along.
    if (fishingFloat)
        if (auto* rb = fishingFloat->GetComponent<Rigidbody>()) rb->isKinematic = false;
    if (ReelRollPanel* panel = Panel()) {
        if (rod_method == FLOAT) {
            panel->add_damegeFloat();
            panel->add_damegeHook();
        } else if (rod_method == SPINNING) {
            panel->add_damegeLure();
        }
    }
    if (ScriptsHandler* hub = ScriptsHandler::Instance()) hub->ShowCatchFishAnimationUi();
}

// The gap between the line point and what hangs on the line, scaled by the brake: 3 units apart at
// a brake of 0.5 gives 1.5. A hooked fish is measured at its line point, otherwise the float is
// used. With neither, or with the brake at 0, the tension is 0.
float Rod::GetLinesTension() {
    ReelRollPanel* panel = Panel();
    float brake = panel ? panel->brake_value : 1.f;
    Transform* end = nullptr;
    if (HookedFish* hf = hookedFish()) end = hf->LinePoint();
    else if (fishingFloat) end = &fishingFloat->transform;
    if (!end) return 0;
    return glm::distance(virtual_rope_point, end->position()) * brake;
}

FightRig Rod::fightRig() const {
    ReelRollPanel* panel = Panel();
    return FightRig{lineStrength, rodStrength, reelStrength, panel ? panel->brake_value : 1.f};
}

// One step of the line, with or without a fish: reel in, update the loads, then either hand over
// to RollFish or move the lure's depth and the float.
void Rod::RollLine() {
    ReelRollPanel* panel = Panel();
    if (!panel) return;
    // Measured before reeling moves the line point, so the loads and the float test below use the
    // gap as the step found it. RollFish measures again.
    float T = GetLinesTension();
    Vector3 tip = linePoints.empty() ? transform->position() : linePoints[0]->position();
    // The line is reeled toward the spot on the water right below the rod tip, not to the tip
    // itself.
    Vector3 R(tip.x, WaterLevel(), tip.z);
    float dt = Time::fixedDeltaTime();
    HookedFish* hf = hookedFish();
    // Once the fish is being brought to hand, the line point and the loads are left alone.
    if (hf && hf->gettingToHand) return;

    // The bite panel hides while a fish is on or a float rig is reeled, and shows otherwise;
    // decided once, so a fight does not switch it off and on again every step.
    if (hf) ShowHideTakePanel(false);
    else if (!panel->isRolling) ShowHideTakePanel(true);
    else if (rod_method == FLOAT) ShowHideTakePanel(false);
    if (panel->isRolling) {
        if (reel) reel->isReeling = true;
        // At a speed of 3 and a step of 0.02 s the line point comes in by 0.12 units.
        virtual_rope_point = MoveTowards(virtual_rope_point, R, 2.f * panel->speed * dt);
    } else if (reel) {
        reel->isReeling = false;
    }
    ScriptsHandler* hub = ScriptsHandler::Instance();
    // This pull adds to any reeling in the same step and needs no turning reel.
    if (hub && hub->mainPlayer && hub->mainPlayer->manualTake)
        virtual_rope_point = MoveTowards(virtual_rope_point, R, 2.f * dt);

    // A panel that was hidden shows a rod's loads from zero again.
    if (panel->loadsShown() != this) {
        fightLoads = FightLoads{};
        panel->ShowLoadsOf(this);
    }
    std::optional<FightFish> onLine;
    if (hf) onLine = FightFish{hf->weight, hf->power};
    fightLoads = NextFightLoads(fightLoads, fightRig(), onLine, T);

    if (hf) {
        if (bending) bending->bend = fightLoads.rodBend;
        RollFish();
        return;
    }

    if (rod_method == SPINNING && takePanelScript) {
        float s = lureSpeedDeep == 0 ? 0.1f : lureSpeedDeep == 1 ? 0.3f : lureSpeedDeep == 2 ? 0.6f : 0.5f;
        // Depth settings by lure type, at rest and while reeled. Type 0 rests at 1 and is drawn to
        // 0 by reeling; type 1 does the opposite. An unknown type is treated as 0.
        static constexpr float kRest[] = {1.f, 0.f, 0.2f, 0.5f};
        static constexpr float kReeled[] = {0.f, 1.f, 0.f, 0.f};
        int type = lureType >= 0 && lureType < 4 ? lureType : 0;
        // A reference into the panel: the value moved here is what the next bite check reads as
        // the lure's depth.
        float& deep = takePanelScript->spinningDeep;
        if (panel->isRolling) {
            takePanelScript->speedAnimation = panel->speed + 1.f;
            deep = Mathf::MoveTowards(deep, kReeled[type], panel->speed * 0.7f * dt);
        } else {
            takePanelScript->speedAnimation = s + 0.5f;
            // Only types 0 and 3 use the lure's own rate. At 0.1 a second, type 0 needs 10 s to go
            // from 0 to 1.
            float rate = type == 0 || type == 3 ? s : 0.3f;
            deep = Mathf::MoveTowards(deep, kRest[type], rate * dt);
        }
    }

    // Zero tension means that the float already sits on the line point or that the brake is fully
    // open.
    if (T == 0 || !fishingFloat) return;
    Vector3 at = MoveTowards(fishingFloat->transform.position(), virtual_rope_point, 2.f * panel->speed * dt);
    MoveBody(fishingFloat.get(), at);
    // Compared with the water point under the tip: within half a unit the rig counts as reeled in.
    if (glm::distance(at, R) < 0.5f) GetHookFromWater();
}

// One step of the tug-of-war. The tension is taken afresh because RollLine may just have moved the
// line point. The fish is drawn toward the line first, and line is then given toward its new
// position, so the order affects the result.
void Rod::RollFish() {
    HookedFish* hf = hookedFish();
    ReelRollPanel* panel = Panel();
    if (!hf || !panel) return;
    float T = GetLinesTension();
    float dt = Time::fixedDeltaTime();
    FightPull pull = PullOf(fightRig(), FightFish{hf->weight, hf->power}, T);
    Transform* cp = hf->LinePoint();
    cp->SetPosition(MoveTowards(cp->position(), virtual_rope_point, pull.towardLine * dt));
    // An open drag gives line toward the fish.
    virtual_rope_point = MoveTowards(virtual_rope_point, cp->position(), pull.lineOut * dt);
    setRoolSoundDrag(T);
}

// With the brake at 1 or above no line is given and there is no sound. The audio source is made
// the first time it is needed and then kept.
void Rod::setRoolSoundDrag(float tension) {
    ReelRollPanel* panel = Panel();
    if (!panel || panel->brake_value >= 1.f) return;
    if (!dragAudioSource) {
        dragAudioSource = gameObject->AddComponent<AudioSource>();
        dragAudioSource->clip = "drag";
        dragAudioSource->playOnAwake = false;
    }
    if (tension < 0.5f || dragAudioSource->isPlaying()) return;
    Camera* cam = ReelRollPanel::ViewCamera();
    if (!fishingFloat) return;
    Vector3 from = cam ? cam->transform->position() : transform->position();
    float d = glm::distance(fishingFloat->transform.position(), from);
    // Plays only if the float is farther from the camera than at the last measurement: 6.2 after
    // 6.0 sounds, 5.9 does not. The distance is not updated while the clip is playing or the
    // tension is low.
    if (d > lastDstDrag) dragAudioSource->Play();
    lastDstDrag = d;
}

// Only books the lost tackle; `fish` is not changed here. Each method loses line, a float rig also
// its hook and bait and, on a roll of 2, its float.
void Rod::CutTheFish() {
    ShowHideTakePanel(false);
    SubAmountOfItem(ItemCategory::Lines, 2);
    if (rod_method == FLOAT) {
        if (Random::Range(1, 3) == 2) SubAmountOfItem(ItemCategory::Floats, 1);
        SubAmountOfItem(ItemCategory::Hooks, 1);
        SubAmountOfItem(ItemCategory::Baits, 1);
    } else if (rod_method == SPINNING) {
        SubAmountOfItem(ItemCategory::Lures, 1);
    }
}

}  // namespace lakeside
