#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/desktop/MeshClusters.h"
#include "app/desktop/MirrorKeep.h"
#include "app/desktop/SunkParts.h"
#include "platform/engine/Math.h"
#include "platform/render/Material.h"

namespace lakeside {

class Camera;
class World;
struct Mesh;
struct Texture;
struct IconRecipe;
namespace gl_detail {
struct Planes;
}

// Draws the world's render components with OpenGL 3.3 core: every enabled camera in depth
// order, the sky, lit and unlit meshes, the terrain, water, lines and particles, with fog.
// The sources are split by what they do: shaders (GlShaders), uploads (GlRendererResources)
// and one file per group of passes (meshes, terrain and water, sky, lines and particles).
class GlRenderer {
public:
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool Init(std::string& error);
    // Renders into the bound framebuffer of the given size.
    void RenderWorld(World& world, int width, int height, float seconds);
    // A GL texture with the sprite drawn from its icon recipe (cached); 0 when it has none.
    unsigned IconTexture(const std::string& sprite);
    // A GL texture for a procedural texture name; 0 when unknown.
    unsigned TextureFor(const std::string& name);
    // Frees GPU copies of meshes nobody holds any more.
    void Collect();
    const Stats& stats() const { return stats_; }

private:
    static constexpr int kUniforms = 26;
    struct Program {
        unsigned id = 0;
        int loc[kUniforms];
        uint64_t stamp = 0;  // the frame whose shared uniforms it holds
    };
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        uint32_t version = 0;
        std::weak_ptr<const Mesh> owner;
        Vector3 centre{0};
        float radius = 0;
        std::vector<MeshClusters::Cluster> clusters;  // a large mesh's patches; empty: drawn whole
    };
    // A grid drawn chunk by chunk at a level of detail chosen by distance (terrain, water).
    struct GpuGrid;
    struct Frame;
    struct Deferred;
    using Planes = gl_detail::Planes;

    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
    GpuGrid* TerrainGrid(const class Terrain& t);
    GpuGrid* WaterGrid(const struct MeshParams& p);
    // Chunks from `plainFrom` metres on are drawn in their texture's mean colour, untextured.
    void DrawGrid(const Frame& f, GpuGrid& g, const Matrix4& model, float scale, const Material& m, int shading,
                  const class WaterSurface* ws, int minLevel, float plainFrom = 1e30f);
    // textured false: the material has no texture, so the shader skips the (white) lookup.
    const Program* Use(const Frame& f, int shading, bool skinned, bool textured = true);
    void BindTexture(unsigned texture);
    void DrawCamera(World& world, const Camera& cam, int width, int height, float seconds);
    // The passes of one camera, in the order DrawCamera runs them.
    void CollectMeshes(World& world, const Camera& cam, const Frame& f, const Planes& planes, const class Terrain* terrain,
                       std::vector<Deferred>& opaque, std::vector<Deferred>& transparent);
    void DrawBedUnderWater(World& world, const Camera& cam, const Frame& f, const Planes& planes,
                           const class Terrain& terrain, const std::vector<Deferred>& opaque,
                           const std::vector<Deferred>& transparent);
    void DrawOpaque(const Frame& f, std::vector<Deferred>& opaque);
    void DrawWaterSheet(const Frame& f, const std::vector<Deferred>& transparent);
    void DrawTerrains(World& world, const Camera& cam, const Frame& f);
    void DrawSky(const Frame& f);
    void DrawTransparent(const Frame& f, std::vector<Deferred>& transparent);
    void DrawLines(World& world, const Camera& cam, const Frame& f, int height, std::vector<float>& verts);
    void DrawParticles(World& world, const Frame& f, std::vector<float>& verts);
    Color BedColor(const Frame& f, const class Terrain& t, float waterLevel);
    // The mean colour of a texture's pixels (white for none), worked out once.
    Vector3 TextureMean(const std::string& name);
    // The parts of a drawn mesh sunk into ground the water (up to height `surface`) may cover,
    // worked out once per mesh, place and ground.
    const std::vector<SunkParts::Sphere>& SunkPartsOf(const Deferred& d, const class Terrain& t, float surface);
    void SetMaterial(const Frame& f, const Program& p, const Material& m, const class WaterSurface* ws);
    // Which patches of a mesh cut into patches are drawn: those whose ground lies from `from`
    // to `to` metres away, each thinned to `density` of its parts.
    struct PatchPick {
        float from, to, density;
    };
    void DrawMesh(const Frame& f, GpuMesh& gm, const Matrix4& model, const Material& m, const class WaterSurface* ws,
                  const std::vector<Matrix4>* bones, const PatchPick& pick = {0, 1e30f, 1});
    // Queues an index range for MultiDraw, joined to the last one where they meet.
    void QueueRange(uint32_t first, uint32_t count);
    // Draws the queued ranges of the bound vertex array in one call and empties the queue.
    void MultiDraw();
    void DrawDynamic(const Frame& f, const std::vector<float>& verts, unsigned texture, bool additive);
    void RenderIcon(const IconRecipe& r, unsigned texture);
    // The smaller picture a lower quality level draws the world into; false when unusable.
    bool SceneTarget(int width, int height);
    // Gives a texture empty RGBA storage to draw into, filtered and clamped.
    void ColourTarget(unsigned texture, int width, int height);
    // Reflective water: the scene above the water mirrored in its plane, drawn into a picture
    // the water samples. False when there is nothing to mirror.
    bool DrawMirror(World& world, const Camera& cam, const Frame& f, const Deferred& water, int width, int height);
    static int WaterMinLevel(const class WaterSurface* water);

