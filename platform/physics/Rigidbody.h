#pragma once
#include <optional>

#include "platform/engine/Component.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace lakeside {

class PhysicsWorld;

// A simulated body. The settings below are plain fields: they take effect at the next
// physics step (or at once when a velocity or force call needs the body).
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1;
    float drag = 0;             // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;   // moved by code (its transform or MovePosition), pushes others
    RigidbodyConstraints constraints = RigidbodyConstraints::Free;
    Vector3 centerOfMass{0, 0, 0};  // local space, relative to the object's origin
    // Layer mask: this body's colliders make no contact with colliders on these layers
    // (queries still see them). Takes effect at the next step.
    int excludeLayers = 0;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);
    Vector3 worldCenterOfMass() const;
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // The body's pose as the simulation sees it.
    Vector3 position() const;
    Quaternion rotation() const;
    // Kinematic bodies travel there during the next step (carrying what is jointed or
    // resting on them); dynamic bodies are placed there at once.
    void MovePosition(const Vector3& worldPosition);
    void MoveRotation(const Quaternion& worldRotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
};

}  // namespace lakeside
