/*
 * Runs one fishing rod: it builds the line, bait, float and reel from the player's active gear,
 * then takes a cast through its states. Throw moves the rod to TROWING, FixedUpdate flies the
 * float to throwPointDst, and the landing leads either to FISHING or, on land, to a reset that
 * ends in IDLE. Setup comes in two steps, Start and half a second later SetOtherItems, because the
 * float is tied to a link of the rope. LateUpdate only draws the line. Scene objects and gear
 * models can be absent, so they are tested before use.
 */
#include "fishing/Rod.h"
#include "fishing/AnglerControls.h"

#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "core/Inventory.h"
#include "fishing/FishingRope.h"
#include "fishing/FishingTemplates.h"
#include "fishing/FloatContainer.h"
#include "fishing/GearModels.h"
#include "fishing/Hook.h"
#include "fishing/MainPlayer.h"
#include "fishing/Reel.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/RodChain.h"
#include "fishing/Rodbending.h"
#include "fishing/RopeLink.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

namespace lakeside {

namespace {

// What a cast's landing ray may hit: not the line, the rig, the angler or a hooked fish.
int LandingMask() {
    return Physics::DefaultRaycastLayers & ~(1 << Layers::Rope) & ~(1 << Layers::Player) & ~(1 << Layers::Fish);
}

// Catalog ids are plain indices into the catalog; a negative id or one past the end gives null,
// which callers treat as an item to skip.
template <class Catalog>
const typename Catalog::value_type* Entry(const Catalog& c, int id) {
    return id >= 0 && static_cast<size_t>(id) < c.size() ? &c[static_cast<size_t>(id)] : nullptr;
}

}  // namespace

// Height of the water surface in world space, or 0 while there is no hub or water.
float Rod::WaterLevel() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    return hub && hub->water ? hub->water->transform.position().y : 0.f;
}

// Looked up from the rope object at each call; null when that object or its component is absent,
// so callers have to test it.
FishingRope* Rod::rope() const { return fishingRope ? fishingRope->GetComponent<FishingRope>() : nullptr; }

// Templates only fill the gaps: a prefab assigned beforehand is kept.
void Rod::Awake() {
    if (!floatPrefab) floatPrefab = Template::Find(FishingTemplates::kFishingFloat);
    if (!baitPrefab) baitPrefab = Template::Find(FishingTemplates::kFishingBait);
    if (!ropePrefab) ropePrefab = Template::Find(FishingTemplates::kFishingRope);
}

void Rod::Start() {
    // Start, not Awake: the angler sets GameId and uniqId right after building the model.
    bending = GetComponent<Rodbending>();
    rodLineRenderer = GetComponent<LineRenderer>();
    if (!rodLineRenderer) rodLineRenderer = gameObject->AddComponent<LineRenderer>();
    rodLineRenderer->startWidth = rodLineRenderer->endWidth = 0.001f;
    // One position for each guide and one more for the reel: six guides need seven positions.
    rodLineRenderer->SetPositionCount(static_cast<int>(linePoints.size()) + 1);

    Vector3 at = transform->position();
    // The bait is made before the rope, whose end point is the bait's transform.
    if (GameObject* bait = baitPrefab.Instantiate()) {
        bait->transform.SetPosition(at);
        fishingBait = bait;
        if (auto* joint = bait->GetComponent<CharacterJoint>()) joint->limitsWhenNear = true;
    }
    if (GameObject* r = ropePrefab.Instantiate()) {
        r->transform.SetPosition(at);
        fishingRope = r;
        if (FishingRope* fr = r->GetComponent<FishingRope>()) {
            fr->startPoint = linePoints.empty() ? transform : linePoints[0];
            fr->endPoint = fishingBait ? &fishingBait->transform : nullptr;
        }
    }
    if (GameManager* gm = GameManager::Instance())
        if (const GameRods* r = Entry(gm->gameRods, GameId)) {
            rodStrength = r->strength;
            throwMaxRange = static_cast<float>(r->maxRange);
        }
    // SetOtherItems picks the float's link by counting the rope's links at the moment it runs, so
    // links added later would not move the float.
    Invoke(0.5f, [this] { SetOtherItems(); });
}

