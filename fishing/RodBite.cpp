// The bite: which fish takes the bait, the bite window and the bite panel.
#include <algorithm>
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/Inventory.h"
#include "fishing/BiteCheck.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/FloatContainer.h"
#include "fishing/HookedFish.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/Rod.h"
#include "fishing/TakePanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace lakeside {

namespace {

// A missing hub or panel counts as not reeling, so a rod can run through its bite logic without
// any reel UI.
bool Reeling() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    return hub && hub->reelRollPanel && hub->reelRollPanel->isRolling;
}

// Distance from the main camera; without a camera nothing counts as close.
float CameraDistance(const Vector3& p) {
    Camera* cam = ReelRollPanel::ViewCamera();
    return cam ? glm::distance(cam->transform->position(), p) : 1e9f;
}

}  // namespace

HookedFish* Rod::hookedFish() const {
    GameObject* f = fish.get();
    if (!f) return nullptr;
    // Asked many times a step; the component search is kept for when the fish changes.
    HookedFish* hf = hookedFish_.get();
    // The cached component is good only for the object it was found on, so putting another fish in
    // `fish` forces a new search. A fish object without a HookedFish is searched again on each
    // call, because null never counts as a hit.
    if (!hf || hf->gameObject != f) {
        hf = f->GetComponent<HookedFish>();
        hookedFish_ = hf;
    }
    return hf;
}

// Water depth under the bait, measured from the surface down to the terrain, so the bait's own
// height does not matter. With no bait, or no ground within the ray's 50 units, the answer is 50,
// which makes unknown ground count as deep.
float Rod::getDeep() {
    if (!fishingBait) return 50;
    Vector3 end = fishingBait->transform.position();
    RaycastHit hit;
    if (Physics::Raycast(Vector3(end.x, WaterLevel(), end.z), Vector3(0, -1, 0), 50.f, 1 << Layers::Terrain, hit,
                         QueryTriggerInteraction::Ignore))
        return hit.distance;
    return 50;
}

// `baitId` is an index into gameBaits. The -1 of an empty bait slot, or an id past the end, is
// accepted by no fish.
bool Rod::checkFishBaitAccept(int fishId, int baitId) {
    GameManager* gm = GameManager::Instance();
    if (!gm || baitId < 0 || static_cast<size_t>(baitId) >= gm->gameBaits.size()) return false;
    const auto& ids = gm->gameBaits[static_cast<size_t>(baitId)].acceptFishId;
    return std::find(ids.begin(), ids.end(), fishId) != ids.end();
}

