/*
 * Keeps meshes by name in two maps behind one mutex: those that callers register, and built-in
 * shapes built on demand. Resolve looks among the registered ones first, so registering a mesh
 * under a name such as "box" hides the built-in shape. Built shapes are cached by name and
 * parameters and stay until the process ends.
 */
#include "platform/render/MeshLibrary.h"

#include <map>
#include <mutex>

namespace lakeside {

namespace {
struct Store {
    std::mutex mutex;  // icon rendering may resolve from a loader thread later; cheap insurance
    std::map<std::string, std::shared_ptr<const Mesh>> registered;
    std::map<std::string, std::shared_ptr<const Mesh>> shapes;
};
Store& store() {
    static Store s;
    return s;
}

// Gives one cache entry per name and parameter set: a 1 by 2 by 1 box with 16 segments becomes
// "box|1|2|1|16". Sizes that agree to five significant digits share a mesh.
std::string ShapeKey(const std::string& name, const MeshParams& p) {
    char buf[160];
    snprintf(buf, sizeof buf, "%s|%.5g|%.5g|%.5g|%d", name.c_str(), p.size.x, p.size.y, p.size.z, p.segments);
    return buf;
}

std::shared_ptr<const Mesh> BuildShape(const std::string& name, const MeshParams& p) {
    const Vector3 s = p.size;
    if (name == "box" || name == "cube") return std::make_shared<Mesh>(Mesh::Box(s));
    if (name == "sphere") return std::make_shared<Mesh>(Mesh::Sphere(s.x * 0.5f, p.segments));
    if (name == "capsule") return std::make_shared<Mesh>(Mesh::Capsule(s.x * 0.5f, s.y, p.segments));
    if (name == "cylinder") return std::make_shared<Mesh>(Mesh::Cylinder(s.x * 0.5f, s.y, p.segments));
    if (name == "cone") return std::make_shared<Mesh>(Mesh::Cone(s.x * 0.5f, s.y, p.segments));
    // Up to 16 segments, the default included, means a single cell; a finer plane has to ask for
    // 17 or more.
    if (name == "plane") return std::make_shared<Mesh>(Mesh::Plane(s.x, s.z, p.segments <= 16 ? 1 : p.segments));
    if (name == "quad") {
        // Upright, facing -z toward a default camera, like a billboard card.
        Mesh m = Mesh::Plane(s.x, s.y, 1);
        for (auto& v : m.positions) v = Vector3(v.x, -v.z, 0);
        for (auto& n : m.normals) n = Vector3(0, 0, -1);
        // Mapping z to -y turns an upward face toward +z, while the normals now say -z. Swapping
        // two corners in each of the two triangles reverses the winding to match.
        std::swap(m.indices[1], m.indices[2]);
        std::swap(m.indices[4], m.indices[5]);
        return std::make_shared<Mesh>(std::move(m));
    }
    if (name == "water") return std::make_shared<Mesh>(Mesh::WaterGrid(s.x, s.z, p.segments));
    return nullptr;
}
}  // namespace

void MeshLibrary::Register(const std::string& name, std::shared_ptr<const Mesh> mesh) {
    std::lock_guard lock(store().mutex);
    if (mesh) store().registered[name] = std::move(mesh);
    else store().registered.erase(name);
}

void MeshLibrary::Register(const std::string& name, Mesh mesh) {
    Register(name, std::make_shared<const Mesh>(std::move(mesh)));
}

bool MeshLibrary::Unregister(const std::string& name) {
    std::lock_guard lock(store().mutex);
    return store().registered.erase(name) > 0;
}

std::shared_ptr<const Mesh> MeshLibrary::Find(const std::string& name) {
    std::lock_guard lock(store().mutex);
    auto it = store().registered.find(name);
    return it == store().registered.end() ? nullptr : it->second;
}

// This list has to agree with BuildShape: Resolve turns away a name that is only there, and would
// cache null for one that is only here.
bool MeshLibrary::IsBuiltinShape(const std::string& name) {
    static const char* names[] = {"box", "cube", "sphere", "capsule", "cylinder", "cone", "plane", "quad", "water"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

std::shared_ptr<const Mesh> MeshLibrary::Resolve(const std::string& name, const MeshParams& params) {
    // Find locks the mutex itself and std::mutex is not recursive, so this has to run before the
    // lock is taken below.
    if (auto m = Find(name)) return m;
    if (!IsBuiltinShape(name)) return nullptr;
    const std::string key = ShapeKey(name, params);
    {
        std::lock_guard lock(store().mutex);
        auto it = store().shapes.find(key);
        if (it != store().shapes.end()) return it->second;
    }
    // Built without the lock, so other callers need not wait. If two threads build the same key,
    // emplace keeps the first and both get that one.
    auto built = BuildShape(name, params);
    std::lock_guard lock(store().mutex);
    return store().shapes.emplace(key, built).first->second;
}

std::vector<std::string> MeshLibrary::RegisteredNames() {
    std::lock_guard lock(store().mutex);
    std::vector<std::string> out;
    for (auto& [k, v] : store().registered) out.push_back(k);
    return out;
}

}  // namespace lakeside
