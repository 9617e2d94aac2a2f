/*
 * Makes the game's places available by name: it loads the layouts, registers the shared templates,
 * then gives each row of the map table a scene builder and, where possible, a picture drawn from
 * its terrain. The game-state object must exist first, since it holds that table. Layouts are
 * loaded before the loop because the pictures are computed from them, while the scenes themselves
 * are built later through the registered callbacks.
 */
#include "world/WorldContent.h"

#include <cstdlib>

#include "core/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/IconRegistry.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "world/LocationScene.h"
#include "world/Rain.h"
#include "world/SceneLayout.h"
#include "world/VisualManager.h"

namespace lakeside {

void RegisterMapTemplates();

namespace {

GameObject* BuildRain(World& w, Transform* parent) {
    GameObject* root = w.CreateObject("Rain", parent);
    auto* rain = root->AddComponent<Rain>();
    auto* hiss = root->AddComponent<AudioSource>();
    hiss->clip = "rain";
    hiss->loop = true;
    hiss->volume = 0.7f;
    hiss->playOnAwake = true;

    GameObject* drops = w.CreateObject("Drops", &root->transform);
    drops->transform.localPosition = Vector3(0, 10, 0);
    drops->transform.SetLocalEulerAngles(Vector3(180, 0, 0));
    auto* ps = drops->AddComponent<ParticleSystem>();
    // Drops already in the air stay on their path when the emitter moves.
    ps->simulationSpace = ParticleSystem::Space::World;
    ps->shape = ParticleSystem::Shape::Cone;
    ps->shapeAngle = 4;
    ps->shapeRadius = 14;
    ps->emissionRate = 1000;
    ps->startSpeed = 17;
    // At 17 units per second a drop covers about 12.75 units in this time, more than the emitter's
    // height of 10. With 1000 drops a second about 750 are alive at once, below the limit of 1400.
    ps->startLifetime = 0.75f;
    ps->startSize = 0.05f;
    ps->randomness = 0.2f;
    ps->maxParticles = 1400;
    ps->stretch = true;
    ps->texture = "drop";
    ps->startColor = Color(0.75f, 0.8f, 0.9f, 0.45f);
    ps->endAlpha = 1;

    GameObject* flash = w.CreateObject("Thunder Light", &root->transform);
    flash->transform.SetLocalEulerAngles(Vector3(70, 30, 0));
    auto* light = flash->AddComponent<Light>();
    light->color = Color(0.82f, 0.86f, 1.f);
    // The light starts dark and disabled; the Rain component receives it and the sound below to
    // drive the thunder.
    light->intensity = 0;
    light->SetEnabled(false);
    auto* thunder = flash->AddComponent<AudioSource>();
    thunder->clip = "thunder";
    thunder->volume = 0.95f;
    rain->ThunderLight = light;
    rain->ThunderSound = thunder;
    return root;
}

// The map's picture of a place: its own lake seen from above, so every place has a face.
IconRecipe MapPicture(const SceneLayout& L) {
    const int res = 72;
    float reach = 0;
    for (float r : L.shoreRadii) reach = std::max(reach, r);
    // Covers the lake's widest diameter plus a margin of 0.3 of the radius on each side, but never
    // more than the terrain: a reach of 30 gives 78.
    const float size = std::min(L.terrainSize, reach * 2.6f);
    const Vector2 corner = L.lakeCenter - Vector2(size * 0.5f);
    std::vector<float> heights(size_t(res) * res);
    // Dividing by res - 1 puts the first and last samples exactly on the edges. The floor of -0.4
    // keeps deep water from becoming a pit in the picture.
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x)
            heights[size_t(z) * res + x] =
                std::max(-0.4f, L.GroundHeight(corner.x + size * x / (res - 1), corner.y + size * z / (res - 1)));
    Mesh m = Mesh::TerrainGrid(heights, res, res, Vector3(size, 1.5f, size));
    const Color grass = SceneLayout::ToColor(L.look.grass), deep = SceneLayout::ToColor(L.look.waterDeep),
                shallow = SceneLayout::ToColor(L.look.waterShallow);
    m.colors.resize(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        float wx = corner.x + m.positions[i].x, wz = corner.y + m.positions[i].z;
        // Asks the layout again because the mesh heights were floored at -0.4 and no longer tell
        // the real depth.
        float h = L.GroundHeight(wx, wz);
        if (h < 0) {
            // Water reaches its deepest colour at depth 4; a depth of 1 gives t = 0.25.
            float t = Mathf::Clamp01(-h / 4);
            m.colors[i] = Color::Lerp(shallow, deep, t);
            m.colors[i].a = 1;
        } else if (h < 0.5f) {
            m.colors[i] = Color(0.82f, 0.76f, 0.58f);
        } else {
            // The added 1 keeps the divisor above zero on flat land. With hillHeight 4, ground at
            // 2.5 is halfway to the darker green.
            float t = Mathf::Clamp01(h / (L.hillHeight + 1));
            m.colors[i] = Color::Lerp(grass, Color(grass.r * 0.7f, grass.g * 0.8f, grass.b * 0.7f), t);
        }
    }
    // Centres the mesh for the icon. This must follow the colouring, which adds corner to
    // positions that still start at zero.
    for (auto& p : m.positions) p -= Vector3(size * 0.5f, 0, size * 0.5f);
    IconRecipe r;
    r.mesh = std::make_shared<Mesh>(std::move(m));
    r.material.smoothness = 0.05f;
    r.eulerAngles = Vector3(62, 0, 0);
    r.background = Color(0.13f, 0.32f, 0.45f, 1);
    r.zoom = 1.1f;
    return r;
}

// An environment variable that is set and not empty wins over the folder fixed at build time,
// which wins over the relative one.
std::string DefaultContentDir() {
    if (const char* env = std::getenv("LAKESIDE_CONTENT_DIR"); env && *env) return env;
#ifdef LAKESIDE_SOURCE_CONTENT
    return LAKESIDE_SOURCE_CONTENT;
#else
    return "content";
#endif
}

}  // namespace

void RegisterWorldContent(World& world, const std::string& contentDir) {
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        Log::Error("the location scenes need the game-state object; none exists yet");
        return;
    }
    // Banks, water and casts need the physics world; add it when the set-up has not.
    if (!world.GetSystem<PhysicsWorld>()) world.AddSystem(std::make_unique<PhysicsWorld>());
    LocationScene::LoadLayouts(contentDir.empty() ? DefaultContentDir() : contentDir);
    Template::Register(Template("Rain", BuildRain));
    RegisterMapTemplates();
    Template::Register(Template("AnglerBody", VisualManager::BuildAngler));
    for (size_t i = 0; i < gm->locationsData.size(); ++i) {
        const LocationsData& row = gm->locationsData[i];
        // Copied into the callback by value, because the scene is built after this loop's
        // variables are gone. The number is the row's position in locationsData.
        const int mapId = int(i);
        world.RegisterScene(row.sceneName, [mapId](World& w) { LocationScene::Build(w, mapId); });
        // A row without a layout or a panel image still gets its scene, only no picture.
        if (const SceneLayout* layout = LocationScene::Layout(row.sceneName); layout && row.locationMapPanelImage)
            IconRegistry::Register(row.locationMapPanelImage.name, MapPicture(*layout));
    }
}

}  // namespace lakeside
