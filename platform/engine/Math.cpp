/*
 * Implements the longer scalar, vector and rotation helpers. PingPong is built on Repeat, and
 * ToEulerDegrees undoes EulerDegrees, so the axis order in those two must change together.
 */
#include "platform/engine/Math.h"

#include <cmath>

namespace lakeside {

float Mathf::Repeat(float t, float length) {
    if (length <= 0) return 0;
    // Floor keeps negative t in range: t = -1 with length = 3 gives -1 - (-1 * 3) = 2. The clamp
    // catches rounding that lands just outside.
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

float Mathf::PingPong(float t, float length) {
    if (length <= 0) return 0;
    float r = Repeat(t, length * 2.f);
    // With length 3, t = 4 gives r = 4 and 3 - |4 - 3| = 2, on the way back down.
    return length - std::fabs(r - length);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = smoothTime < 0.0001f ? 0.0001f : smoothTime;
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Holds when out has passed the target from either side; the result then stops there instead
    // of swinging beyond.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len == 0.f) return target;
    return current + d / len * maxDelta;
}

Quaternion EulerDegrees(const Vector3& e) {
    Quaternion qy = glm::angleAxis(e.y * Mathf::Deg2Rad, Vector3(0, 1, 0));
    Quaternion qx = glm::angleAxis(e.x * Mathf::Deg2Rad, Vector3(1, 0, 0));
    Quaternion qz = glm::angleAxis(e.z * Mathf::Deg2Rad, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 ToEulerDegrees(const Quaternion& q) {
    // Inverse of EulerDegrees (Y, then X, then Z).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    sx = Mathf::Clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees the y and z turns share one axis, so z is fixed at 0 and y
        // carries the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float deg) { return deg < 0 ? deg + 360.f : deg; };
    return {wrap(x * Mathf::Rad2Deg), wrap(y * Mathf::Rad2Deg), wrap(z * Mathf::Rad2Deg)};
}

}  // namespace lakeside
