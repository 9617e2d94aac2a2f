/*
 * Chooses the mesh to draw: one set directly wins over meshName, and each setter clears the
 * other's source so the latest call takes effect. The last named lookup is kept, and for built-in
 * shapes it is reused until the name or parameters change.
 */
#include "platform/render/MeshRenderer.h"

namespace lakeside {

MeshRenderer::MeshRenderer(std::string shape, MeshParams p, std::shared_ptr<Material> m)
    : meshName(std::move(shape)), params(p) {
    // A null material leaves the default one in place.
    if (m) material = std::move(m);
}

void MeshRenderer::SetShape(std::string shape, MeshParams p) {
    meshName = std::move(shape);
    params = p;
    explicit_.reset();
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> m) {
    explicit_ = std::move(m);
    meshName.clear();
}

std::shared_ptr<const Mesh> MeshRenderer::mesh() const {
    if (explicit_) return explicit_;
    if (meshName.empty()) return nullptr;
    // Registered meshes may be replaced at any time, so only built-in shapes are cached here.
    if (!resolved_ || resolvedName_ != meshName || !(resolvedParams_ == params) || !MeshLibrary::IsBuiltinShape(meshName)) {
        resolved_ = MeshLibrary::Resolve(meshName, params);
        resolvedName_ = meshName;
        resolvedParams_ = params;
    }
    return resolved_;
}

std::shared_ptr<const Mesh> MeshRenderer::farMesh() const {
    return farMeshName.empty() ? nullptr : MeshLibrary::Resolve(farMeshName, params);
}

}  // namespace lakeside
