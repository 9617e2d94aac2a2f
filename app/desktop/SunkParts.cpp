/*
 * Moves a mesh's vertices into the world, marks those sunk in the bed, and gathers the triangles
 * that touch them into one box per ground square, each returned as a sphere.
 */
#include "app/desktop/SunkParts.h"

#include <cmath>
#include <map>

#include "platform/render/Mesh.h"

namespace lakeside {

std::vector<SunkParts::Sphere> SunkParts::Find(const Mesh& mesh, const Matrix4& model,
                                               const std::function<float(const Vector3&)>& groundAt, float surface) {
    std::vector<Vector3> world(mesh.positions.size());
    std::vector<bool> sunk(world.size());
    for (size_t i = 0; i < world.size(); ++i) {
        world[i] = Vector3(model * Vector4(mesh.positions[i], 1));
        const float ground = groundAt(world[i]);
        // With the surface at 0 and ground at -1, a vertex at -1.2 is sunk and one at -1.03 is
        // not.
        sunk[i] = world[i].y < ground - kDepth && ground < surface;
    }
    std::map<std::pair<int, int>, std::pair<Vector3, Vector3>> boxes;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t* tri = &mesh.indices[i];
        int corner = -1;
        for (int k = 0; k < 3 && corner < 0; ++k)
            if (tri[k] < sunk.size() && sunk[tri[k]]) corner = int(tri[k]);
        if (corner < 0) continue;
        const Vector3& at = world[size_t(corner)];
        // floor, not a cast, keeps x = -1 out of the square that holds x = 1.
        const std::pair<int, int> key{int(std::floor(at.x / kSquare)), int(std::floor(at.z / kSquare))};
        auto& box = boxes.try_emplace(key, at, at).first->second;
        for (int k = 0; k < 3; ++k)
            if (tri[k] < world.size()) {
                box.first = glm::min(box.first, world[tri[k]]);
                box.second = glm::max(box.second, world[tri[k]]);
            }
    }
    std::vector<Sphere> out;
    // Half the diagonal reaches the box's corners: sides 6, 8 and 0 give radius 5.
    for (const auto& [key, box] : boxes) out.push_back({(box.first + box.second) * 0.5f, glm::length(box.second - box.first) * 0.5f});
    return out;
}

}  // namespace lakeside
