/*
 * Finds the pixel rect a quad covers and narrows a view-projection matrix to such a rect. The
 * corners go to clip space, the outline is cut edge by edge at the near plane, and the points left
 * are divided by w to widen the bounds. Narrowed must be given the same width and height as
 * Bounds, since the rect counts that target's pixels.
 */
#include "app/desktop/PlaneOnScreen.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lakeside {

PlaneOnScreen::Rect PlaneOnScreen::Bounds(const Matrix4& viewProj, const std::array<Vector3, 4>& corners, int width,
                                          int height, int margin) {
    // Clip space, cut against the near plane (z >= -w) so nothing behind the eye is projected.
    std::vector<Vector4> in, out;
    for (const Vector3& c : corners) in.push_back(viewProj * Vector4(c, 1));
    auto inside = [](const Vector4& p) { return p.z + p.w >= 0; };
    for (size_t i = 0; i < in.size(); ++i) {
        const Vector4& a = in[i];
        const Vector4& b = in[(i + 1) % in.size()];
        if (inside(a)) out.push_back(a);
        if (inside(a) != inside(b)) {
            // The ends lie on opposite sides, so the divisor is never zero; distances 3 and -1
            // give t = 0.75.
            const float t = (a.z + a.w) / ((a.z + a.w) - (b.z + b.w));
            out.push_back(a + (b - a) * t);
        }
    }
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (const Vector4& p : out) {
        // On the near plane w can be zero only for a degenerate projection; keep it finite.
        const float w = std::max(p.w, 1e-6f);
        const float x = (p.x / w * 0.5f + 0.5f) * float(width), y = (p.y / w * 0.5f + 0.5f) * float(height);
        lo[0] = std::min(lo[0], x);
        lo[1] = std::min(lo[1], y);
        hi[0] = std::max(hi[0], x);
        hi[1] = std::max(hi[1], y);
    }
    Rect r;
    if (out.empty()) return r;
    // Clamped while still a float, because a point near the eye plane can project far beyond what
    // an int holds.
    auto pixel = [](float v, int limit) { return int(std::clamp(v, -1.f, float(limit) + 1.f)); };
    r.x0 = std::max(0, pixel(std::floor(lo[0]), width) - margin);
    r.y0 = std::max(0, pixel(std::floor(lo[1]), height) - margin);
    r.x1 = std::min(width, pixel(std::ceil(hi[0]), width) + margin);
    r.y1 = std::min(height, pixel(std::ceil(hi[1]), height) + margin);
    if (r.empty()) r = {};
    return r;
}

Matrix4 PlaneOnScreen::Narrowed(const Matrix4& viewProj, const Rect& area, int width, int height) {
    // An empty rect would make the half sizes below zero or negative, and they are divided by.
    if (area.empty() || width <= 0 || height <= 0) return viewProj;
    // The rect's middle and half size in device coordinates (-1 to 1).
    const float cx = float(area.x0 + area.x1) / float(width) - 1, hx = float(area.x1 - area.x0) / float(width);
    const float cy = float(area.y0 + area.y1) / float(height) - 1, hy = float(area.y1 - area.y0) / float(height);
    Matrix4 crop(1.f);
    // The shifts sit in the fourth column, so they scale with w and survive the perspective
    // divide. For pixels 50 to 100 of 100, cx and hx are 0.5: x becomes 2x - 1, taking 0 to -1 and
    // 1 to 1.
    crop[0][0] = 1 / hx;
    crop[3][0] = -cx / hx;
    crop[1][1] = 1 / hy;
    crop[3][1] = -cy / hy;
    return crop * viewProj;
}

}  // namespace lakeside