// Draws one random species and weight per check, fills a BiteCheck from the tackle and lets
// JudgeBite decide. The delay is counted in fixed steps, so this has to be called once per step.
// While a bite or a fish is on, the countdown stands still.
void Rod::CalculateFishTake() {
    if (isTake || fish) return;
    TakeFishDelay = Mathf::MoveTowards(TakeFishDelay, 0.f, Time::fixedDeltaTime());
    if (TakeFishDelay > 0) return;
    // Set before the checks below, so a call that leaves early for want of a hub or a fish list
    // also waits half a second before trying again.
    TakeFishDelay = 0.5f;

    ScriptsHandler* hub = ScriptsHandler::Instance();
    GameManager* gm = GameManager::Instance();
    if (!hub || !hub->levelManager || !gm) return;
    const auto& list = hub->levelManager->normalFish;
    if (list.empty()) return;
    // The draw is used directly as an index, so it relies on the integer Range leaving out its
    // upper bound; the empty list has to be turned away first.
    const auto& candidate = list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
    // Kept to two decimals: a draw of 1.2375 becomes 1.24. The same rounded figure is judged here
    // and later given to the hooked fish.
    float weight = static_cast<float>(
        ScriptsHandler::Round(Random::Range(candidate.weight.x, candidate.weight.y), 2));

    BiteCheck check;
    check.weight = weight;
    check.method = rod_method == FLOAT      ? BiteCheck::Method::Float
                   : rod_method == SPINNING ? BiteCheck::Method::Spinning
                                            : BiteCheck::Method::Other;
    // Only a float rig has its hook looked up; for the other methods the hook fields keep the
    // defaults of BiteCheck.
    if (rod_method == FLOAT) {
        int uid = Inventory::getUniqueIdActiveItem(gm->_playerData, ItemCategory::Hooks);
        int hookId = Inventory::getGameIdFormUniqueId(gm->_playerData, ItemCategory::Hooks, uid);
        bool owned = false;
        // The id alone is not enough: the player's list must hold a hook with that id that is also
        // active. Otherwise `e` stays null and the check runs with no hook fitted.
        for (const auto& h : gm->_playerData.PlayerHooks) owned = owned || (h.uniqueId == uid && h.isActive);
        const GameHooks* e =
            owned && hookId >= 0 && static_cast<size_t>(hookId) < gm->gameHooks.size() ? &gm->gameHooks[hookId] : nullptr;
        check.hookFitted = e != nullptr;
        if (e) {
            check.hookMinWeight = e->weightFishAccept.x;
            check.hookMaxWeight = e->weightFishAccept.y;
        }
    }
    check.lineStrength = lineStrength;
    check.rodStrength = rodStrength;
    check.reelStrength = reelStrength;
    check.baitAttracts = checkFishBaitAccept(candidate.fishID, currentBaitId);
    check.efficacy = currentBaitId >= 0 && static_cast<size_t>(currentBaitId) < gm->gameBaits.size()
                         ? gm->gameBaits[static_cast<size_t>(currentBaitId)].efficacy
                         : 0;
    // Without a float the rod's own position is used for the distance to the camera.
    Vector3 floatAt = fishingFloat ? fishingFloat->transform.position() : transform->position();
    check.reeling = Reeling();
    check.distanceToCamera = rod_method == FLOAT || rod_method == SPINNING ? CameraDistance(floatAt) : 1e9f;
    check.lureDepthIndicator = takePanelScript ? takePanelScript->spinningDeep : 0.25f;

    // The depth probe and the roll happen only as far as the check gets, as they always have.
    BiteVerdict verdict = JudgeBite(check);
    // Each pass judges the same check again with one more field filled in. Depth comes before the
    // roll because the verdict after the depth probe may itself be NeedsRoll. Most of the cost is
    // the ray cast, so a check that fails earlier never pays for it.
    if (verdict == BiteVerdict::NeedsDepth) {
        check.depth = getDeep();
        verdict = JudgeBite(check);
    }
    if (verdict == BiteVerdict::NeedsRoll) {
        check.roll = Random::Range(0, 100);
        Log::Debug(" take: {} / {}", *check.roll, check.efficacy);
        verdict = JudgeBite(check);
    }
    switch (verdict) {
        case BiteVerdict::HookNotAccepted: Log::Debug("hook not accept"); break;
        case BiteVerdict::EquipmentNotAccepted: Log::Debug("equipment not accept"); break;
        case BiteVerdict::TooShallowFor1Kg: Log::Debug("deep < 0.4 not accept"); break;
        case BiteVerdict::TooShallowFor2Kg: Log::Debug("deep < 0.7 not accept"); break;
        case BiteVerdict::TooShallowFor4Kg: Log::Debug("deep < 1.5 not accept"); break;
        case BiteVerdict::BaitNotAccepted: Log::Debug("bait not accept"); break;
        case BiteVerdict::NoTake:
            // A fish mouthed the bait and let go: a nibble, nothing to strike at.
            Nibble();
            break;
        case BiteVerdict::Take:
            // Id and weight outlive the bite window: CatchFish reads them to build the fish after
            // TakeFish has already cleared isTake.
            fishTakeID = candidate.fishID;
            fishTakeWeight = weight;
            isTake = true;
            // This pause starts to run only once the bite is over, since the function returns
            // early while isTake is set. With a draw of 3, a missed bite is followed by 3 s
            // without a check.
            TakeFishDelay = Random::Range(2.f, 5.f);
            break;
        default: break;  // no bite, and nothing to say
    }
}

