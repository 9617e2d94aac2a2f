#pragma once
// Engine-internal: included only by the physics sources, never by game code.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Math.h"

namespace lakeside::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// A built shape and whatever storage it reads from (height fields keep a pointer).
struct ShapeBuild {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<float> heightData;
};

}  // namespace lakeside::physics_detail
