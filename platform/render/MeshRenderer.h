#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MeshLibrary.h"

namespace lakeside {

// Draws a mesh with a material at its object's transform. The mesh is either named (a
// built-in shape made from params, or a mesh registered in MeshLibrary) or set directly.
class MeshRenderer : public Component {
public:
    // Trees and small details are thinned out with distance by the terrain settings.
    enum class Detail { None, Tree, Detail };

    std::string meshName;
    MeshParams params;
    std::shared_ptr<Material> material = std::make_shared<Material>();
    Detail detail = Detail::None;
    // A registered mesh with the same pieces in the same places, built with fewer sides: the
    // parts of a large mesh beyond the terrain's tree billboard distance, and its mirror
    // image in the water, are drawn from it. Empty: the mesh is drawn as it is everywhere.
    std::string farMeshName;
    bool castShadows = false;
    // Skinned meshes: one object per bind pose of the mesh, in order.
    std::vector<Ref<GameObject>> bones;

    MeshRenderer() = default;
    MeshRenderer(std::string shape, MeshParams p, std::shared_ptr<Material> m = nullptr);

    void SetShape(std::string shape, MeshParams p = {});
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    // The mesh to draw; null when the name is unknown.
    std::shared_ptr<const Mesh> mesh() const;
    // The cheaper look; null when there is none.
    std::shared_ptr<const Mesh> farMesh() const;

private:
    std::shared_ptr<const Mesh> explicit_;
    mutable std::shared_ptr<const Mesh> resolved_;
    mutable std::string resolvedName_;
    mutable MeshParams resolvedParams_;
};

}  // namespace lakeside
