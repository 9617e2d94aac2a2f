#pragma once
#include <array>
#include "platform/engine/Component.h"
#include "fishing/FightLoads.h"
#include "platform/engine/Math.h"

namespace lakeside {

class Camera;
class Image;
class Rod;
class SteeringWheel;
class Text;

// The reel panel of a location: shown while the rig is in the water. Reeling with the reel
// button and its speed (PULL) or the crank wheel (ROLL), the drag, the load bars, the
// distance marker, and the overload watch that wears the rod, reel and line. The loads are the
// fishing rod's; the panel only shows them.
class ReelRollPanel : public Component {
public:
    enum ReelingType { PULL = 0, ROLL = 1 };

    ReelingType reelingType = PULL;
    bool isRolling = false;
    float speed = 0.5f;        // 0..1
    float brake_value = 0.8f;  // drag: 1 locked, 0 free
    float distance = 0;
    std::array<Ref<GameObject>, 2> panelTypes;
    Image* speedImage = nullptr;
    std::array<Image*, 2> lineTensonBar{}, rodStrengthBar{}, reelStrengthBar{};
    std::array<Text*, 2> brakeValueText{};
    Ref<GameObject> pointerObject;
    Text* pointerDistanceText = nullptr;
    Text* distanceText = nullptr;
    // The plate under distanceText, in canvas units from the bottom edge; the marker over the
    // float keeps above it when the fish comes close in under the rod.
    static constexpr float kDistancePlateBottom = 30, kDistancePlateHeight = 56;
    SteeringWheel* steeringWheel = nullptr;
    float rodWarningTimer = 3, reelWarningTimer = 3, lineWarningTimer = 3;
    bool isVibrate = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

    // The angler's eyes: the head camera, else the scene's main camera.
    static Camera* ViewCamera();
    // The rod whose fight the bars show; hiding the panel forgets it, so the bars start again
    // from zero.
    void ShowLoadsOf(Rod* rod);
    Rod* loadsShown() const;
    // Nothing while no rod is shown.
    const FightLoads& shownLoads() const;
    // Called every fixed step by the rod with the float body's position.
    void ShowHidePointer(const Vector3& rigPosition);
    void ChangeReelType(int reelType);
    void SetSpeed(float step);
    void SetBrake(float step);
    void OnPullDown() { isRolling = true; }
    void OnPullUp() { isRolling = false; }
    // The bars and the crank's reeling, then the overload watch.
    void PanelStep(float dt);
    void OverloadWatch(float dt);
    void vibrate();

    // Gear wear: overload, hooking and breakage.
    void add_damegeRod();
    void add_damegeReel();
    void add_damegeLine();
    void add_damegeHook();
    void add_damegeFloat();
    void add_damegeLure();

private:
    void ShowBrake();
    bool pointerKeyHeld_ = false;
    Ref<Rod> shownRod_;
};

}  // namespace lakeside
