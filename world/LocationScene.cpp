/*
 * Turns a stored layout into a playable lake scene. The layouts are read once into a shared map; a
 * build then picks one by map index, or falls back to a default layout, and runs a chain of steps
 * that share a single Builder holding the world, the layout, the key anchor points and one random
 * stream. Sky, ground, plants, jetty and stands come first, then the angler or a plain camera,
 * then the canvas with its panels. The fishing hub is created switched off, filled with
 * references, and switched on near the end, so its scripts find a finished scene.
 */
#include "world/LocationScene.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "core/ContentError.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "equipment/EquipmentLayout.h"
#include "equipment/InventoryAndShop.h"
#include "equipment/InventoryButtonScript.h"
#include "fishing/ScriptsHandler.h"
#include "settings/SettingsWindow.h"
#include "fishing/CatchFishInfoPanel.h"
#include "fishing/CatchFishUIAnim.h"
#include "fishing/CatchFishUIList.h"
#include "fishing/Fish.h"
#include "gameui/UiKit.h"
#include "progression/QuestInGame.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WaterCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Terrain.h"
#include "platform/render/WaterSurface.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "world/AnglerRig.h"
#include "world/LandingStages.h"
#include "world/PauseMenu.h"
#include "world/SceneLayout.h"
#include "world/WeatherManager.h"

