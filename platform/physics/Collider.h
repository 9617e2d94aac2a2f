#pragma once
#include <cstddef>

#include "platform/engine/Component.h"

namespace lakeside {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ShapeBuild;
}

// Base of every collider. A collider belongs to the nearest Rigidbody on its object or
// above it; without one it is a static body. Triggers report overlaps instead of pushing.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vector3 center{0, 0, 0};  // in the object's local space

    // The body it moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // Engine side: the Bullet shape for the given world scale, and a digest of every field
    // that shapes it, so edits are picked up on the next step.
    virtual void BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale) const = 0;
    virtual size_t ShapeDigest() const = 0;
    // Where the shape's own origin sits in the object's local space.
    virtual Vector3 ShapeOrigin() const { return center; }
    // Height fields and triggers need a body of their own.
    virtual bool NeedsOwnBody() const { return isTrigger; }

protected:
    static size_t Mix(size_t seed, float v);

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace lakeside