void Rod::Nibble() {
    if (takePanelScript) takePanelScript->Nibble();
    if (rod_method == FLOAT && fishingFloat)
        if (auto* fc = fishingFloat->GetComponent<FloatContainer>()) fc->nibbleTime = FloatContainer::kNibbleSeconds;
}

// Advances the bite window by one fixed step: the first call sets it up, later calls let the line
// point wander, and the last clears everything. A strike through TakeFish can end it sooner.
void Rod::Take() {
    if (!isTake) return;
    FloatContainer* fc = rod_method == FLOAT && fishingFloat ? fishingFloat->GetComponent<FloatContainer>() : nullptr;
    // A zero start point marks a window not yet set up, which is why both ways of ending a bite
    // put it back to zero.
    if (takeStartPointMove == Vector3(0, 0, 0)) {
        takeStartPointMove = takeDstPointMove = virtual_rope_point;
        takeTime = Random::Range(0.5f, 3.f);
        if (fc) fc->isTake = true;
        if (takePanelScript) takePanelScript->isTake = true;
    }
    float dt = Time::fixedDeltaTime();
    Vector3 d = virtual_rope_point - takeDstPointMove;
    // The squared distance is compared, so 1e-10 means within 0.00001 units. New targets lie
    // within 0.5 of the start point, not of the current one, so the wandering cannot drift away.
    // The first call always lands here, as both points are still equal.
    if (glm::dot(d, d) < 1e-10f) {
        Vector2 c = Random::insideUnitCircle() * 0.5f;
        takeDstPointMove = takeStartPointMove + Vector3(c.x, 0, c.y);
    } else {
        // At 0.2 units a second, a target 0.3 units away takes 1.5 s to reach. The window's time
        // runs only on moving steps, not on those that pick a target.
        virtual_rope_point = MoveTowards(virtual_rope_point, takeDstPointMove, 0.2f * dt);
        takeTime = Mathf::MoveTowards(takeTime, 0.f, dt);
    }
    // Reeling ends the bite for a float rig only; a spinning rig can be reeled right through the
    // window.
    if (takeTime <= 0 || (rod_method == FLOAT && Reeling())) {
        takeStartPointMove = takeDstPointMove = Vector3(0, 0, 0);
        if (takePanelScript) takePanelScript->isTake = false;
        if (fc) fc->isTake = false;
        isTake = false;
    }
}

// The strike. The window is closed with the same resets as in Take before the fish is made, so the
// bite is spent even if CatchFish cannot build one.
void Rod::TakeFish() {
    if (!isTake) return;
    takeStartPointMove = takeDstPointMove = Vector3(0, 0, 0);
    if (takePanelScript) takePanelScript->isTake = false;
    if (rod_method == FLOAT && fishingFloat)
        if (auto* fc = fishingFloat->GetComponent<FloatContainer>()) fc->isTake = false;
    isTake = false;
    CatchFish();
}

void Rod::BuildTakePanel() {
    if (takePanel) return;
    if (rod_method != FLOAT && rod_method != SPINNING) return;
    RegisterTakePanelTemplates();
    ScriptsHandler* hub = ScriptsHandler::Instance();
    Template t;
    if (hub) t = rod_method == SPINNING ? hub->TakeSpinningPrefab : hub->TakeFloatPrefab;
    // Fallback by name, used when there is no hub or its prefab slot is empty.
    if (!t) t = Template::Find(rod_method == SPINNING ? "TakeSpinningPanel" : "TakeFloatPanel");
    Transform* parent = hub && hub->TakePanelContainer ? &hub->TakePanelContainer->transform : nullptr;
    GameObject* panel = t.Instantiate(parent);
    // takePanel stays empty on failure, so a later call can try again.
    if (!panel) return;
    takePanel = panel;
    takePanelScript = panel->GetComponent<TakePanel>();
}

// Callers such as RollLine ask on every step; SetActive is reached only when the state really
// changes.
void Rod::ShowHideTakePanel(bool visible) {
    if (takePanel && takePanel->activeSelf() != visible) takePanel->SetActive(visible);
}

}  // namespace lakeside