void Rod::SetOtherItems() {
    SettingRodMethod();
    if (GameObject* f = floatPrefab.Instantiate()) {
        f->transform.SetPosition(transform->position());
        fishingFloat = f;
        FishingRope* fr = rope();
        // The fifth link from the bait end: with 20 links this is index 15. Without a rope the
        // float stays at the rod, joined to nothing.
        int linkIndex = fr ? static_cast<int>(fr->links.size()) - 5 : -1;
        if (fr) fr->leadPoint = &f->transform;
        if (GameObject* link = fr ? fr->GetCapsuleLink(linkIndex) : nullptr) {
            // Moved onto the link before the joint is connected, so the two bodies do not start
            // out far apart.
            f->transform.SetPosition(link->transform.position());
            if (auto* joint = f->GetComponent<CharacterJoint>()) {
                joint->connectedBody = link->GetComponent<Rigidbody>();
                // The float hangs well inside its limits nearly all the time.
                joint->limitsWhenNear = true;
            }
        }
    }
    if (bending) {
        bending->Target = fishingFloat ? &fishingFloat->transform : nullptr;
        bending->ControlPoint = linePoints.empty() ? transform : linePoints[0];
    }
    // The float body has to exist by now, as its model is hung on it, and the reel has to be
    // mounted before RefreshMaterial, which does nothing without one.
    if (rod_method == FLOAT) ResetupToFloat();
    else if (rod_method == SPINNING) ResetupToSpinning();
    RefreshMaterial();
}

// The active bait decides the method: natural bait means FLOAT, anything else SPINNING. The loop
// does not stop at the first match, so with several active baits the last one counts; with none,
// rod_method keeps its value.
void Rod::SettingRodMethod() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    for (const auto& b : gm->_playerData.PlayerBaits) {
        if (!b.isActive) continue;
        const GameBaits* e = Entry(gm->gameBaits, b.ID);
        if (!e) continue;
        rod_method = e->isNaturalBait ? FLOAT : SPINNING;
    }
}

namespace {

// Mounts the active reel in place of the current one. An id that is not in the catalog, or a rod
// without a reelContainer, leaves the mounted reel alone. If the new model carries no Reel,
// rod.reel becomes null, and drawing the line and refreshing its material are then skipped.
void SetupReel(Rod& rod, GameManager& gm) {
    for (const auto& owned : gm._playerData.PlayerReels) {
        if (!owned.isActive) continue;
        const GameReels* e = Entry(gm.gameReels, owned.ID);
        if (!e || !rod.reelContainer) continue;
        if (rod.currReel) rod.world().Destroy(rod.currReel.get());
        GameObject* m = GearModels::Instantiate(e->model, e->tint, &rod.reelContainer->transform);
        rod.currReel = m;
        rod.reel = m ? m->GetComponent<Reel>() : nullptr;
        rod.reelStrength = e->strength;
    }
}

}  // namespace

// Hangs the gear as a chain: hook on the bait body, bait on the hook's container, float model on
// the float body. Bait and float are handled inside the hook's loop, so without an active hook
// neither is replaced.
void Rod::ResetupToFloat() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    SetupReel(*this, *gm);
    PlayerData& pd = gm->_playerData;
    for (const auto& owned : pd.PlayerHooks) {
        if (!owned.isActive || !fishingBait) continue;
        const GameHooks* e = Entry(gm->gameHooks, owned.ID);
        if (!e) continue;
        if (currHook) world().Destroy(currHook.get());
        GameObject* h = GearModels::Instantiate(e->model, e->tint, &fishingBait->transform);
        currHook = h;
        hook = h ? h->GetComponent<Hook>() : nullptr;
        for (const auto& ob : pd.PlayerBaits) {
            if (!ob.isActive || !hook || !hook->baitContainer) continue;
            const GameBaits* be = Entry(gm->gameBaits, ob.ID);
            if (!be) continue;
            if (currBait) world().Destroy(currBait.get());
            currBait = GearModels::Instantiate(be->model, be->tint, hook->baitContainer);
            currentBaitId = ob.ID;
        }
        for (const auto& of : pd.PlayerFloats) {
            if (!of.isActive || !fishingFloat) continue;
            const GameFloats* fe = Entry(gm->gameFloats, of.ID);
            if (!fe) continue;
            if (currFloat) world().Destroy(currFloat.get());
            GameObject* fm = GearModels::Instantiate(fe->model, fe->tint, &fishingFloat->transform);
            currFloat = fm;
            if (!fm) continue;
            // Read from the fresh model, before setFloatScaleInDistance enlarges it; that method
            // works out each later scale from this value.
            orginalFloatScale = fm->transform.localScale;
            // ResetupToSpinning removes the container, so a return to float fishing may have to
            // add it again. It must point at the new model, since the previous one has just been
            // destroyed.
            auto* fc = fishingFloat->GetComponent<FloatContainer>();
            if (!fc) fc = fishingFloat->AddComponent<FloatContainer>();
            fc->currentFloatObject = &fm->transform;
        }
    }
}

