/*
 * Runs the angler as a state machine on the fixed step. FixedUpdate samples the input, poses the
 * hands, turns input into hand, camera and body rotation, passes the cast's power and target to
 * the rod, and then lets ModeStep set the panels and controls for playerMode. The rod in hand is
 * shared through currentRodHandle, and its throwPointDst marks a cast under way until the rod
 * reports FISHING. The reset methods unwind all this back to IDLE; they reach the fish through the
 * current rod, so they must run before ReLoadRod replaces it.
 */
#include "fishing/MainPlayer.h"
#include "fishing/BoardedBoat.h"

#include <cmath>
#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/AnglerControls.h"
#include "fishing/CastPanel.h"
#include "fishing/FindNearWater.h"
#include "fishing/FirstPersonController.h"
#include "fishing/GearModels.h"
#include "fishing/PlayerView.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/Rod.h"
#include "fishing/FishingRope.h"
#include "core/IOnlineReporter.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"

namespace lakeside {

namespace {
// Compares the squared length, so an input shorter than 0.00001 counts as none.
bool IsZero(Vector2 v) { return v.x * v.x + v.y * v.y < 1e-10f; }
// An exact test, because the zero vector serves as the mark for "no cast target" in throwPoint and
// throwPointDst.
bool IsZero(Vector3 v) { return v == Vector3(0, 0, 0); }
void SetActiveIfChanged(GameObject* g, bool on) {
    if (g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

Rigidbody* MainPlayer::body() const { return GetComponent<Rigidbody>(); }

// Registers early but leaves a player that is already there in place; Start then takes the slot
// regardless.
void MainPlayer::Awake() {
    if (ScriptsHandler* hub = ScriptsHandler::Instance())
        if (!hub->mainPlayer) hub->mainPlayer = this;
}

void MainPlayer::Start() {
    audioSource = GetComponent<AudioSource>();
    if (handRight) rightHandAnimator = handRight->GetComponent<Animator>();
    if (handLeft) leftHandAnimator = handLeft->GetComponent<Animator>();
    findNearWater = GetComponent<FindNearWater>();
    controller_ = GetComponent<FirstPersonController>();
    if (auto* capsule = GetComponent<CapsuleCollider>()) playerHeight = capsule->height;
    // Gives the water barrier a place to return to before the first grounded step has stored one.
    lastPosition = transform->position();
    if (ScriptsHandler* hub = ScriptsHandler::Instance()) {
        hub->mainPlayer = this;
        if (!hub->castPanel) hub->castPanel = world().FindObjectOfType<CastPanel>(true);
        if (!hub->reelRollPanel) hub->reelRollPanel = world().FindObjectOfType<ReelRollPanel>(true);
    }
    LoadActiveEquipment();
    if (IOnlineReporter* online = IOnlineReporter::Current()) online->GetRecords();
}

// Clears the slot just when it still points here, so a player that has since taken over stays
// registered.
void MainPlayer::OnDestroy() {
    if (ScriptsHandler* hub = ScriptsHandler::Instance())
        if (hub->mainPlayer == this) hub->mainPlayer = nullptr;
}

void MainPlayer::OnCollisionEnter(const Collision& c) {
    if (c.other && c.other->CompareTag("Terrain")) {
        // Contacts are counted because the angler can touch several terrain colliders at once:
        // touching two and leaving one gives 1, which is still grounded.
        ++terrainContacts_;
        isGrounded = true;
    }
}

void MainPlayer::OnCollisionStay(const Collision& c) {
    if (c.other && c.other->CompareTag("Terrain")) isGrounded = true;
}

void MainPlayer::OnCollisionExit(const Collision& c) {
    if (c.other && c.other->CompareTag("Terrain")) {
        // Held at zero, so an exit without a matching enter cannot make later counts come out too
        // low.
        terrainContacts_ = terrainContacts_ > 0 ? terrainContacts_ - 1 : 0;
        isGrounded = terrainContacts_ > 0;
    }
}

// The rod id is the index into the rod catalog; an id outside it gives null, and
// LoadActiveEquipment then skips that rod.
GameObject* MainPlayer::InstantiateRodModel(int rodId) {
    GameManager* gm = GameManager::Instance();
    if (!gm || rodId < 0 || static_cast<size_t>(rodId) >= gm->gameRods.size()) return nullptr;
    const GameRods& r = gm->gameRods[static_cast<size_t>(rodId)];
    return GearModels::Instantiate(r.model, r.tint, rodContainer);
}

void MainPlayer::LoadActiveEquipment() {
    GameManager* gm = GameManager::Instance();
    // With a rod already in hand nothing is loaded and only the hands' visibility is refreshed.
    // ReLoadRod relies on this by clearing the handle first.
    if (currentRodHandle || !gm || !rodContainer) {
        hiddenHands = currentRodHandle == nullptr;
        return;
    }
    for (const auto& owned : gm->_playerData.PlayerRods) {
        if (!owned.isActive) continue;
        GameObject* model = InstantiateRodModel(owned.ID);
        if (!model) continue;
        // The quaternion takes w first, so this is the identity: the rod lies exactly along its
        // container.
        model->transform.localRotation = Quaternion(1, 0, 0, 0);
        model->transform.localPosition = Vector3(0);
        // A rod in the hand is not one lying about to be picked up.
        for (Collider* c : model->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
        // checkActionCurrsor looks for the "Rod" tag, so a held rod must not carry it.
        model->tag = "Untagged";
        if (Rod* rod = model->GetComponent<Rod>()) {
            currentRodHandle = rod;
            rod->uniqId = owned.uniqueId;
            rod->GameId = owned.ID;
        }
    }
    hiddenHands = currentRodHandle == nullptr;
}

void MainPlayer::ReLoadRod() {
    if (currentRodHandle) world().Destroy(currentRodHandle->gameObject);
    // Must be null before the load below, which returns early while a handle is set.
    currentRodHandle = nullptr;
    // Loading overwrites hiddenHands according to whether a rod was found. Saving it keeps hidden
    // hands hidden when the gear is rebuilt.
    bool hidden = hiddenHands;
    LoadActiveEquipment();
    hiddenHands = hidden;
}

void MainPlayer::GetSelectedRod(GameObject* rodObject) {
    // One rod at a time: anything already in the container makes the pick-up do nothing.
    if (!rodObject || !rodContainer || rodContainer->childCount() > 0) return;
    Rod* rod = rodObject->GetComponentInChildren<Rod>(true);
    if (!rod) return;
    rodObject->transform.SetParent(rodContainer, false);
    rodObject->transform.localRotation = Quaternion(1, 0, 0, 0);
    rodObject->transform.localPosition = Vector3(0);
    // In the hand it no longer lies about to be picked up.
    for (Collider* c : rodObject->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
    rodObject->tag = "Untagged";
    currentRodHandle = rod;
    hiddenHands = false;
    // Marks the rod active in the player data, which is where LoadActiveEquipment looks when the
    // rod has to be built again.
    if (GameManager* gm = GameManager::Instance()) gm->_playerData.SetActiveItem("Rod", rod->uniqId);
}

// Reaches 1 unit ahead of the camera. The player and rope layers are masked out, so the angler's
// own body and line do not block the ray. Gives null without a camera or a hit.
GameObject* MainPlayer::GetRayTargetObjectCurrsor() {
    Camera* cam = headCamera ? headCamera : Camera::main();
    if (!cam) return nullptr;
    // The screen centre is straight along the camera's view.
    int mask = Physics::DefaultRaycastLayers & ~(1 << Layers::Player) & ~(1 << Layers::Rope);
    RaycastHit hit;
    if (Physics::Raycast(cam->transform->position(), cam->transform->forward(), 1.f, mask, hit)) return hit.gameObject();
    return nullptr;
}

std::string MainPlayer::GetRayTargetTagCurrsor() {
    Camera* cam = headCamera ? headCamera : Camera::main();
    if (!cam) return {};
    int mask = Physics::DefaultRaycastLayers & ~(1 << Layers::Player) & ~(1 << Layers::Rope);
    RaycastHit hit;
    // Reaches 3 units, farther than the object query, and gives an empty string on a miss.
    if (Physics::Raycast(cam->transform->position(), cam->transform->forward(), 3.f, mask, hit))
        if (GameObject* g = hit.gameObject()) return g->tag;
    return {};
}

// FixedUpdate calls this on each idle step, so looking at a rod within reach picks it up with no
// key press.
void MainPlayer::checkActionCurrsor() {
    GameObject* target = GetRayTargetObjectCurrsor();
    if (!target) return;
    // The collider may sit on a child of the rod's root.
    for (Transform* t = &target->transform; t; t = t->parent())
        if (t->gameObject->CompareTag("Rod")) {
            GetSelectedRod(t->gameObject);
            return;
        }
}

void MainPlayer::ThrowRod() {
    // The release frame only counts for a cast that has a target.
    if (currentRodHandle && !IsZero(currentRodHandle->throwPointDst)) currentRodHandle->Throw();
}

void MainPlayer::TakeFish() {
    if (currentRodHandle) currentRodHandle->TakeFish();
}

void MainPlayer::GetFish() {
    if (currentRodHandle) currentRodHandle->GetFishFromWater();
}

void MainPlayer::StartThrowRod(float power) {
    if (!rightHandAnimator) return;
    if (power <= 0.4f) rightHandAnimator->SetBool("ThrowNear", true);
    else if (power <= 0.7f) rightHandAnimator->SetBool("ThrowMid", true);
    else rightHandAnimator->SetBool("ThrowFar", true);
}

// Leaves two flags alone: "Fishing" is lowered by the idle step of the hands, and "GetFishChwytak"
// by connectFishToLeftHandChwytak.
void MainPlayer::ResetAnimationsHandsTriggers() {
    if (rightHandAnimator) {
        rightHandAnimator->ResetTrigger("Take");
        rightHandAnimator->SetBool("GetFish", false);
        rightHandAnimator->SetBool("ThrowNear", false);
        rightHandAnimator->SetBool("ThrowMid", false);
        rightHandAnimator->SetBool("ThrowFar", false);
        rightHandAnimator->ResetTrigger("ReadyFishing");
    }
    if (leftHandAnimator) {
        leftHandAnimator->SetBool("GetFish", false);
        leftHandAnimator->ResetTrigger("ReadyFishing");
    }
}

void MainPlayer::ResetRod() {
    if (currentRodHandle) currentRodHandle->ResetThrow();
    playerMode = IDLE;
    // A cast that came back must not leave its throw flag up for the next one.
    ResetAnimationsHandsTriggers();
    if (rightHandAnimator) rightHandAnimator->Play("Idle");
    // Undoes the freeze that ModeStep puts on the body when a cast gets its target; without this
    // the angler would stay kinematic after the cast.
    if (Rigidbody* rb = body()) rb->isKinematic = false;
}

// Drops the cast, frees both left-hand joints and then destroys the fish. It can be called with no
// rod or no fish, as each step checks for itself.
void MainPlayer::ResetFish() {
    ResetRod();
    if (handLeft) handLeft->transform.localRotation = Quaternion(1, 0, 0, 0);
    connectLineToLeftHand(false);
    connectFishToLeftHandChwytak(false);
    if (currentRodHandle) {
        // The fish object is destroyed here, so both of the rod's pointers to it are cleared right
        // after.
        if (currentRodHandle->fish) world().Destroy(currentRodHandle->fish.get());
        currentRodHandle->fish = nullptr;
        currentRodHandle->fishScript = nullptr;
    }
    ResetAnimationsHandsTriggers();
}

void MainPlayer::DestroyPlayerView() {
    if (!playerView) return;
    world().Destroy(playerView.get());
    playerView = nullptr;
    playerView_script = nullptr;
    ResetFish();
}

// DestroyPlayerView resets the fish just when a view is open, so ResetFish is called here too.
// After an open view it runs a second time and finds the fish pointer already null.
void MainPlayer::ResetFishView() {
    DestroyPlayerView();
    ResetFish();
}

// Does nothing while a view is open, so a second catch cannot stack another one on top.
void MainPlayer::ShowPlayerView(int fishId, float weight) {
    if (playerView || !playerViewPrefab) return;
    GameObject* view = playerViewPrefab.Instantiate();
    if (!view) return;
    // Lowers the view from the angler's centre to the feet: with a height of 1.8 it stands 0.9
    // below.
    view->transform.SetPosition(transform->position() - Vector3(0, playerHeight * 0.5f, 0));
    view->transform.localRotation = transform->localRotation;
    playerView = view;
    playerView_script = view->GetComponent<PlayerView>();
    if (playerView_script) playerView_script->Setup(fishId, weight, headCamera);
}

// Without a rope or a line handler this returns at once and leaves the animator flag as it was.
void MainPlayer::connectLineToLeftHand(bool on) {
    FishingRope* rope = currentRodHandle ? currentRodHandle->rope() : nullptr;
    if (!rope || !lineHandler) return;
    auto* joint = lineHandler->gameObject->GetComponent<CharacterJoint>();
    if (on) {
        SetGripperVisible(false);
        // Asks for the link before the last one: with 20 links, index 18.
        GameObject* link = rope->GetCapsuleLink(static_cast<int>(rope->links.size()) - 2);
        if (joint && link) joint->connectedBody = link->GetComponent<Rigidbody>();
    } else if (joint) {
        joint->connectedBody = nullptr;
    }
    if (leftHandAnimator && leftHandAnimator->GetBool("GetFish") != on) leftHandAnimator->SetBool("GetFish", on);
}

// Switching on shows the gripper and raises the flag but leaves the joint alone; switching off
// also frees the joint.
void MainPlayer::connectFishToLeftHandChwytak(bool on) {
    if (!lineHandlerChwytak) return;
    auto* joint = lineHandlerChwytak->gameObject->GetComponent<CharacterJoint>();
    if (on) {
        SetGripperVisible(true);
        if (leftHandAnimator) leftHandAnimator->SetBool("GetFishChwytak", true);
        // Attaching the fish itself belongs to the landing rules.
    } else {
        if (joint) joint->connectedBody = nullptr;
        if (leftHandAnimator) leftHandAnimator->SetBool("GetFishChwytak", false);
        SetGripperVisible(false);
    }
}

void MainPlayer::ManualTake() {
    Rod* rod = currentRodHandle;
    // Striking an empty line does nothing; say so rather than leave the player reeling it in.
    if (playerMode == FISHING && rod && !rod->fish && !rod->isTake) AnglerControls::Notify("STRIKE_TOO_EARLY");
    // A press while the flag is still up is ignored, so it does not lengthen the window.
    if (manualTake) return;
    manualTake = true;
    // FishingAnimations polls the flag on the fixed step, so it is held for 0.2 seconds instead of
    // being passed on directly.
    Invoke(0.2f, [this] { ManualUnTake(); });
}

void MainPlayer::ManualUnTake() { manualTake = false; }

// Just flips the flag. FixedUpdate acts on it, and clears it again when there is no boarded
// object.
void MainPlayer::SetControlBoat() {
    if (ScriptsHandler* hub = ScriptsHandler::Instance()) hub->isBoatControlPlayer = !hub->isBoatControlPlayer;
}

void MainPlayer::RestartBoat() {
    // Whatever kind of boat the angler sits in, it knows its own way back.
    if (BoardedBoat* boat = BoardedBoat::Current()) boat->RestartBoat();
}

// Measures how far the input moved since the last call, times 10: from (0, 0) to (0.6, 0) gives 6.
// Each call stores the input, so a second call in the same step would read 0.
float MainPlayer::getInputVelocity(float x, float y) {
    float v = 10.f * glm::distance(Vector2(x, y), lastInput);
    lastInput = Vector2(x, y);
    return v;
}

void MainPlayer::SetGripperVisible(bool on) {
    if (lineHandlerChwytak && lineHandlerChwytak->parent())
        SetActiveIfChanged(lineHandlerChwytak->parent()->gameObject, on);
}

// The inventory lock is released on the change from off to on, not on each call, so repeated calls
// with the same state leave it alone.
void MainPlayer::SetController(bool on) {
    if (!controller_ || controller_->enabled() == on) return;
    controller_->SetEnabled(on);
    if (on) inventoryButtonLock = false;
}

void MainPlayer::ShowPanels(bool cast, bool reel) {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub) return;
    if (hub->castPanel) SetActiveIfChanged(hub->castPanel->gameObject, cast);
    if (hub->reelRollPanel) SetActiveIfChanged(hub->reelRollPanel->gameObject, reel);
}

// Feet are the centre less half the height: at y 1.0 with height 1.8 they are at 0.1, and a water
// level of 0.1 or higher sends the angler back.
void MainPlayer::BlockPlayerToEnterWater() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub || !hub->water) return;
    float feet = transform->position().y - playerHeight * 0.5f;
    if (Rod::WaterLevel() >= feet) {
        transform->SetPosition(lastPosition);
        // The body is moved along with the transform and its speed cleared, or it would carry the
        // angler on into the water.
        if (Rigidbody* rb = body()) {
            rb->MovePosition(lastPosition);
            if (!rb->isKinematic) rb->SetVelocity(Vector3(0));
        }
        return;
    }
    // Stored just while grounded and dry, so a jump out over water returns to the last ground
    // stood on.
    if (isGrounded) lastPosition = transform->position();
}

void MainPlayer::SettingAnimationHandsMode() {
    for (Animator* a : {rightHandAnimator, leftHandAnimator})
        if (a) a->SetBool("Hiden", hiddenHands);
    // The hands also disappear while the catch view is open, although the "Hiden" flag does not
    // change for it.
    for (GameObject* hand : {handRight.get(), handLeft.get()})
        if (hand)
            if (auto* mr = hand->GetComponent<MeshRenderer>()) mr->SetEnabled(!hiddenHands && !playerView);
    // The walking pose and footstep sound below belong to idle play with visible hands.
    if (hiddenHands || playerMode != IDLE) return;
    if (rightHandAnimator) rightHandAnimator->SetBool("Fishing", false);
    bool walking = !IsZero(Vector2(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")));
    for (Animator* a : {rightHandAnimator, leftHandAnimator})
        if (a) a->SetBool("Walking", walking);
    if (!audioSource) return;
    if (!walking && audioSource->isPlaying()) audioSource->Stop();
    else if (walking && !audioSource->isPlaying()) audioSource->Play();
}

void MainPlayer::FishingAnimations() {
    if (playerMode == READY_FISHING) {
        if (rightHandAnimator) rightHandAnimator->SetBool("Fishing", true);
        return;
    }
    if (playerMode != FISHING && playerMode != THROW) return;
    float dt = Time::deltaTime();
    if (IsZero(currentInput) && handRightRotateBone) handRightRotateBone->localRotation = Quaternion(1, 0, 0, 0);
    rightHandFishingVertical =
        Mathf::MoveTowards(rightHandFishingVertical, currentInput.y, rightHandFishingVerticalSensitive * dt);
    Rod* rod = currentRodHandle;
    if (rod && rod->fish) {
        Vector3 toFish = rod->fish->transform.position() - transform->position();
        float d = glm::length(toFish);
        // Within 5 units the fish counts as ready to lift: the hand and camera go back to rest,
        // and steering stops for this step.
        if (d <= 5.f) {
            if (rightHandAnimator) rightHandAnimator->SetBool("GetFish", true);
            if (handRightRotateBone) handRightRotateBone->localRotation = Quaternion(1, 0, 0, 0);
            if (headCamera) headCamera->transform->localRotation = Quaternion(1, 0, 0, 0);
            return;
        }
        // Once the flag is up, a fish drifting back past 5 units does not restart the fight pose
        // or the turning; a reset has to lower the flag first.
        if (rightHandAnimator && rightHandAnimator->GetBool("GetFish")) return;
        if (rightHandFishingVertical > 0 && rightHandAnimator) {
            // The smoothed lift is used as the position in the animation: 0.5 shows it half way,
            // for which HandPose aims at a pitch of -37.5 degrees.
            rightHandAnimator->Play("Fishing_Up", 0, rightHandFishingVertical);
            Vector3 a(toFish.x, 0, toFish.z), b = transform->forward();
            b.y = 0;
            float angle = 0;
            // A fish straight above or below gives a flat vector of no length, which cannot be
            // normalised; the angle then stays 0.
            if (glm::length(a) > 1e-5f && glm::length(b) > 1e-5f) {
                a = glm::normalize(a);
                b = glm::normalize(b);
                // Signed horizontal angle from the fish's direction to the angler's forward. With
                // the fish along +x and forward along +z it is -90, which the clamp below cuts to
                // -30.
                angle = std::atan2(glm::cross(a, b).y, glm::dot(a, b)) * Mathf::Rad2Deg;
            }
            if (handRightRotateBone)
                handRightRotateBone->SetLocalEulerAngles({Mathf::Clamp(angle, -30.f, 30.f), 0, 0});
        }
        if (headCamera) headCamera->transform->localRotation = Quaternion(1, 0, 0, 0);
    } else {
        // Without a fish the vertical input tilts the camera instead, moving gradually toward 20
        // degrees at full input.
        fishingCameraVertical =
            Mathf::MoveTowards(fishingCameraVertical, 20.f * currentInput.y, fishingCameraVerticalSensitive * dt);
        if (headCamera) {
            Vector3 e = headCamera->transform->localEulerAngles();
            headCamera->transform->SetLocalEulerAngles({-fishingCameraVertical, e.y, e.z});
        }
        float flick = getInputVelocity(AnglerControls::LookInput().x, Input::GetAxisRaw("Vertical"));
        // A quick flick strikes only while the rod reports a take; the manual button skips both
        // the speed and the take test.
        if ((flick > 5.f && rod && rod->isTake) || manualTake) {
            Log::Debug("velo input: {}", flick);
            if (rightHandAnimator) rightHandAnimator->SetTrigger("Take");
            if (headCamera) headCamera->transform->localRotation = Quaternion(1, 0, 0, 0);
        } else if (rightHandAnimator) {
            // Withdraws a strike the animator has not used yet, so it cannot fire later.
            rightHandAnimator->ResetTrigger("Take");
        }
    }
    // The smoothed value is added to the heading on each fixed step, so full input ends up turning
    // the angler one degree per step.
    fishingCameraHorizontal =
        Mathf::MoveTowards(fishingCameraHorizontal, currentInput.x, fishingCameraHorizontalSensitive * dt);
    Vector3 e = transform->localEulerAngles();
    transform->SetLocalEulerAngles({e.x, e.y + fishingCameraHorizontal, e.z});
}

void MainPlayer::SetsThrowPowerAndPoint() {
    if (playerMode != READY_FISHING || !currentRodHandle) return;
    ScriptsHandler* hub = ScriptsHandler::Instance();
    CastPanel* panel = hub ? hub->castPanel : nullptr;
    Rod& rod = *currentRodHandle;
    float power = panel ? panel->OutPower : 0.f;
    if (power > 0) {
        Vector3 forward = transform->forward();
        // The target lies straight ahead at a share of the rod's range: power 0.5 with a range of
        // 40 lands 20 units away, and the height is then set to the water surface.
        throwPoint = transform->position() + forward * (power * rod.throwMaxRange);
        throwPoint.y = Rod::WaterLevel();
        inventoryButtonLock = true;
    }
    if (!IsZero(throwPoint)) {
        StartThrowRod(power);
        // From here the cast is under way: ThrowRod needs this point to release, and ModeStep
        // reads it to hold the angler still.
        rod.throwPointDst = throwPoint;
        rod.throwPower = power;
        if (panel) panel->Reset_throw();
        throwPoint = Vector3(0);
    }
    // The rod decides when the cast has ended; the player's mode follows it, and the throw flags
    // are lowered for the next cast.
    if (rod.rod_state == Rod::FISHING) {
        playerMode = FISHING;
        ResetAnimationsHandsTriggers();
    }
}

void MainPlayer::checkAndShowmessageBox() {
    GameManager* gm = GameManager::Instance();
    if (!gm || messageBoxLock || messageBoxLockOthers) return;
    auto& queue = gm->_playerData.PlayerMessges;
    if (queue.empty()) return;
    // Copied before the erase, which destroys the queue's front element.
    PlayerData::CMessage m = queue.front();
    queue.erase(queue.begin());
    // Holds back the rest of the queue, so messages come up one at a time.
    messageBoxLock = true;
    if (m.messageTypeID <= 2) gm->ShowMessageBox(m.messageTypeID, m.optionText);
    else if (m.messageTypeID == 3) gm->ShowMessageBoxItemDamage(m.damegeItemCategoryID, m.optionText);
    else if (m.messageTypeID == 4) gm->ShowMessageBoxItemOfOut(m.OutOfAmountItemCategoryID, m.oldItemID, m.newItemID);
}

void MainPlayer::ModeStep() {
    Rod* rod = currentRodHandle;
    switch (playerMode) {
        case IDLE:
            SetController(true);
            ShowPanels(false, false);
            SetGripperVisible(false);
            // The angler must stand without input before the check for water can lead to the ready
            // pose.
            if (!IsZero(currentInput) || !findNearWater) break;
            // Fishing switches the finder off, so it is turned on first and its answer is read on
            // a later step.
            if (!findNearWater->enabled()) {
                findNearWater->SetEnabled(true);
                break;
            }
            // Without a rod in hand there is nothing to cast.
            if (findNearWater->isWater && rod && playerMode != READY_FISHING) {
                playerMode = READY_FISHING;
                if (rightHandAnimator) rightHandAnimator->SetTrigger("ReadyFishing");
            }
            break;
        case READY_FISHING: {
            bool hasTarget = rod && !IsZero(rod->throwPointDst);
            if (!hasTarget && controller_ && !controller_->enabled()) SetController(true);
            // Freezes the angler for the cast by switching the controller off and making the body
            // kinematic; ResetRod undoes the second.
            if (hasTarget && controller_ && controller_->enabled()) {
                SetController(false);
                if (Rigidbody* rb = body()) rb->isKinematic = true;
            }
            ShowPanels(true, false);
            SetGripperVisible(false);
            if (!findNearWater) break;
            if (!findNearWater->enabled()) {
                findNearWater->SetEnabled(true);
                break;
            }
            // A cast under way keeps the angler where they stand.
            if (!findNearWater->isWater && !hasTarget && (!rod || rod->rod_state == Rod::IDLE)) playerMode = IDLE;
            break;
        }
        case THROW:
        case FISHING:
            ShowPanels(false, true);
            SetGripperVisible(false);
            SetController(false);
            if (findNearWater && findNearWater->enabled()) findNearWater->SetEnabled(false);
            break;
        case SHOW_FISH_HAND: {
            ShowPanels(false, false);
            if (handLeft) {
                Vector3 e = handLeft->transform.localEulerAngles();
                handLeft->transform.SetLocalEulerAngles({-10.f * currentInput.y, e.y, e.z});
            }
            if (rod && rod->fish)
                if (auto* rb = rod->fish->GetComponent<Rigidbody>()) rb->AddTorque(Vector3(0, 5.f * currentInput.x, 0));
            // Keeps the inventory locked while the catch is shown; SetController releases it when
            // idle play turns the controller on again.
            inventoryButtonLock = true;
            break;
        }
        case SHOW_FISH_PLAYER:
            if (!playerView) break;
            ShowPanels(false, false);
            if (playerView_script && playerView_script->viewCamera) {
                Camera* cam = playerView_script->viewCamera;
                // Input zooms by changing the field of view, up to one degree a step at full
                // input, kept between 12 and 40.
                cam->fieldOfView = Mathf::Clamp(cam->fieldOfView + currentInput.y, 12.f, 40.f);
            }
            inventoryButtonLock = true;
            break;
    }
}

void MainPlayer::FixedUpdate() {
    BlockPlayerToEnterWater();
    // A free pointer on its way to a button turns nothing; Q/E and the side arrows always turn.
    currentInput = Vector2(AnglerControls::LookInput().x + Input::GetAxisRaw("Turn"), Input::GetAxis("Vertical"));
    SettingAnimationHandsMode();
    FishingAnimations();
    // Runs before ModeStep, so a target set in this step freezes the angler in the same step.
    SetsThrowPowerAndPoint();
    checkAndShowmessageBox();
    if (playerMode == IDLE) checkActionCurrsor();
    // The strike button shows while the line is out and no fish is on it yet.
    bool strike = playerMode == FISHING && currentRodHandle && !currentRodHandle->fish;
    SetActiveIfChanged(ManualTakeButton.get(), strike);
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (hub && hub->BoardObject) {
        SetActiveIfChanged(VehicleControlButton.get(), !inventoryButtonLock);
        if (VehicleControlButton)
            if (auto* img = VehicleControlButton->GetComponent<Image>())
                img->sprite = VehicleButtonSprite[hub->isBoatControlPlayer ? 1 : 0];
    } else {
        // Leaving the boat also ends control of it, so boarding again starts without control.
        if (hub) hub->isBoatControlPlayer = false;
        SetActiveIfChanged(VehicleControlButton.get(), false);
    }
    // While the boat is being steered the mode is forced to IDLE and ModeStep is skipped, since
    // its idle branch would switch the walking controller back on.
    if (hub && hub->isBoatControlPlayer) {
        playerMode = IDLE;
        ShowPanels(false, false);  // no cast button while the hands are on the oars or the tiller
        if (controller_ && controller_->enabled()) controller_->SetEnabled(false);
        return;
    }
    ModeStep();
}

}  // namespace lakeside
