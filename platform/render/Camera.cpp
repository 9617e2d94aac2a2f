/*
 * Converts points between world, viewport and screen, and picks the main camera. World points go
 * through the view and projection matrices to 0..1 and then to pixels; ScreenPointToRay runs the
 * same matrices backwards, and ScreenToWorldPoint walks along that ray. Matrices are rebuilt on
 * each call, so changes to the transform, lens or window show at once.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/World.h"
#include "platform/engine/Screen.h"

namespace lakeside {

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const {
    int h = pixelHeight();
    return h > 0 ? float(pixelWidth()) / float(h) : 1.f;
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Only position and rotation enter, so the object's scale does not distort the view.
    Matrix4 rigid = glm::translate(Matrix4(1.f), transform->position()) * glm::mat4_cast(transform->rotation());
    // The engine looks along +z; the view space of the GPU looks along -z.
    return glm::scale(Matrix4(1.f), Vector3(1, 1, -1)) * glm::inverse(rigid);
}

Matrix4 Camera::projectionMatrix() const {
    // The clip planes and angle are forced into a range where the projection can be inverted, with
    // far at least slightly beyond near.
    float n = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
    float f = farClipPlane > n + 1e-3f ? farClipPlane : n + 1e-3f;
    float fov = Mathf::Clamp(fieldOfView, 1.f, 179.f);
    return glm::perspective(fov * Mathf::Deg2Rad, aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
    Vector4 clip = projectionMatrix() * view;
    // Avoids dividing by zero for a point in the camera's own plane.
    float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    // View z is negative in front, so a point 5 ahead has view.z -5 and returns 5.
    return Vector3((clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return Vector3(v.x * pixelWidth(), v.y * pixelHeight(), v.z);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    Matrix4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    float nx = screen.x / std::max(1, pixelWidth()) * 2 - 1;
    float ny = screen.y / std::max(1, pixelHeight()) * 2 - 1;
    // Two depths under the same pixel, taken back to world space, give the ray's line; its origin
    // is the first of them, not the camera position.
    Vector4 a = inv * Vector4(nx, ny, -1, 1);
    Vector4 b = inv * Vector4(nx, ny, 1, 1);
    Vector3 pa = Vector3(a) / a.w, pb = Vector3(b) / b.w;
    Ray r;
    r.origin = pa;
    Vector3 d = pb - pa;
    float len = glm::length(d);
    r.direction = len > 0 ? d / len : transform->forward();
    return r;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Ray r = ScreenPointToRay(screen);
    // z is a distance along the view axis, not along the ray.
    Vector3 fwd = transform->forward();
    float c = glm::dot(r.direction, fwd);
    Vector3 camPos = transform->position();
    // With the ray 60 degrees off the axis c is 0.5, so a depth of 10 needs 20 units along the
    // ray.
    float along = c > 1e-6f ? screen.z / c : screen.z;
    return camPos + r.direction * along;
}

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : w->FindObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->gameObject->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace lakeside