// Puts the lure straight on the bait body, with no hook between, and takes over its type and depth
// values. Only the float's model and FloatContainer are removed: the fishingFloat body stays,
// because a spinning cast flies by it too.
void Rod::ResetupToSpinning() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    SetupReel(*this, *gm);
    for (const auto& ob : gm->_playerData.PlayerBaits) {
        if (!ob.isActive || !fishingBait) continue;
        const GameBaits* e = Entry(gm->gameBaits, ob.ID);
        if (!e) continue;
        if (currBait) world().Destroy(currBait.get());
        currBait = GearModels::Instantiate(e->model, e->tint, &fishingBait->transform);
        currentBaitId = ob.ID;
        lureType = static_cast<int>(e->typeOfLure);
        lureSpeedDeep = static_cast<int>(e->speedDeep);
    }
    if (currHook) world().Destroy(currHook.get());
    if (currFloat) world().Destroy(currFloat.get());
    currHook = nullptr;
    currFloat = nullptr;
    hook = nullptr;
    if (fishingFloat)
        if (auto* fc = fishingFloat->GetComponent<FloatContainer>()) world().Destroy(fc);
}

// Gives reel, guides and rope one shared material, so the line looks the same along its whole
// length. It needs a mounted reel; without one lineStrength is not updated either.
void Rod::RefreshMaterial() {
    GameManager* gm = GameManager::Instance();
    if (!reel || !gm) return;
    for (const auto& owned : gm->_playerData.PlayerLines) {
        if (!owned.isActive) continue;
        const GameLines* e = Entry(gm->gameLines, owned.ID);
        if (!e) continue;
        auto mat = Material::Make(GearModels::ParseTint(e->tint, Color(0.9f, 0.9f, 0.9f)));
        mat->name = e->model;
        if (reel->lineRenderer) reel->lineRenderer->material = mat;
        if (rodLineRenderer) rodLineRenderer->material = mat;
        if (FishingRope* fr = rope()) fr->RopeMaterial = mat;
        lineStrength = e->strength;
    }
}

void Rod::SettingLine() {
    if (!rodLineRenderer || !reel || !reel->lineStartPoint) return;
    rodLineRenderer->useWorldSpace = true;
    rodLineRenderer->SetPositionCount(static_cast<int>(linePoints.size()) + 1);
    RodChain chain;  // the guides share the rod's bones
    for (size_t i = 0; i < linePoints.size(); ++i)
        rodLineRenderer->SetPosition(static_cast<int>(i), chain.Position(*linePoints[i]));
    // The last position closes the line at the reel, after the guides from linePoints[0]
    // downwards.
    rodLineRenderer->SetPosition(static_cast<int>(linePoints.size()), chain.Position(*reel->lineStartPoint));
}

void Rod::LateUpdate() {
    SettingLine();
    if (FishingRope* fr = rope()) {
        // A float or ground rig lying still on the water; a lure or a fish keeps the line taut.
        bool resting = rod_state == FISHING && !fish && rod_method != SPINNING && !(reel && reel->isReeling) &&
                       fishingFloat && std::fabs(fishingFloat->transform.position().y - WaterLevel()) < 0.3f;
        // The 0.3 margin works both ways: with the water at height 2, a float at 2.2 or 1.8 rests,
        // and one at 2.4 does not.
        fr->drawResting = resting;
        fr->restingWaterLevel = WaterLevel();
    }
}

// Judges the landing point before the flight begins; throwPointDst must already be set. The ray
// starts 10 units above it and reaches 10 below, and the first thing hit must be tagged Water, so
// a pier over the water fails the cast. A failed cast still flies: FixedUpdate acts on throwFail
// at arrival.
void Rod::Throw() {
    throwFail = false;
    RaycastHit hit;
    Vector3 from = throwPointDst + Vector3(0, 10, 0);
    if (Physics::Raycast(from, Vector3(0, -1, 0), 20.f, LandingMask(), hit, QueryTriggerInteraction::Collide)) {
        GameObject* target = hit.gameObject();
        if (!target || !target->CompareTag("Water")) throwFail = true;
    } else {
        // Nothing below the target: off the edge of the location, so the rig comes back.
        throwFail = true;
    }
    rod_state = TROWING;
    // Makes the next fixed step do the one-time start of the flight.
    flightStarted_ = false;
    if (FishingRope* fr = rope()) fr->islineReady = true;
}

