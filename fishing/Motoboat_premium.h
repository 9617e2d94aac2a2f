#pragma once
#include <vector>

#include "fishing/BoardedBoat.h"
#include "platform/engine/Math.h"

namespace lakeside {

class Animator;
class AudioSource;
class Camera;
class ParticleSystem;
class Rigidbody;

// The motor boat a location starts the angler in. It holds still while the angler fishes
// or walks its deck, and runs on the engine while the steering toggle is on.
class Motoboat_premium : public BoardedBoat {
public:
    GameObject* playerObject = nullptr;
    Transform* playerPoint = nullptr;
    Camera* boatCamera = nullptr;
    std::vector<Ref<GameObject>> hands;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    Rigidbody* playerBody = nullptr;
    Camera* mainCamera = nullptr;
    AudioSource* audio = nullptr;
    float pitch = 0;
    Vector3 startPosition{0, 0, 0};
    Quaternion startRotation{1, 0, 0, 0};
    ParticleSystem* wake = nullptr;  // foam astern while under way
    Vector3 hullHalfExtents{0.85f, 0.3f, 2.3f};

    void Start() override;
    void FixedUpdate() override;
    // Puts the boat back where the trip started, the angler still in the seat.
    void RestartBoat() override;
    void UnBoardPlayerAt(Transform* shore) override;

private:
    void Seat();
};

}  // namespace lakeside
