#pragma once
#include "platform/engine/Component.h"
#include "platform/render/Ray.h"

namespace lakeside {

// A view into the world along the object's forward (+z) axis. Enabled cameras draw in
// ascending depth; screen points are pixels from the bottom-left corner of the window.
class Camera : public Component {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth };

    float fieldOfView = 60;   // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000;
    float depth = 0;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    uint32_t cullingMask = 0xffffffffu;  // layers drawn (bit per layer)

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4 worldToCameraMatrix() const;  // right-handed view space, looking down -z
    Matrix4 projectionMatrix() const;

    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    // x, y in pixels from the bottom-left; z the distance in front of the camera (negative
    // behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;  // z: distance from camera
    Vector3 WorldToViewportPoint(const Vector3& world) const;      // x, y in 0..1

    // The enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();
};

}  // namespace lakeside
