#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace lakeside {

class GameObject;

// Position, rotation and scale relative to the parent, plus the ordered children
// (the sibling order is what lists and panels draw in).
// The world pose is cached: a look-up recomputes it only when this transform's local values
// or an ancestor's pose changed since the last one, so a still branch costs a few compares.
class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* const gameObject;

    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};

    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays is true.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    Matrix4 localToWorldMatrix() const { return Pose().matrix; }
    Matrix4 worldToLocalMatrix() const;

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 forward() const;  // +Z
    Vector3 right() const;    // +X
    Vector3 up() const;       // +Y

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3(0, 1, 0));

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();

    // The world pose as of `version`; valid while the local values and the parent's version
    // are the ones it was made from. Versions come from one counter shared by every transform,
    // so a matching version always means the same computation.
    struct WorldPose {
        Matrix4 matrix{1.f};
        Matrix4 inverse{1.f};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
        uint64_t version = 0;         // 0: never computed
        uint64_t inverseVersion = 0;  // the version `inverse` was made for
        // What it was made from.
        Vector3 position{0, 0, 0};
        Quaternion localRotation{1, 0, 0, 0};
        Vector3 localScale{1, 1, 1};
        const Transform* parent = nullptr;
        uint64_t parentVersion = 0;
    };
    const WorldPose& Pose() const;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable WorldPose pose_;
};

}  // namespace lakeside
