#pragma once
#include <array>

#include "platform/engine/Math.h"

namespace lakeside {

// Where a flat four-cornered piece of the world (the lake's surface) lands on screen. The
// mirrored scene the water shows is drawn only there: most views have sky or bank above the
// water's far edge, and every pixel costs on a software rasteriser.
struct PlaneOnScreen {
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels from the bottom left, as GL counts; x1 and y1 exclusive
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        bool operator==(const Rect&) const = default;
    };

    // The pixels of a width × height target the quad's corners (in order round it) cover under
    // viewProj, grown by margin pixels and clipped to the target; empty when it is out of view.
    // Parts behind the eye are cut off at the near plane first, so a lake that reaches round
    // the camera still gives its true outline.
    static Rect Bounds(const Matrix4& viewProj, const std::array<Vector3, 4>& corners, int width, int height,
                       int margin);
    // viewProj narrowed to a rect of a width × height target: what it maps to the rect's edges
    // now lies on the clip volume's, so culling with it keeps only what can land in the rect.
    static Matrix4 Narrowed(const Matrix4& viewProj, const Rect& area, int width, int height);
};

}  // namespace lakeside
