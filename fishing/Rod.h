#pragma once
#include <string>
#include <vector>
#include "core/ItemCategory.h"
#include "fishing/FightLoads.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace lakeside {

class AudioSource;
class Fish;
class HookedFish;
class FishingRope;
class Hook;
class LineRenderer;
class Reel;
class Rodbending;
class TakePanel;

// The rod in the angler's hand and the owner of its rig: reel, line, rope, float body, hook,
// bait or lure. Casts fly the rig to the landing point; a reset brings it back and uses up a
// metre of line.
class Rod : public Component {
public:
    enum Rod_method { NONE = 0, FLOAT = 1, SPINNING = 2, GROUND = 3 };
    enum Rod_state { IDLE = 0, TROWING = 1, FISHING = 2, GETFISH = 3 };

    int GameId = 0;
    int uniqId = -1;
    Rod_method rod_method = FLOAT;
    Vector3 orginalFloatScale{1, 1, 1};
    bool floatScaleOnWater = true;
    Ref<GameObject> currReel, currHook, currBait, currFloat;
    LineRenderer* rodLineRenderer = nullptr;
    std::vector<Transform*> linePoints;  // guides, tip first
    Ref<GameObject> reelContainer;
    Reel* reel = nullptr;
    Hook* hook = nullptr;
    Ref<GameObject> fishingRope;
    Ref<GameObject> fishingBait;
    Ref<GameObject> fishingFloat;
    Template floatPrefab, baitPrefab, ropePrefab;
    Vector3 throwPointDst{0, 0, 0};
    float throwPower = 0;
    Rod_state rod_state = IDLE;
    bool throwFail = false;
    Vector3 virtual_rope_point{0, 0, 0};
    float throwMaxRange = 30;
    float rodStrength = 1, reelStrength = 1, lineStrength = 1;
    Rodbending* bending = nullptr;
    Ref<GameObject> fish;
    Fish* fishScript = nullptr;
    Ref<GameObject> takePanel;
    TakePanel* takePanelScript = nullptr;
    int currentBaitId = -1;
    int lureType = 0;
    int lureSpeedDeep = 0;
    // Bite state; the bite model fills these in.
    bool isTake = false;
    float takeTime = 0;
    int fishTakeID = -1;
    float fishTakeWeight = 0;
    Vector3 takeStartPointMove{0, 0, 0}, takeDstPointMove{0, 0, 0};
    float TakeFishDelay = 3;
    float lastDstDrag = 0;
    // The fight's loads; the reel panel shows them and the overload watch reads them.
    FightLoads fightLoads;
    AudioSource* dragAudioSource = nullptr;  // the drag giving line

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void SetOtherItems();
    void SettingRodMethod();
    void ResetupToFloat();
    void ResetupToSpinning();
    void RefreshMaterial();
    void SettingLine();
    // The release frame of the throw animation.
    void Throw();
    void ResetThrow();
    void setHookRotate(float x, float y, float z);
    void SubAmountOfItem(ItemCategory category, int value);
    // A rig that arrived on land, or reeled in: back to the rod tip, the angler idle.
    void GetHookFromWater();
    // Seams for the bite, fight and landing rules; they act on the same rod.
    void TakeFish();
    void GetFishFromWater();
    // The bite: a check every 0.5 s while the rig is in the water, then the bite window.
    void CalculateFishTake();
    float getDeep();
    static bool checkFishBaitAccept(int fishId, int baitId);
    void Take();
    // A check that passed every rule but the roll: the float and the bite panel twitch a
    // little, unlike a bite, and there is nothing to strike at.
    void Nibble();
    void BuildTakePanel();
    void RemoveTakePanel();
    void ShowHideTakePanel(bool visible);
    // The fight.
    void CatchFish();
    float GetLinesTension();
    void RollLine();
    void RollFish();
    void setRoolSoundDrag(float tension);
    FightRig fightRig() const;
    // The fish is lost with its terminal tackle.
    void CutTheFish();
    HookedFish* hookedFish() const;
    // The landing: drawing the fish out to the angler and how it is shown.
    void GettingFish();
    void showPlayerWithFish();
    // Keeps a landed fish where the reel hand or its gripper holds it.
    void HoldLandedFish();

    FishingRope* rope() const;
    // Height of the location's water surface (0 without water).
    static float WaterLevel();

private:
    // Solver passes for the rig's joints (0: the world's).
    void SetRigSolverPasses(int passes);
    void setFloatScaleInDistance();
    void ClearRigObjects();
    bool flightStarted_ = false;
    Transform* landedHolder_ = nullptr;
    float holderDrop_ = 0;
    float biteTimer_ = 0;
    mutable Ref<HookedFish> hookedFish_;
    int rigSolverPasses_ = 0;
};

}  // namespace lakeside