    unsigned skyProgram_ = 0;
    unsigned depthProgram_ = 0;
    int depthModel_ = -1, depthViewProj_ = -1;
    std::map<int, Program> programs_;
    const Program* current_ = nullptr;
    unsigned boundTexture_ = 0;
    uint64_t frameStamp_ = 0;
    std::map<std::string, int> skyUniforms_;
    std::map<uint64_t, GpuMesh> meshes_;
    std::map<uint64_t, std::unique_ptr<GpuGrid>> terrains_;  // by the id of the terrain's full grid
    std::map<std::tuple<float, float, int>, std::unique_ptr<GpuGrid>> waters_;
    std::map<std::string, unsigned> textures_;
    std::map<std::string, unsigned> icons_;
    std::map<std::string, Vector3> textureMeans_;
    struct Bed {
        uint64_t mesh = 0;
        float level = 0;
        Vector3 colour{1};
    } bed_;
    struct UnderGround {
        uint32_t version = 0;
        uint64_t ground = 0;
        Matrix4 model{1.f};
        float surface = 0;
        std::vector<SunkParts::Sphere> parts;
    };
    std::map<uint64_t, UnderGround> underGround_;  // by mesh id
    uint64_t iconRevision_ = 0;
    unsigned iconFbo_ = 0, iconDepth_ = 0;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    unsigned mirrorFbo_ = 0, mirrorTexture_ = 0, mirrorDepth_ = 0;
    int mirrorWidth_ = 0, mirrorHeight_ = 0;
    // The view the mirror image was drawn for, and for how many frames it has been shown.
    struct MirrorView {
        MirrorKeep::View view;
        Matrix4 viewProj{1.f};  // the mirrored camera's, which the water samples it by
        int shown = 0;
        bool valid = false;
    } mirrorView_;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    unsigned skyVao_ = 0;
    unsigned dynVao_ = 0, dynVbo_ = 0;
    size_t dynCapacity_ = 0;
    unsigned whiteTexture_ = 0;
    Stats stats_;
    // The index ranges of one multi-draw, kept to spare an allocation per draw.
    std::vector<int> drawCounts_;
    std::vector<const void*> drawOffsets_;
    bool ready_ = false;
};

}  // namespace lakeside
