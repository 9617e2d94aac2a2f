#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace lakeside {

// Shape parameters for the built-in meshes. size is the bounding box: a sphere uses x as its
// diameter, capsules, cylinders and cones use x as diameter and y as height, planes x by z.
struct MeshParams {
    Vector3 size{1, 1, 1};
    int segments = 16;
    bool operator==(const MeshParams&) const = default;
};

// Meshes by name: the built-in shapes ("box", "sphere", "capsule", "cylinder", "cone",
// "plane", "quad") made from parameters, and meshes that game code generates and registers
// (fish bodies, rods, reels, floats, lures). Process-wide; shared meshes are never copied.
class MeshLibrary {
public:
    static void Register(const std::string& name, std::shared_ptr<const Mesh> mesh);
    static void Register(const std::string& name, Mesh mesh);
    static bool Unregister(const std::string& name);
    // A registered mesh, else null.
    static std::shared_ptr<const Mesh> Find(const std::string& name);
    // A registered mesh, else a built-in shape built from params (cached), else null.
    static std::shared_ptr<const Mesh> Resolve(const std::string& name, const MeshParams& params = {});
    static bool IsBuiltinShape(const std::string& name);
    static std::vector<std::string> RegisteredNames();
};

}  // namespace lakeside
