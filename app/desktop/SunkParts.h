#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace lakeside {

struct Mesh;

// Where a mesh sinks into ground that lies under the water. The lake bed is not shaded (the
// water hides it), so what reaches below it would show through the water unless the bed's
// depth stands in front of it there, and only there: a reed stands on the bed and a lily
// floats, but a jetty's posts are driven into it and rocks are half buried.
struct SunkParts {
    struct Sphere {
        Vector3 centre{0};
        float radius = 0;
    };
    // A few centimetres below the ground are lost under the water anyway.
    static constexpr float kDepth = 0.05f;
    // Triangles with a sunk corner are gathered by the square of ground that corner stands on.
    static constexpr float kSquare = 6.f;

    // Spheres in the world round every triangle with a corner more than kDepth under the
    // ground, where the ground is below `surface` (above it, the ground's own pass hides what
    // is sunk). groundAt gives the ground's height under a world point.
    static std::vector<Sphere> Find(const Mesh& mesh, const Matrix4& model, const std::function<float(const Vector3&)>& groundAt,
                                    float surface);
};

}  // namespace lakeside
