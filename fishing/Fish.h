#pragma once
#include <vector>

#include "fishing/HookedFish.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace lakeside {

struct GameFish;
class ParticleSystem;
class Rigidbody;

// A hooked fish: swims side to side across the line around its control point, jumps now and
// then with a splash, leaves a wake and tires while the line stays taut.
class Fish : public HookedFish {
public:
    Rigidbody* _rigibody = nullptr;
    Template controlPointPrefab;
    Vector3 dstPointMove{0, 0, 0};
    float speed = 1;
    Template smugsWaterPrefab;
    Ref<GameObject> smugsWater;
    ParticleSystem* smugsWaterParticle = nullptr;
    bool isJump = false;
    float jumping_time = 1;
    float jumpHeightRandom = 1;
    Vector3 dirMove{1, 0, 0};

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void ConnectToHook(GameObject* body) override;
    void lookAtFish(const Vector3& target);
    void AddJump();
    void AddBigSplashWater();
    void WaterEffects();
    void StopWaterFX();
    void RandomDstMovePoint();

    // The splash scale of a fish of this weight.
    static float SplashScale(float weight);
    // Registers the fish model templates of every species (the rod hooks them by model name),
    // the control point, the wake and, when missing, the surface splash.
    static void RegisterTemplates(const std::vector<GameFish>& species);

    static constexpr const char* kControlPoint = "FishControlPoint";
    static constexpr const char* kWake = "FishWake";
    static constexpr const char* kSplash = "WaterPlusk";

private:
    void ControlPoint();
    void FlipSide();
    bool started_ = false;
};

}  // namespace lakeside
