/*
 * Gives bounds-checked access to a line's points and works out width, colour and world position
 * for each of them.
 */
#include "platform/render/LineRenderer.h"

#include "platform/engine/Transform.h"

namespace lakeside {

void LineRenderer::SetPosition(int i, const Vector3& p) {
    if (i >= 0 && i < positionCount()) positions[i] = p;
}

Vector3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? positions[i] : Vector3(0);
}

float LineRenderer::WidthAt(int i) const {
    // Per-point widths count only when their number matches the points exactly; otherwise the ends
    // are blended. With 5 points, index 1 has t 0.25, so widths 0.01 to 0.05 give 0.02.
    if (widths.size() == positions.size() && i >= 0 && i < positionCount()) return widths[i];
    float t = positions.size() > 1 ? float(i) / float(positions.size() - 1) : 0.f;
    return startWidth + (endWidth - startWidth) * t;
}

Color LineRenderer::ColorAt(int i) const {
    float t = positions.size() > 1 ? float(i) / float(positions.size() - 1) : 0.f;
    return Color::Lerp(startColor, endColor, t);
}

Vector3 LineRenderer::WorldPoint(int i) const {
    Vector3 p = GetPosition(i);
    return useWorldSpace || !transform ? p : transform->TransformPoint(p);
}

}  // namespace lakeside