// The rod in hand is reset through its player; any other rod resets itself.
void Rod::GetHookFromWater() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (hub && hub->mainPlayer && hub->mainPlayer->currentRodHandle == this) hub->mainPlayer->ResetRod();
    else ResetThrow();
}

// Brings the rig back to the tip and the rod to IDLE. It needs reel, rope and bending together:
// with one of them absent it returns before changing anything, including rod_state.
void Rod::ResetThrow() {
    FishingRope* fr = rope();
    if (!reel || !fr || !bending) return;
    reel->isReeling = false;
    reel->showHand = false;
    rod_state = IDLE;
    flightStarted_ = false;
    landedHolder_ = nullptr;
    fr->islineReady = false;
    fr->ResetRope();
    throwPower = 0;
    throwPointDst = Vector3(0, 0, 0);
    // The reel panel reads its bars from these loads, so they have to drop with the fight.
    fightLoads = FightLoads{};
    bending->bend = 0;
    setHookRotate(90, 0, 0);
    // The rig is back at the tip at once: a body yanked in from far out by hard line limits
    // would fling the whole chain.
    Vector3 tip = fr->startPoint ? fr->startPoint->position() : transform->position();
    for (RopeLink* link : fr->links)
        if (link) {
            if (auto* rb = link->GetComponent<Rigidbody>()) {
                // Speed left over from the water would carry the link away from the tip again.
                rb->SetVelocity(Vector3(0));
                rb->MovePosition(tip);
            }
            link->transform->SetPosition(tip);
        }
    for (GameObject* body : {fishingBait.get(), fishingFloat.get()})
        if (body) {
            body->transform.SetPosition(tip);
            if (auto* rb = body->GetComponent<Rigidbody>()) {
                // The flight made the float kinematic; physics has to take it back for it to hang
                // from the line.
                rb->isKinematic = false;
                rb->SetVelocity(Vector3(0));
            }
        }
    if (rod_method == FLOAT && fishingFloat)
        if (auto* fc = fishingFloat->GetComponent<FloatContainer>()) fc->isTake = false;
    // Each reset that gets this far costs one use of the active line. It comes last because a
    // used-up line makes the player reload the rod.
    SubAmountOfItem(ItemCategory::Lines, 1);
}

void Rod::setHookRotate(float x, float y, float z) {
    if (currHook) currHook->transform.SetLocalEulerAngles({x, y, z});
}

// Charges one of the player's active items and, when that uses it up, reloads the rod and tells
// the player. Categories outside Lines to Lures are charged but go no further, so the order of the
// enum matters here.
void Rod::SubAmountOfItem(ItemCategory category, int value) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    Inventory::Use use = Inventory::UseActiveItem(gm->_playerData, category, value);
    if (!use.used || category < ItemCategory::Lines || category > ItemCategory::Lures) return;
    if (category == ItemCategory::Hooks) Log::Debug("Hooks ilosc: {}", use.amountLeft);
    if (!use.usedUp) return;
    // After ReLoadRod only local values are used, none of the rod's own members; keep it so, as
    // the reload concerns the rod itself.
    if (ScriptsHandler* hub = ScriptsHandler::Instance())
        if (hub->mainPlayer) hub->mainPlayer->ReLoadRod();
    gm->BuildMessageBoxItemOfOut(ToInt(category), use.catalogId, 0);
}

// Runs on each fixed step in IDLE and GETFISH, so it must do no harm when there is no panel.
// Object and script are cleared together to leave no pointer to a destroyed panel.
void Rod::RemoveTakePanel() {
    if (takePanel) world().Destroy(takePanel.get());
    takePanel = nullptr;
    takePanelScript = nullptr;
}

