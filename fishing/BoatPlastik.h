#pragma once
#include <array>
#include <string>

#include "fishing/BoardedBoat.h"
#include "platform/engine/Math.h"

namespace lakeside {

class Animator;
class AudioSource;
class Camera;
class ParticleSystem;
class Rigidbody;

// A boat at a landing stage, rowed or driven by a motor. The angler boards it, steers it with
// the stick while the steering toggle is on, and fishes from it while the toggle is off.
class BoatPlastik : public BoardedBoat {
public:
    bool isMotorBoat = false;
    Camera* boatCamera = nullptr;
    Transform* playerPoint = nullptr;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    Rigidbody* playerBody = nullptr;
    Camera* mainCamera = nullptr;
    std::array<AudioSource*, 2> audio{};  // 0 engine or left oar, 1 right oar
    ParticleSystem* _shoreParticle = nullptr;
    Transform* spawnPlayerTerrain = nullptr;
    Vector3 startPosition{0, 0, 0};
    Quaternion startRotation{1, 0, 0, 0};
    ParticleSystem* wake = nullptr;  // foam astern while under way
    Vector3 hullHalfExtents{0.7f, 0.25f, 1.8f};
    Transform* oarLeft = nullptr;   // turned by the rowing states, for the look
    Transform* oarRight = nullptr;
    Ref<GameObject> rower;  // the angler as the boat camera sees them

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnAnimationEvent(const std::string& eventName) override;

    void BoardPlayer();
    void UnBoardPlayer();
    void UnBoardPlayerAt(Transform* shore) override;
    void RestartBoat() override;
    void AddBoatForce();
    void AddForceRight();
    void AddForceLeft();

    // The stick that steers a boat: A/D or Q/E or the side arrows turn, W/S or the arrows row.
    static Vector2 SteeringStick();

private:
    void CamerasForSteering(bool steering);
    void Motor(Vector2 stick);
    void Rowing(Vector2 stick);
    void SetFlags(const char* forward, const char* left, const char* right, bool f, bool l, bool r);
    void Push(float force, float torque);
    void SprayOn();
};

}  // namespace lakeside