namespace lakeside {

namespace fs = std::filesystem;

namespace {

// A function-local static, so the map exists from first use whatever the start-up order.
// LoadLayouts fills it and Layout hands out pointers into it; std::map keeps those pointers valid
// when more entries are added.
std::map<std::string, SceneLayout>& Layouts() {
    static std::map<std::string, SceneLayout> layouts;
    return layouts;
}

// Decoration draws from its own stream so building a scene never moves the game's dice.
struct Rng {
    // The whole state is this one counter, so equal seeds give equal scenery as long as the draws
    // come in the same order. One extra draw anywhere shifts each value after it.
    uint64_t s;
    explicit Rng(int seed) : s(uint64_t(seed) * 0x9E3779B97F4A7C15ull + 12345) {}
    float Next() {
        s += 0x9E3779B97F4A7C15ull;
        uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 up to
        // 16777215/16777216 and does not reach 1. Tests such as Next() < share therefore pass
        // every time for a share of 1 and not once for 0.
        return float(z >> 40) / float(1ull << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Scales brightness by one random factor so the hue stays close, with blue following at 60 percent
// of the change. With an amount of 0.15 and the highest draw, red and green grow by 1.15 and blue
// by 1.09; clamping keeps bright colours inside 0 to 1.
Color Vary(Color c, Rng& rng, float amount) {
    float k = 1 + rng.Range(-amount, amount);
    return Color(Mathf::Clamp01(c.r * k), Mathf::Clamp01(c.g * k), Mathf::Clamp01(c.b * (1 + (k - 1) * 0.6f)), c.a);
}

// Builds the matrix for one piece. Read from the vertex outwards, it is scaled, tilted about z,
// tilted about x, turned by the yaw and then moved, so the scale follows the piece's own axes. The
// y part of the tilt is ignored because the yaw covers it.
Matrix4 Place(Vector3 pos, float yawDeg = 0, Vector3 scale = Vector3(1), Vector3 tiltDeg = Vector3(0)) {
    Matrix4 m = glm::translate(Matrix4(1.f), pos);
    m = glm::rotate(m, yawDeg * Mathf::Deg2Rad, Vector3(0, 1, 0));
    if (tiltDeg.x != 0) m = glm::rotate(m, tiltDeg.x * Mathf::Deg2Rad, Vector3(1, 0, 0));
    if (tiltDeg.z != 0) m = glm::rotate(m, tiltDeg.z * Mathf::Deg2Rad, Vector3(0, 0, 1));
    return glm::scale(m, scale);
}

// Writes the colour into the mesh itself rather than into a material, which lets hundreds of
// differently tinted pieces be merged and drawn with one white material.
Mesh Painted(Mesh m, Color c) {
    m.SetColor(c);
    return m;
}

// A rock: a sphere pushed in and out a little, so no two look alike.
Mesh RockMesh(Rng& rng, Color c) {
    Mesh m = Mesh::Sphere(0.5f, 10);
    // Two random phases shift the sine pattern, so each rock gets different bumps from the same
    // formula. The factor below stays within 1 plus or minus 0.26, which keeps the shape closed
    // and roughly round.
    float a = rng.Range(0, 10), b = rng.Range(0, 10);
    for (auto& p : m.positions) {
        float k = 1 + 0.18f * std::sin(p.x * 7 + a) * std::cos(p.z * 6 + b) + 0.08f * std::sin(p.y * 11 + a);
        p *= k;
        if (p.y < -0.15f) p.y = -0.15f;  // flat underneath, it sits on the ground
    }
    // The sphere's normals no longer fit once the points have moved, so lighting is worked out
    // again from the new shape.
    m.normals.clear();
    m.RecalculateNormals();
    m.SetColor(c);
    return m;
}

// Vegetation is built twice over: as it is, and with fewer sides to every piece for the
// patches far away and the mirror image in the water, where a few pixels show each one.
struct TwinMesh {
    // Both versions receive the same pieces in the same order with the same placement, so
    // switching from one to the other does not move a plant.
    Mesh near, far;
    // `anchor`: the ground point the piece belongs to, shared by the pieces of one plant, so
    // they are kept or left out together.
    void Append(const std::pair<Mesh, Mesh>& pieces, const Matrix4& place, const Vector3& anchor) {
        near.Append(pieces.first, place, anchor);
        far.Append(pieces.second, place, anchor);
    }
};

// Paints both versions with one colour that has already been drawn. Calling Vary separately for
// each would give a plant two tints and make it change colour with distance.
std::pair<Mesh, Mesh> Painted(Mesh near, Mesh far, Color c) { return {Painted(std::move(near), c), Painted(std::move(far), c)}; }

// Registers a mesh under a name and creates an object that draws it. Mesh names have to differ
// between objects with different shapes, since the renderer refers to its mesh by name.
GameObject* Renderer(World& w, const std::string& name, const std::string& meshName, Mesh mesh,
                     std::shared_ptr<Material> material, Transform* parent) {
    GameObject* g = w.CreateObject(name, parent);
    // With nothing to draw, the object is returned without a MeshRenderer and no mesh is
    // registered. Callers that go on to touch the renderer must check for it, as the twin helper
    // does.
    if (mesh.positions.empty()) return g;
    MeshLibrary::Register(meshName, std::move(mesh));
    auto* r = g->AddComponent<MeshRenderer>();
    r->meshName = meshName;
    r->material = std::move(material);
    return g;
}

// The state shared by the building steps. It holds references to the world and the layout, so it
// must not outlive the Build call that creates it. The anchor points have to be filled in before
// vegetation is placed, because KeptClear reads them.
struct Builder {
    World& w;
    const SceneLayout& L;
    std::string key;  // prefix of the meshes this scene registers
    Rng rng;
    Vector2 spawn2;
    Vector2 spawnShore;
    Vector2 jettyStart, jettyEnd;

    // The layout gives ground heights relative to the water, so the water level is added to get a
    // world height. Points here are Vector2 with world z stored in y.
    float Ground(Vector2 p) const { return L.waterLevel + L.GroundHeight(p.x, p.y); }
    Vector3 OnGround(Vector2 p, float lift = 0) const { return Vector3(p.x, Ground(p) + lift, p.y); }

    // Keeps the angler's own stretch of bank and the jetty free of clutter.
    bool KeptClear(Vector2 p, float margin) const {
        // Two circles guard the angler: one around the standing place and a wider one around the
        // shore point in front of it, so the view and the cast stay open too.
        if (glm::length(p - spawn2) < 7 + margin || glm::length(p - spawnShore) < 9 + margin) return true;
        Vector2 d = jettyEnd - jettyStart;
        // Finds the nearest point on the jetty's centre line, clamped to its two ends, and keeps a
        // band around it free. With a width of 2 and a margin of 3, anything nearer than 6.5 is
        // refused. The jetty must have some length, or this divides by zero.
        float t = Mathf::Clamp01(glm::dot(p - jettyStart, d) / glm::dot(d, d));
        return glm::length(p - (jettyStart + d * t)) < L.jetty.width + 1.5f + margin;
    }

    // Picks a point whose distance from the shore lies between sMin and sMax, where positive is
    // out in the water and negative is on land. When no try succeeds, ok is false and the returned
    // zero point must not be used. Failed tries still consume random numbers.
    Vector2 RandomAround(float sMin, float sMax, int tries, bool& ok) {
        for (int i = 0; i < tries; ++i) {
            float a = rng.Range(0, 2 * Mathf::PI);
            // The signs flip because a positive shore distance means a smaller radius. For the
            // rocks' band of -14 to 1.5, the radius runs from 1.5 inside the shoreline to 14
            // outside it.
            float r = L.ShoreRadius(a) + rng.Range(-sMax, -sMin);
            Vector2 p = L.lakeCenter + Vector2(std::cos(a), std::sin(a)) * r;
            // The radius along one direction is a first guess: on a curved bank the true distance
            // can differ, so ShoreDistance decides whether the point is kept.
            float s = L.ShoreDistance(p.x, p.y);
            if (s <= sMax && s >= sMin) {
                ok = true;
                return p;
            }
        }
        ok = false;
        return {};
    }
};

// Sets the global render settings as well as the scene's sky objects, so building a location
// replaces the fog, ambient and sky colours of whatever was shown before. The fog takes the second
// day colour, so a layout needs at least two.
void BuildSky(Builder& b) {
    const auto& look = b.L.look;
    auto& rs = RenderSettings::Current();
    rs.fog = true;
    rs.fogMode = RenderSettings::FogMode::Exponential;
    rs.fogDensity = look.fogDensity;
    rs.fogColor = SceneLayout::ToColor(look.dayColors[1]);
    rs.ambientLight = SceneLayout::ToColor(look.ambient);
    rs.skyTopColor = SceneLayout::ToColor(look.skyTop);
    rs.skyHorizonColor = SceneLayout::ToColor(look.skyHorizon);

    // The sun swings about its own x axis with the day stage; the pivot turns the whole arc
    // to where this place's sun sets.
    GameObject* pivot = b.w.CreateObject("Sun");
    pivot->transform.SetLocalEulerAngles(Vector3(0, look.sunYaw, 0));
    GameObject* sun = b.w.CreateObject("Directional Light", &pivot->transform);
    sun->transform.SetLocalEulerAngles(Vector3(100, 0, 0));
    Light* light = sun->AddComponent<Light>();
    light->intensity = look.sunIntensity;

    GameObject* sky = b.w.CreateObject("Sky");
    auto* skyRenderer = sky->AddComponent<MeshRenderer>();  // no mesh: the backend paints the dome
    skyRenderer->material = Material::Make(Color(1, 1, 1), "sky/clear");
    skyRenderer->material->name = "Sky";
    skyRenderer->material->lit = false;
    skyRenderer->material->SetTexture("_MainTex", "sky/clear");
    skyRenderer->material->SetColor("_ColorTint", Color(1, 1, 1));
    // The dome and the render settings are given the same material, so a later change to its
    // texture or tint reaches both.
    rs.skybox = skyRenderer->material;
    auto* weather = sky->AddComponent<WeatherManager>();
    weather->RainPrefab = Template::Find("Rain");
    // Emptied first so the layout's colours replace any defaults instead of following them; their
    // order is kept because the list is read by position.
    weather->dayColorSky.clear();
    for (const auto& c : look.dayColors) weather->dayColorSky.push_back(SceneLayout::ToColor(c));
}

// Samples the ground once and feeds two users from it: the visible terrain takes heights from 0 to
// 1, the collider takes them in world units. Filling both in one loop keeps what the player sees
// and what he stands on the same.
void BuildGround(Builder& b) {
    const SceneLayout& L = b.L;
    const int res = L.terrainResolution;
    const float size = L.terrainSize;
    const Vector2 corner = L.lakeCenter - Vector2(size * 0.5f);
    const float base = L.waterLevel + L.MinHeight(), top = L.waterLevel + L.MaxHeight();
    // The heights are divided by this span, so the layout's highest and lowest ground must differ.
    const float span = top - base;
    std::vector<float> metres(size_t(res) * res), unit(size_t(res) * res);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            // Dividing by res - 1 puts the last sample exactly on the far edge. With a size of 200
            // and 101 samples the step is 2, and sample 100 lands at corner + 200. The resolution
            // must be at least 2.
            float wx = corner.x + size * x / (res - 1), wz = corner.y + size * z / (res - 1);
            // Measured from the lowest ground, so the value lies between 0 and the span. The clamp
            // stops a sample just outside the layout's stated limits from leaving the 0 to 1
            // range.
            float h = Mathf::Clamp(b.Ground({wx, wz}), base, top) - base;
            metres[size_t(z) * res + x] = h;
            unit[size_t(z) * res + x] = h / span;
        }
    GameObject* ground = b.w.CreateObject("Terrain");
    ground->tag = "Terrain";
    ground->layer = Layers::Terrain;
    // The heights count up from the lowest ground, so the object itself has to sit at that level;
    // otherwise the terrain and its collider would both be shifted.
    ground->transform.SetPosition(Vector3(corner.x, base, corner.y));
    Terrain* terrain = ground->AddComponent<Terrain>();
    terrain->SetHeights(res, res, std::move(unit), Vector3(size, span, size));
    terrain->material = Material::Make(SceneLayout::ToColor(L.look.grass), "grass");
    // Tied to the terrain's size so that the grass keeps the same scale on the ground in small and
    // large locations.
    terrain->material->textureScale = Vector2(size / 5, size / 5);
    terrain->shoreHeight = L.waterLevel + 0.35f;
    auto* collider = ground->AddComponent<TerrainCollider>();
    collider->size = Vector2(size, size);
    collider->SetHeights(res, res, std::move(metres));

    // Finds how far water is needed from the lake centre, counting islands whose far edge passes
    // the shoreline. A reach of 60 gives a square of 160, which leaves 20 to spare on each side,
    // unless the terrain is smaller than that.
    float reach = 0;
    for (float r : L.shoreRadii) reach = std::max(reach, r);
    for (const auto& is : L.islands) reach = std::max(reach, glm::length(is.center - L.lakeCenter) + is.radius);
    float extent = std::min(size, 2 * reach + 40);
    GameObject* water = b.w.CreateObject("Water");
    water->tag = "Water";
    water->layer = Layers::Water;
    water->transform.SetPosition(Vector3(L.lakeCenter.x, L.waterLevel, L.lakeCenter.y));
    auto* r = water->AddComponent<MeshRenderer>("water", MeshParams{Vector3(extent, 1, extent), 160},
                                                Material::Make(Color(1, 1, 1)));
    r->material->water = true;
    r->material->transparent = true;
    auto* surface = water->AddComponent<WaterSurface>();
    surface->waveHeight = L.look.waveHeight;
    surface->shallowColor = SceneLayout::ToColor(L.look.waterShallow);
    surface->deepColor = SceneLayout::ToColor(L.look.waterDeep);
    auto* wc = water->AddComponent<WaterCollider>();
    // Same extent as the drawn surface, so water that can be seen can also be hit by a cast.
    wc->size = Vector2(extent, extent);
    wc->depth = 0.1f;
}

// Merges the plants and rocks into a handful of meshes, since one object per stem would be far too
// many to draw. What must be solid or felt gets its own small object with just a collider. The
// layout's counts are upper limits: a piece that finds no place is skipped, not tried again.
void BuildVegetation(Builder& b) {
    const SceneLayout& L = b.L;
    const auto& veg = L.vegetation;
    const Color bark = SceneLayout::ToColor(L.look.bark), pine = SceneLayout::ToColor(L.look.pine),
                leaf = SceneLayout::ToColor(L.look.leaf), reed = SceneLayout::ToColor(L.look.reed),
                rockC = SceneLayout::ToColor(L.look.rock);
    GameObject* root = b.w.CreateObject("Vegetation");
    TwinMesh trunks, pines, crowns, reeds, lilies;
    Mesh rocks;

    for (int i = 0; i < veg.trees; ++i) {
        bool ok;
        Vector2 p = b.RandomAround(-veg.treeFar, -veg.treeNear, 12, ok);
        if (!ok || b.KeptClear(p, 3)) continue;
        float s = b.rng.Range(veg.treeScaleMin, veg.treeScaleMax);
        // Sunk slightly, so that on a slope the downhill side of the trunk does not hang in the
        // air.
        Vector3 base = b.OnGround(p, -0.2f);
        float yaw = b.rng.Range(0, 360);
        bool isPine = b.rng.Next() < veg.pineShare;
        float height = (isPine ? 4.2f : 3.2f) * s;
        // The cylinder is one unit tall around its middle, so it is stretched to the trunk's
        // height and raised by half of it to stand on the base.
        trunks.Append(Painted(Mesh::Cylinder(0.22f, 1, 7), Mesh::Cylinder(0.22f, 1, 4), Vary(bark, b.rng, 0.12f)),
                      Place(base + Vector3(0, height * 0.5f, 0), yaw, Vector3(s, height, s)), base);
        if (isPine) {
            Color c = Vary(pine, b.rng, 0.15f);
            for (int k = 0; k < 3; ++k) {
                // Three cones stacked upwards, each narrower than the last: 3.4, 2.5 and 1.6 wide
                // at scale 1. They are 2.8 tall but only 1.45 apart, so each overlaps the one
                // below and hides the trunk between them.
                float cs = (3.4f - k * 0.9f) * s;
                pines.Append(Painted(Mesh::Cone(0.5f, 1, 9), Mesh::Cone(0.5f, 1, 5), c),
                             Place(base + Vector3(0, height * 0.55f + k * 1.45f * s, 0), yaw + k * 40, Vector3(cs, 2.8f * s, cs)), base);
            }
        } else {
            Color c = Vary(leaf, b.rng, 0.15f);
            for (int k = 0; k < 3; ++k) {
                // Three overlapping blobs scattered around the top of the trunk make an uneven
                // crown; the extra Vary below gives them slightly different shades of the tree's
                // one colour.
                Vector3 off(b.rng.Range(-0.9f, 0.9f) * s, height + b.rng.Range(0.2f, 1.6f) * s, b.rng.Range(-0.9f, 0.9f) * s);
                float cs = b.rng.Range(2.4f, 3.4f) * s;
                crowns.Append(Painted(Mesh::Sphere(0.5f, 10), Mesh::Sphere(0.5f, 6), Vary(c, b.rng, 0.08f)), Place(base + off, yaw, Vector3(cs, cs * 0.85f, cs)), base);
            }
        }
        // The trunk is part of a merged mesh, so the solid part lives on an object of its own at
        // the same base. At scale 1 a pine's capsule is 7.2 tall and its centre sits at 3.6, which
        // puts its foot on the ground.
        GameObject* col = b.w.CreateObject("Tree", &root->transform);
        col->transform.SetPosition(base);
        auto* cap = col->AddComponent<CapsuleCollider>();
        cap->radius = 0.35f * s;
        cap->height = height + 3 * s;
        cap->center = Vector3(0, cap->height * 0.5f, 0);
    }

    for (int i = 0; i < veg.bushes; ++i) {
        bool ok;
        // The band overlaps the tree belt by 8 to blend the two, and stops 2.5 short of the water.
        // Bushes go into the crowns mesh and get no collider, so the angler can walk through them.
        Vector2 p = b.RandomAround(-veg.treeNear - 8, -2.5f, 12, ok);
        if (!ok || b.KeptClear(p, 1)) continue;
        float s = b.rng.Range(0.7f, 1.5f);
        // The bush is 1.1 tall at scale 1 and its centre is lifted by 0.3, so its lowest 0.25 is
        // buried and it looks rooted.
        const Vector3 at = b.OnGround(p, 0.3f * s);
        crowns.Append(Painted(Mesh::Sphere(0.5f, 9), Mesh::Sphere(0.5f, 6), Vary(leaf, b.rng, 0.2f)),
                      Place(at, b.rng.Range(0, 360), Vector3(1.8f * s, 1.1f * s, 1.5f * s)), at);
    }

    // Reeds stand in the shallows along their stretches of bank.
    for (int i = 0; i < veg.reedClumps; ++i) {
        float deg;
        if (!veg.reedArcs.empty()) {
            // Each stretch has the same chance whatever its length, so short ones grow denser. A
            // draw of 0.7 with three stretches gives 2.1 and picks the third. The modulo keeps the
            // index inside the list however the product rounds.
            const Vector2& arc = veg.reedArcs[size_t(b.rng.Next() * veg.reedArcs.size()) % veg.reedArcs.size()];
            deg = b.rng.Range(arc.x, arc.y);
        } else {
            deg = b.rng.Range(0, 360);
        }
        Vector2 edge = L.ShorePoint(deg, 0);
        Vector2 dir = glm::normalize(L.lakeCenter - edge);
        // Steps from the bank towards the lake centre, but no deeper than the shallow shelf when
        // that is narrower than 3.5.
        Vector2 c = edge + dir * b.rng.Range(0.6f, std::min(3.5f, L.shelfWidth));
        if (b.KeptClear(c, 2)) continue;
        GameObject* clump = b.w.CreateObject("Reeds", &root->transform);
        clump->transform.SetPosition(Vector3(c.x, L.waterLevel, c.y));
        auto* box = clump->AddComponent<BoxCollider>();
        box->isTrigger = true;  // the angler pushes through, a cast still catches in them
        // Somewhat wider than the spread of the stems, which stand within 0.9 of the middle.
        // Relative to the water it reaches from 0.4 below to 2 above, so a line landing among the
        // stems meets it at the surface.
        box->size = Vector3(2.2f, 2.4f, 2.2f);
        box->center = Vector3(0, 0.8f, 0);
        // Gives 9 to 16 stems, since the draw adds 0 to 7.
        int stems = 9 + int(b.rng.Next() * 8);
        for (int k = 0; k < stems; ++k) {
            Vector2 q = c + Vector2(b.rng.Range(-0.9f, 0.9f), b.rng.Range(-0.9f, 0.9f));
            float h = b.rng.Range(1.2f, 2.3f);
            // Each stem starts from the lake bed under it rather than from the water level, so
            // stems in deeper water show less above the surface.
            Vector3 foot = b.OnGround(q, 0);
            Vector3 tilt(b.rng.Range(-9.f, 9.f), 0, b.rng.Range(-9.f, 9.f));
            float yaw = b.rng.Range(0, 360);
            reeds.Append(Painted(Mesh::Cone(0.5f, 1, 5), Mesh::Cone(0.5f, 1, 3), Vary(reed, b.rng, 0.15f)),
                         Place(foot + Vector3(0, h * 0.5f, 0), yaw, Vector3(0.07f, h, 0.07f), tilt), foot);
            // About three stems in ten get a head, set at 78 percent of the height with the stem's
            // own yaw and tilt so that it lies along it.
            if (b.rng.Next() < 0.3f)  // bulrush heads
                reeds.Append(Painted(Mesh::Capsule(0.5f, 1, 6), Mesh::Cylinder(0.5f, 1, 3), Color(0.36f, 0.24f, 0.14f)),
                             Place(foot + Vector3(0, h * 0.78f, 0), yaw, Vector3(0.07f, 0.24f, 0.07f), tilt), foot);
        }
    }

    for (int i = 0; i < veg.lilies; ++i) {
        bool ok;
        // From just off the bank across the shelf and partway down the drop, where the water is
        // still shallow enough for lilies.
        Vector2 p = b.RandomAround(1.5f, L.shelfWidth + L.dropWidth * 0.6f, 12, ok);
        if (!ok || b.KeptClear(p, 3)) continue;
        int pads = 2 + int(b.rng.Next() * 4);
        const Vector3 group(p.x, L.waterLevel, p.y);  // a group's pads and flower go together
        for (int k = 0; k < pads; ++k) {
            // Pads are spread around the group's point and float a little above the water level,
            // which keeps them from flickering against the surface.
            Vector2 q = p + Vector2(b.rng.Range(-0.8f, 0.8f), b.rng.Range(-0.8f, 0.8f));
            float s = b.rng.Range(0.25f, 0.45f);
            // A pad is only ever seen from above: its top alone, where the thin cylinder it replaces had its top.
            lilies.Append(Painted(Mesh::Disc(0.5f, 10), Mesh::Disc(0.5f, 5), Vary(Color(0.28f, 0.5f, 0.22f), b.rng, 0.15f)),
                          Place(Vector3(q.x, L.waterLevel + 0.025f, q.y), b.rng.Range(0, 360), Vector3(s, 1, s)), group);
        }
        if (b.rng.Next() < 0.5f)
            lilies.Append(Painted(Mesh::Sphere(0.5f, 8), Mesh::Sphere(0.5f, 4), b.rng.Next() < 0.5f ? Color(0.98f, 0.96f, 0.9f) : Color(0.95f, 0.62f, 0.75f)),
                          Place(Vector3(p.x, L.waterLevel + 0.06f, p.y), 0, Vector3(0.16f, 0.09f, 0.16f)), group);
    }

    for (int i = 0; i < veg.rocks; ++i) {
        bool ok;
        // Mostly on the bank near the water, a few out in the shallows.
        Vector2 p = b.RandomAround(-14, 1.5f, 12, ok);
        if (!ok || b.KeptClear(p, 1)) continue;
        float s = b.rng.Range(0.5f, 1.8f);
        // Lowered so the flat underside is below ground. At scale 1 the mesh ends 0.135 below its
        // centre and the centre is 0.1 down, so the underside lies 0.235 deep.
        Vector3 at = b.OnGround(p, -0.1f * s);
        rocks.Append(RockMesh(b.rng, Vary(rockC, b.rng, 0.12f)), Place(at, b.rng.Range(0, 360), Vector3(1.5f * s, 0.9f * s, 1.2f * s)));
        GameObject* col = b.w.CreateObject("Rock", &root->transform);
        col->transform.SetPosition(at);
        auto* sphere = col->AddComponent<SphereCollider>();
        // One sphere stands in for the flattened, uneven rock. It is narrower than the mesh along
        // its longer side, so the angler can come slightly closer there than the shape suggests.
        sphere->radius = 0.5f * s;
        sphere->center = Vector3(0, 0.15f * s, 0);
    }

    const std::string& k = b.key;
    // Trees and details follow the terrain's draw distances and the details' density.
    using D = MeshRenderer::Detail;
    // Creates the object for a near mesh and attaches the far version to its renderer. Both meshes
    // are moved out, so a TwinMesh can be passed through here once.
    auto twin = [&](const char* name, const std::string& mesh, TwinMesh& t, std::shared_ptr<Material> material, D detail) {
        GameObject* g = Renderer(b.w, name, mesh, std::move(t.near), std::move(material), &root->transform);
        // Missing when the layout asked for none of this kind or no place was found; there is then
        // no renderer to set up.
        if (auto* r = g->GetComponent<MeshRenderer>()) {
            r->detail = detail;
            if (!t.far.positions.empty()) {
                MeshLibrary::Register(mesh + "-far", std::move(t.far));
                r->farMeshName = mesh + "-far";
            }
        }
    };
    // The material is white because the colours are already in the meshes; any other tint would
    // multiply onto them. The names start with the scene's key, which keeps the meshes of
    // different locations apart.
    twin("Trunks", k + "/trunks", trunks, Material::Make(Color(1, 1, 1), "bark"), D::Tree);
    twin("Pines", k + "/pines", pines, Material::Make(Color(1, 1, 1), "leaves"), D::Tree);
    twin("Crowns", k + "/crowns", crowns, Material::Make(Color(1, 1, 1), "leaves"), D::Tree);
    twin("ReedBeds", k + "/reeds", reeds, Material::Make(Color(1, 1, 1), "reed"), D::Detail);
    twin("Lilies", k + "/lilies", lilies, Material::Make(Color(1, 1, 1)), D::Detail);
    Renderer(b.w, "Rocks", k + "/rocks", std::move(rocks), Material::Make(Color(1, 1, 1), "rock"), &root->transform);
}

// Built in the jetty's own space: y is 0 at the deck, z runs from the bank out over the lake and x
// goes across. The parent object carries the position and yaw, so the planks, posts and collider
// need no world coordinates.
void BuildJetty(Builder& b) {
    const SceneLayout& L = b.L;
    Vector2 dir = glm::normalize(b.jettyEnd - b.jettyStart);
    float length = glm::length(b.jettyEnd - b.jettyStart);
    float deckY = L.waterLevel + L.jetty.height;
    // Yaw is counted from world z, hence x before y in atan2. A jetty pointing along x gets 90
    // degrees and one pointing along z gets 0.
    float yaw = std::atan2(dir.x, dir.y) * Mathf::Rad2Deg;
    GameObject* jetty = b.w.CreateObject("Jetty");
    jetty->transform.SetPosition(Vector3(b.jettyStart.x, deckY, b.jettyStart.y));
    jetty->transform.SetLocalEulerAngles(Vector3(0, yaw, 0));
    Mesh wood;
    // Roughly one plank per 0.3, then spread evenly to fill the length. A length of 8 gives 26
    // planks about 0.308 apart; each is 0.27 deep, so narrow gaps remain.
    int planks = std::max(2, int(length / 0.3f));
    for (int i = 0; i < planks; ++i)
        wood.Append(Painted(Mesh::Box(Vector3(L.jetty.width, 0.08f, 0.27f)), Vary(Color(0.78f, 0.66f, 0.52f), b.rng, 0.08f)),
                    Place(Vector3(0, 0, 0.15f + i * (length / planks)), b.rng.Range(-0.6f, 0.6f)));
    // A pair of posts every 2.5, starting 0.6 from the bank end. For a length of 8 they stand at
    // 0.6, 3.1 and 5.6.
    for (float z = 0.6f; z < length; z += 2.5f)
        for (int side = -1; side <= 1; side += 2) {
            Vector2 p = b.jettyStart + dir * z;
            float bed = b.Ground(p);
            // The extra 0.3 is shared between the ends. With the bed 1.7 below the deck the post
            // is 2 long and, centred at -0.85, reaches 0.15 above the deck and 0.15 into the bed.
            float h = deckY - bed + 0.3f;
            wood.Append(Painted(Mesh::Cylinder(0.1f, 1, 8), Color(0.5f, 0.4f, 0.3f)),
                        Place(Vector3(side * (L.jetty.width * 0.5f - 0.1f), -h * 0.5f + 0.15f, z), 0, Vector3(1, h, 1)));
        }
    wood.Append(Painted(Mesh::Box(Vector3(0.12f, 0.12f, length)), Color(0.55f, 0.44f, 0.33f)),
                Place(Vector3(L.jetty.width * 0.5f - 0.06f, 0.1f, length * 0.5f)));
    wood.Append(Painted(Mesh::Box(Vector3(0.12f, 0.12f, length)), Color(0.55f, 0.44f, 0.33f)),
                Place(Vector3(-L.jetty.width * 0.5f + 0.06f, 0.1f, length * 0.5f)));
    auto mat = Material::Make(Color(1, 1, 1), "wood");
    mat->textureScale = Vector2(1, 4);
    GameObject* deck = Renderer(b.w, "Deck", b.key + "/jetty", std::move(wood), mat, &jetty->transform);
    deck->tag = "Terrain";  // the angler walks it like ground; a cast onto it still fails
    auto* box = deck->AddComponent<BoxCollider>();
    box->size = Vector3(L.jetty.width, 0.2f, length);
    // Half the box's 0.2 height above -0.06 puts its top at 0.04, level with the top of the
    // planks, so feet meet the wood where it is drawn. One box covers the whole deck, and the
    // posts have no collider.
    box->center = Vector3(0, -0.06f, length * 0.5f);
}

// Places a stand at each listed spot on the bank, turned so that its z axis points at the lake,
// and lays a rod across it. The forks sit fore and aft along that axis, which is why the rod can
// rest on both.
void BuildRodStands(Builder& b) {
    const SceneLayout& L = b.L;
    Template rodTemplate = Template::Find("Rod");
    int n = 0;
    for (const auto& spot : L.rodStands) {
        Vector2 p = L.ShorePoint(spot.angle, spot.back);
        Vector3 at = b.OnGround(p);
        Vector2 toLake = glm::normalize(L.lakeCenter - p);
        float yaw = std::atan2(toLake.x, toLake.y) * Mathf::Rad2Deg;
        GameObject* stand = b.w.CreateObject("RodStand");
        stand->transform.SetPosition(at);
        stand->transform.SetLocalEulerAngles(Vector3(0, yaw, 0));
        Mesh sticks;
        for (int side = -1; side <= 1; side += 2) {
            sticks.Append(Painted(Mesh::Cylinder(0.025f, 1, 6), Color(0.42f, 0.32f, 0.22f)),
                          Place(Vector3(0, 0.45f, side * 0.7f), 0, Vector3(1, 0.9f, 1)));
            sticks.Append(Painted(Mesh::Box(Vector3(0.14f, 0.03f, 0.03f)), Color(0.42f, 0.32f, 0.22f)),
                          Place(Vector3(0, 0.9f, side * 0.7f)));
        }
        // The running number keeps each stand's mesh name distinct within the scene.
        Renderer(b.w, "Stand", b.key + "/stand" + std::to_string(n), std::move(sticks), Material::Make(Color(1, 1, 1), "wood"),
                 &stand->transform);
        // Null when no rod template is registered or it yields no object; both cases lead to the
        // simple model below, so the code after it can rely on having a rod.
        GameObject* rod = rodTemplate ? rodTemplate.Instantiate(&stand->transform) : nullptr;
        if (rod) {
            rod->tag = "Rod";
            rod->layer = Layers::Rod;
        } else {
            // A rod to look at until the real one comes from the fishing code.
            rod = b.w.CreateObject("RodModel", &stand->transform);
            Mesh m = Painted(Mesh::Cylinder(0.5f, 1, 8), Color(0.12f, 0.12f, 0.15f));
            Mesh reel = Painted(Mesh::Cylinder(0.5f, 1, 12), Color(0.6f, 0.6f, 0.62f));
            m.Append(reel, Place(Vector3(0, -0.9f, 0.02f), 0, Vector3(2.6f, 0.02f, 2.6f), Vector3(0, 0, 90)));
            rod->AddComponent<MeshRenderer>()->SetMesh(std::make_shared<Mesh>(std::move(m)));
            rod->transform.localScale = Vector3(0.03f, 3, 0.03f);
        }
        // Applies to either kind of rod. The 75 degree turn tips the upright shaft towards the
        // lake and leaves it 15 degrees above level.
        rod->transform.localPosition = Vector3(0, 0.95f, 0);
        rod->transform.SetLocalEulerAngles(Vector3(75, 0, 0));  // resting on the forks, tip out over the water
        ++n;
    }
}

GameObject* BuildCanvas(World& w) {
    GameObject* canvasObj = w.CreateObject("Canvas");
    canvasObj->layer = Layers::UI;
    canvasObj->AddComponent<Canvas>();
    RectTransform::Of(canvasObj);
    return canvasObj;
}

}  // namespace

namespace {

// The gear of a trip: the toolbox opens the gear window, the quick slots switch bait, line and hook.
void WireGear(GameObject* canvas, GameObject* toolbox) {
    canvas->AddComponent<AnglerRig>();
    EquipmentLayout::BuildQuickSelect(&canvas->transform);
    if (toolbox) {
        auto* script = toolbox->AddComponent<InventoryButtonScript>();
        script->icon = toolbox->GetComponent<Image>();
        script->button = toolbox->GetComponent<Button>();
        // The click handler holds a Ref and tests it, so a click that arrives after the script has
        // gone does nothing. The gear window below is built even when there is no toolbox button.
        Ref<InventoryButtonScript> self(script);
        if (script->button) script->button->onClick.AddListener([self] {
            if (self) self->Open();
        });
        UiKit::LocLabel(&toolbox->transform, "Caption", "EQUIPMENT", 20, {0, -62}, {200, 30}, TextAnchor::MiddleCenter, true);
    }
    EquipmentLayout::BuildWindow(&canvas->transform);
}

}  // namespace

// Needs the GameManager's catalog to be filled already; without a manager it reads nothing and
// returns 0.
int LocationScene::LoadLayouts(const std::string& contentDir) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return 0;
    int read = 0;
    for (const LocationsData& row : gm->locationsData) {
        fs::path file = fs::path(contentDir) / "scenes" / (row.sceneName + ".json");
        try {
            // The right side is evaluated before the map is touched, so a file that fails to load
            // leaves no empty entry behind, and an entry from an earlier load stays as it was.
            Layouts()[row.sceneName] = SceneLayout::Load(file.string());
            ++read;
        } catch (const ContentError& e) {
            Log::Error("location layout not used: {}", e.what());
        }
    }
    return read;
}

// The pointer leads into the shared map. It survives the loading of other scenes, but loading the
// same scene again replaces the contents behind it.
const SceneLayout* LocationScene::Layout(const std::string& sceneName) {
    auto it = Layouts().find(sceneName);
    return it == Layouts().end() ? nullptr : &it->second;
}

const char* LocationScene::LeaveLabelKey(int locationType) {
    switch (locationType) {
        case PlayerData::CCurrentLocation::Normal: return "EXIT_TO_MAP";
        case PlayerData::CCurrentLocation::Quest: return "EXIT_TO_QUESTS";
        case PlayerData::CCurrentLocation::Tournament: return "EXIT_TO_TOURNAMENTS";
        case PlayerData::CCurrentLocation::PrivateTournament: return "EXIT_TO_PRIVATE_TOURNAMENTS";
        default: return "EXIT_TO_MAIN_MENU";
    }
}

void LocationScene::Build(World& world, int mapId) {
    GameManager* gm = GameManager::Instance();
    std::string scene;
    // The map id is an index into the catalog. A negative or too large id, or a missing manager,
    // leaves the name empty and ends in the plain lake below.
    if (gm && mapId >= 0 && size_t(mapId) < gm->locationsData.size()) scene = gm->locationsData[size_t(mapId)].sceneName;
    if (const SceneLayout* layout = Layout(scene)) {
        Build(world, mapId, *layout);
        return;
    }
    Log::Error("no layout for location scene '{}' of map {}; building a plain lake", scene, mapId);
    // This layout lives on the stack, so nothing that is built from it may keep a reference after
    // the call.
    SceneLayout plain;
    plain.name = scene.empty() ? "Lake" : scene;
    Build(world, mapId, plain);
}

// The order of steps matters: anchor points before plants, the ground before the angler, templates
// registered before they are looked up, and the hub's activation after its fields are set. Plants,
// jetty and stands also share the random stream, so swapping them changes how the place looks.
void LocationScene::Build(World& world, int mapId, const SceneLayout& layout) {
    Builder b{world, layout, "lake/" + layout.name, Rng(layout.seed), {}, {}, {}, {}};
    const SceneLayout& L = layout;
    b.spawnShore = L.ShorePoint(L.spawn.angle, 0);
    b.spawn2 = L.ShorePoint(L.spawn.angle, L.spawn.back);
    // The jetty starts 2 back on the bank and is made 2 longer to match. A length of 8 in the
    // layout thus gives a deck of 10, of which about 8 is over water.
    b.jettyStart = L.ShorePoint(L.jetty.angle, 2);
    b.jettyEnd = b.jettyStart + glm::normalize(L.lakeCenter - b.jettyStart) * (L.jetty.length + 2);

    BuildSky(b);
    BuildGround(b);
    BuildVegetation(b);
    BuildJetty(b);

    Vector2 toLake = glm::normalize(L.lakeCenter - b.spawn2);
    // Faces the lake centre first and then adds the layout's own turn, so a spawnYaw of 0 looks
    // straight across the water.
    float yaw = std::atan2(toLake.x, toLake.y) * Mathf::Rad2Deg + L.spawnYaw;
    Vector3 spawnPos = b.OnGround(b.spawn2);
    GameObject* spawn = world.CreateObject("SpawnPoint");
    spawn->transform.SetPosition(spawnPos);
    spawn->transform.SetLocalEulerAngles(Vector3(0, yaw, 0));
    BuildRodStands(b);
    LandingStages::Build(world, L);

    GameObject* ambience = world.CreateObject("Ambience");
    auto* sound = ambience->AddComponent<AudioSource>();
    sound->clip = L.look.ambience;
    sound->loop = true;
    sound->volume = 0.55f;
    sound->playOnAwake = true;

    GameObject* canvas = BuildCanvas(world);

    // The angler, when the fishing code has registered it; otherwise a camera on the bank.
    if (Template player = Template::Find("MainPlayer")) {
        if (GameObject* p = player.Instantiate()) {
            p->transform.SetPosition(spawnPos + Vector3(0, 1.05f, 0));
            p->transform.SetLocalEulerAngles(Vector3(0, yaw, 0));
        }
    } else {
        // Set at eye height and tilted slightly, with a listener of its own so that the ambience
        // can be heard without an angler.
        GameObject* cam = world.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform.SetPosition(spawnPos + Vector3(0, 1.7f, 0));
        cam->transform.SetLocalEulerAngles(Vector3(6, yaw, 0));
        auto* c = cam->AddComponent<Camera>();
        c->fieldOfView = 60;
        c->farClipPlane = 800;
        cam->AddComponent<AudioListener>();
    }

    Ref<GameObject> takeContainer;
    GameObject* toolbox = nullptr;
    // Panels whose templates are not registered are left out. The two that are needed later are
    // remembered by name, compared as std::string because comparing the raw pointers would compare
    // addresses.
    for (const char* name : {"CastPanel", "ReelRollPanel", "TakePanelContainer", "InventoryButton"})
        if (Template t = Template::Find(name))
            if (GameObject* g = t.Instantiate(&canvas->transform)) {
                if (std::string(name) == "TakePanelContainer") takeContainer = g;
                if (std::string(name) == "InventoryButton") toolbox = g;
            }
    WireGear(canvas, toolbox);

    // The hub wakes last, so its one collection finds the angler and the water.
    GameObject* hubObj = world.CreateObject("ScriptsHandler");
    // While the object is off its scripts do not wake, so the fields set from here on, including
    // the map id, are in place when SetActive(true) runs near the end.
    hubObj->SetActive(false);
    auto* hub = hubObj->AddComponent<ScriptsHandler>();
    hubObj->AddComponent<LevelManager>()->mapID = mapId;
    hub->TakePanelContainer = takeContainer;
    if (GameManager* gm = GameManager::Instance()) Fish::RegisterTemplates(gm->gameFish);
    // Registration comes before the Find on the next line, which looks the template up by name;
    // the catch animation below follows the same order.
    CatchFishInfoPanel::RegisterTemplate();
    hub->catchFishInfoPanelPrefab = Template::Find(CatchFishInfoPanel::kTemplate);
    CatchFishUIAnim::RegisterTemplate();
    FishMessageCatch::RegisterTemplates();
    hub->CatchFishUIAnimPrefab = Template::Find(CatchFishUIAnim::kTemplate);
    hub->waterWavePrefab = Template::Find("WaterWave");
    hub->waterPluskPrefab = Template::Find("WaterPlusk");
    hub->waterBigSplashPrefab = Template::Find("WaterBigSplash");

    GameObject* loading = UiKit::Fill(&canvas->transform, "LoadingPanel");
    UiKit::Backdrop(&loading->transform, "Shade");
    UiKit::Label(&loading->transform, "Text", GameManager::GetText("LOADING"), 44, {0, 0}, {800, 80});
    loading->SetActive(false);
    hub->LoadingPanel = loading;

    GameManager* gm = GameManager::Instance();
    int tripType = gm ? static_cast<int>(gm->_playerData.CurrentLocationInfo.locationType) : 0;
    UiKit::MakeButton(
        &canvas->transform, "LeaveButton", LeaveLabelKey(tripType), {24, 24}, {360, 72},
        [] {
            // Asks for the hub at the moment of the click instead of holding a pointer to it, and
            // does nothing if it is gone.
            if (ScriptsHandler* h = ScriptsHandler::Instance()) h->LoadScene("MainScene");
        },
        UiKit::ButtonStyle::Secondary, UiKit::Anchor::TopRight);
    // A tournament trip shows its tracker.
    if (tripType == PlayerData::CCurrentLocation::Tournament)
        if (Template t = Template::Find("TournamentInScene")) t.Instantiate(&canvas->transform);
    if (tripType == PlayerData::CCurrentLocation::PrivateTournament)
        if (Template t = Template::Find("PrivateTournamentInScene")) t.Instantiate(&canvas->transform);
    PauseMenu::Attach(canvas, tripType);
    // The leave button starts 24 from the right edge and is 360 wide, so an offset of 400 leaves a
    // gap of 16 between the two.
    SettingsWindow::OpenButton(&canvas->transform, {400, 24}, {240, 72}, UiKit::Anchor::TopRight);
    SettingsWindow::Build(world, &canvas->transform);
    hubObj->SetActive(true);
    QuestInGame::ShowPanel(world);  // a quest trip's tracker, once the hub knows the angler
}

}  // namespace lakeside
