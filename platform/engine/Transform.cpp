/*
 * Keeps the parent and child links of the object tree and converts between local and world space.
 * Only local values are stored as truth; world setters convert into the parent's space and write
 * those. Pose builds the world matrix, rotation and scale from the parent's pose down and caches
 * them by version, and the world getters rest on it. Because the local fields are public and can
 * change without notice, Pose compares them on each look-up instead of relying on a dirty flag.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"

namespace lakeside {

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Leaves the local values alone, so the world pose may jump; SetParent restores it when asked to.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Refuse cycles: a transform can never become its own ancestor.
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;
    // The world pose and active state must be read before the link changes, since both depend on
    // the old parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    bool wasActive = gameObject->activeInHierarchy();
    DetachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1, 1, 1);
        // World scale 6 under a parent of scale 2 becomes local 3. An axis where the parent's
        // scale is 0 keeps the world value, which avoids dividing by zero.
        localScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                             ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Comes last, so the object sees its new parent and final pose when it reacts to a change of
    // active state.
    gameObject->HierarchyChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The range is taken after removal, so index is the final place: moving A to 2 in A, B, C
    // leaves B, C and then gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The size is one past the last valid place, and SetSiblingIndex clamps it.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Walks down one name at a time: "A/B" looks for A among the children, then for B under A. The
// first match in sibling order wins, inactive objects included. An empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

namespace {
uint64_t g_poseVersion = 0;

bool SameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }
}  // namespace

const Transform::WorldPose& Transform::Pose() const {
    // The parent's pose is brought up to date first, recursively to the root, so a change in a
    // distant ancestor reaches this transform through the version numbers.
    const WorldPose* up = parent_ ? &parent_->Pose() : nullptr;
    const uint64_t upVersion = up ? up->version : 0;
    WorldPose& p = pose_;
    // Bitwise, so a value that did not change (NaN included) never recomputes and one that
    // did (even -0 to +0) always does.
    if (p.version != 0 && p.parent == parent_ && p.parentVersion == upVersion &&
        SameBits(&p.position, &localPosition, sizeof localPosition) &&
        SameBits(&p.localRotation, &localRotation, sizeof localRotation) &&
        SameBits(&p.localScale, &localScale, sizeof localScale))
        return p;
    // Read from right to left: a point is scaled, then rotated, then moved.
    Matrix4 local = glm::translate(Matrix4(1.f), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(Matrix4(1.f), localScale);
    p.matrix = up ? up->matrix * local : local;
    p.rotation = up ? up->rotation * localRotation : localRotation;
    // Multiplied axis by axis, without regard to rotation. Under an unevenly scaled parent a
    // rotated child can be skewed, which the matrix shows and this value cannot.
    p.scale = up ? up->scale * localScale : localScale;
    p.position = localPosition;
    p.localRotation = localRotation;
    p.localScale = localScale;
    p.parent = parent_;
    p.parentVersion = upVersion;
    // A new number makes the children's stored parentVersion stale, so they recompute at their
    // next look-up.
    p.version = ++g_poseVersion;
    return p;
}

Matrix4 Transform::worldToLocalMatrix() const {
    const WorldPose& p = Pose();
    // The inverse is made only when asked for, and once per pose version; p refers to pose_
    // itself, so the two stay in step.
    if (p.inverseVersion != p.version) {
        pose_.inverse = glm::inverse(p.matrix);
        pose_.inverseVersion = p.version;
    }
    return pose_.inverse;
}

Vector3 Transform::position() const {
    return parent_ ? Vector3(parent_->localToWorldMatrix() * Vector4(localPosition, 1.f)) : localPosition;
}

void Transform::SetPosition(const Vector3& world) {
    // Local position is measured in the parent's space, so the parent's inverse matrix is used,
    // not this transform's own.
    localPosition = parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(world, 1.f)) : world;
}

Quaternion Transform::rotation() const { return parent_ ? parent_->Pose().rotation * localRotation : localRotation; }

void Transform::SetRotation(const Quaternion& world) {
    // Takes the parent's rotation off the left, so that parent times local gives world again.
    // Normalizing keeps rounding errors from building up.
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

Vector3 Transform::lossyScale() const { return parent_ ? parent_->Pose().scale * localScale : localScale; }

Vector3 Transform::eulerAngles() const { return ToEulerDegrees(rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(EulerDegrees(d)); }
Vector3 Transform::localEulerAngles() const { return ToEulerDegrees(localRotation); }
void Transform::SetLocalEulerAngles(const Vector3& d) { localRotation = EulerDegrees(d); }

Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.f));
}
// Rotates only: position and scale have no effect, so the length of the direction is kept.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // A local delta is turned but not scaled: (0, 0, 2) moves two world units along forward,
    // whatever the scale.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& e, bool worldSpace) {
    // Multiplying on the left turns about the world axes, on the right about the object's own
    // axes.
    Quaternion q = EulerDegrees(e);
    if (worldSpace)
        SetRotation(glm::normalize(q * rotation()));
    else
        localRotation = glm::normalize(localRotation * q);
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    // A target at the same spot gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    Vector3 up = worldUp;
    // An up vector nearly parallel to the view leaves the roll undefined. Looking straight up with
    // the default up gives a dot product of 1, so Z is used instead.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vector3(0, 0, 1);
    // glm::quatLookAt looks down -Z; our forward is +Z.
    SetRotation(glm::quatLookAt(-dir, up));
}

}  // namespace lakeside
