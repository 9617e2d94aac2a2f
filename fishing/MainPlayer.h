/*
 * Declares the angler component, whose public state the boat and the fish view also work on. The
 * motor boat takes headCamera and the angler's object from here, parents that object to its seat,
 * and rewrites lastPosition whenever it moves the angler. While playerView is set, the boat leaves
 * cameras, hands and engine as they are. PlayerView reaches the rod, and through it the line,
 * float and bait it must hide, by way of currentRodHandle.
 */
#pragma once
#include <array>
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Template.h"

namespace lakeside {

// The class holds these types by pointer only, so the names are enough here; code that calls
// through such a pointer must include the type's own header.
class Animator;
class AudioSource;
class Camera;
class FindNearWater;
class FirstPersonController;
class PlayerView;
class Rigidbody;
class Rod;

// The angler: walks, gets ready to cast next to water, starts casts, drives the hands and
// shows the queued message boxes one at a time.
class MainPlayer : public Component {
public:
    enum PlayerMode { IDLE = 0, READY_FISHING = 1, THROW = 2, FISHING = 3, SHOW_FISH_HAND = 4, SHOW_FISH_PLAYER = 5 };

    // The motor boat copies this pointer once in its Start. It has to be set by then, or the boat
    // cannot switch this camera off while its own is on.
    Camera* headCamera = nullptr;
    Ref<GameObject> handRight;
    Transform* handRightRotateBone = nullptr;
    Ref<GameObject> handLeft;
    bool hiddenHands = true;
    bool manualTake = false;
    Ref<GameObject> ManualTakeButton;
    Ref<GameObject> VehicleControlButton;
    // Index 0 is the walk icon and index 1 the steer icon; the order matters to code that picks by
    // index.
    std::array<Sprite, 2> VehicleButtonSprite{Sprite("icon/walk"), Sprite("icon/steer")};
    Transform* rodContainer = nullptr;
    Transform* lineHandler = nullptr;
    Transform* lineHandlerChwytak = nullptr;
    // Can be null, so test it before use, as PlayerView does.
    Rod* currentRodHandle = nullptr;
    PlayerMode playerMode = IDLE;
    Animator* rightHandAnimator = nullptr;
    Animator* leftHandAnimator = nullptr;
    float fishingCameraVertical = 0, fishingCameraHorizontal = 0;
    float fishingCameraVerticalSensitive = 2, fishingCameraHorizontalSensitive = 2;
    float rightHandFishingVertical = 0;
    float rightHandFishingVerticalSensitive = 1;
    Vector2 currentInput{0, 0};
    FindNearWater* findNearWater = nullptr;
    float playerHeight = 2;
    // The three keys lie on the line y = x, so at each key the value equals the input, 0.5 giving
    // 0.5.
    AnimationCurve throwFlyCurveModifier{{{0, 0}, {0.5f, 0.5f}, {1, 1}}};
    Vector3 throwPoint{0, 0, 0};
    Template playerViewPrefab;
    Ref<GameObject> playerView;
    PlayerView* playerView_script = nullptr;
    AudioSource* audioSource = nullptr;
    bool inventoryButtonLock = false;
    bool messageBoxLock = false;
    bool messageBoxLockOthers = false;
    // World position. Code that teleports the angler must update it too, as the boat does after
    // seating or landing, so that it matches the new place.
    Vector3 lastPosition{0, 0, 0};
    bool isGrounded = false;
    Vector2 lastInput{0, 0};

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;

    void LoadActiveEquipment();
    void ReLoadRod();
    void GetSelectedRod(GameObject* rod);
    GameObject* GetRayTargetObjectCurrsor();
    std::string GetRayTargetTagCurrsor();
    void checkActionCurrsor();
    void ThrowRod();
    void TakeFish();
    void GetFish();
    void StartThrowRod(float power);
    void ResetAnimationsHandsTriggers();
    void ResetRod();
    void ResetFish();
    void DestroyPlayerView();
    void ResetFishView();
    void ShowPlayerView(int fishId, float weight);
    void connectLineToLeftHand(bool on);
    void connectFishToLeftHandChwytak(bool on);
    void ManualTake();
    void ManualUnTake();
    void SetControlBoat();
    void RestartBoat();
    float getInputVelocity(float x, float y);

    // Null until the component assigns it.
    FirstPersonController* controller() const { return controller_; }

private:
    void BlockPlayerToEnterWater();
    void SettingAnimationHandsMode();
    void FishingAnimations();
    void SetsThrowPowerAndPoint();
    void checkAndShowmessageBox();
    void ModeStep();
    void SetController(bool on);
    void ShowPanels(bool cast, bool reel);
    void SetGripperVisible(bool on);
    Rigidbody* body() const;
    GameObject* InstantiateRodModel(int rodId);
    FirstPersonController* controller_ = nullptr;
    int terrainContacts_ = 0;
};

}  // namespace lakeside