// Enlarges the float model with distance to keep it visible far out. With an original scale of 1,
// 12 units away gives 6, 1.5 units gives 0.75 and is raised back to 1, and 30 units gives 15 and
// is cut to 10. It starts from the original scale each time, so steps do not add up.
void Rod::setFloatScaleInDistance() {
    if (!currFloat) return;
    Transform& model = currFloat->transform;
    if (!floatScaleOnWater || fish || rod_state != FISHING) {
        model.localScale = orginalFloatScale;
        return;
    }
    float d = glm::distance(model.position(), transform->position());
    Vector3 scale = orginalFloatScale * d * 0.5f;
    if (scale.x < orginalFloatScale.x) scale = orginalFloatScale;
    if (scale.x > 10.f) scale = Vector3(10.f);
    model.localScale = scale;
}

// Sets the solver passes on the joints of line, float and bait. FixedUpdate calls it at each step,
// so an unchanged number returns before the walk over the links.
void Rod::SetRigSolverPasses(int passes) {
    if (passes == rigSolverPasses_) return;
    rigSolverPasses_ = passes;
    if (FishingRope* fr = rope())
        for (RopeLink* link : fr->links)
            if (link && link->springJoin) link->springJoin->solverIterations = passes;
    for (GameObject* body : {fishingFloat.get(), fishingBait.get()})
        if (body)
            if (auto* joint = body->GetComponent<CharacterJoint>()) joint->solverIterations = passes;
}

// Performs one step of the current state. The state is read once: a change made inside a case
// takes effect in the switch on the next step.
void Rod::FixedUpdate() {
    SetRigSolverPasses(fish ? RopeLink::kFightSolverPasses : 0);
    setFloatScaleInDistance();
    switch (rod_state) {
        case IDLE:
            RemoveTakePanel();
            break;
        case TROWING: {
            if (rod_method != FLOAT && rod_method != SPINNING) break;
            if (!fishingFloat) {
                ResetThrow();
                return;
            }
            Transform& body = fishingFloat->transform;
            auto* rb = fishingFloat->GetComponent<Rigidbody>();
            if (!flightStarted_) {
                flightStarted_ = true;
                // From here the flight sets the position itself; gravity and the line must not
                // pull the float off its path.
                if (rb) rb->isKinematic = true;
                float lift = 2.f;
                ScriptsHandler* hub = ScriptsHandler::Instance();
                if (hub && hub->mainPlayer) lift = 2.f * hub->mainPlayer->throwFlyCurveModifier.Evaluate(throwPower);
                else lift = 2.f * throwPower;
                // Lifts the start of the flight once, by throw power: without a player, a power of
                // 0.5 raises it by 1 unit.
                body.SetPosition(body.position() + Vector3(0, lift, 0));
            }
            // Constant speed in a straight line, so a target 30 units away is reached in about 3
            // seconds.
            body.SetPosition(MoveTowards(body.position(), throwPointDst, 10.f * Time::deltaTime()));
            if (glm::distance(body.position(), throwPointDst) < 0.1f) {
                if (throwFail) {
                    AnglerControls::Notify("CAST_ON_LAND");
                    GetHookFromWater();
                } else {
                    rod_state = FISHING;
                    if (ScriptsHandler* hub = ScriptsHandler::Instance()) hub->MakeWaterWave(throwPointDst);
                    // Cleared only after the wave has been placed with it.
                    throwPointDst = Vector3(0, 0, 0);
                    virtual_rope_point = body.position();
                }
            }
            break;
        }
        case FISHING:
            BuildTakePanel();
            RollLine();
            CalculateFishTake();
            Take();
            break;
        case GETFISH:
            RemoveTakePanel();
            // A fish already on its holder is held there; until then it is still being brought in.
            if (landedHolder_) HoldLandedFish();
            else GettingFish();
            break;
    }
    // Comes after the switch, so the marker and distance use the position the float was given in
    // this step.
    if (fishingFloat)
        if (ScriptsHandler* hub = ScriptsHandler::Instance())
            if (hub->reelRollPanel) hub->reelRollPanel->ShowHidePointer(fishingFloat->transform.position());
}

// Rope, bait and float are instantiated without the rod as parent, so they have to be destroyed by
// name here or they would stay in the scene after it.
void Rod::ClearRigObjects() {
    World& w = world();
    for (GameObject* g : {fish.get(), fishingRope.get(), fishingBait.get(), fishingFloat.get(), takePanel.get()})
        if (g) w.Destroy(g);
}

void Rod::OnDestroy() { ClearRigObjects(); }

}  // namespace lakeside
