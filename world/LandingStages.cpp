/*
 * Furnishes a location's shore: an ordinary stage gets a pier on posts, a moored boat and a
 * parking zone, while a "premium" entry gets just a boat out on the water. Build walks the
 * layout's list, and each entry is placed along a unit vector from the shore edge towards the lake
 * centre, with Vector2 y standing for world z. DeepWaterOut probes the ground along that line and
 * so decides how far out things go. Ground heights are relative to the water level, which is added
 * back for world positions.
 */
#include "world/LandingStages.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "fishing/BoatModels.h"
#include "fishing/BoatPlastik.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "world/BoatParking.h"
#include "world/BoatParkingUI.h"

namespace lakeside {

namespace {

constexpr float kDeckHeight = 0.5f;
constexpr float kWidth = 2.2f;

Matrix4 At(Vector3 pos, Vector3 scale = Vector3(1)) { return glm::scale(glm::translate(Matrix4(1.f), pos), scale); }

Mesh Coloured(Mesh m, Color c) {
    m.SetColor(c);
    return m;
}

void BuildStage(World& w, const SceneLayout& L, const SceneLayout::LandingStage& stage, int index) {
    Vector2 edge = L.ShorePoint(stage.angle, 0);
    Vector2 dir = glm::normalize(L.lakeCenter - edge);
    // The deck starts back on the bank where the ground is level with it, so the angler walks
    // straight on without a step to climb.
    float back = 1.5f;
    // Searches inland in steps of 0.25 until the ground is 0.54 above the water, the top face of
    // the 0.08 thick planks. It gives up at 12 where the bank stays lower.
    while (back < 12) {
        Vector2 p = edge - dir * back;
        if (L.GroundHeight(p.x, p.y) >= kDeckHeight + 0.04f) break;
        back += 0.25f;
    }
    Vector2 start = edge - dir * back;
    // Long enough that the boat at its end floats: at least the authored length, further
    // out where the shallows run far.
    float out = std::max(stage.length, LandingStages::DeepWaterOut(L, stage.angle, 1.2f) - 1.5f);
    // With deep water at 10 and a shorter authored length, out is 8.5 and the boat, moored 2.6
    // past the end, lies 11.1 from the edge.
    float length = out + back;
    // Turns local +z towards the lake, so children of the pier measure z from 0 at the bank end to
    // length at the water end.
    float yaw = std::atan2(dir.x, dir.y) * Mathf::Rad2Deg;
    const float deckY = L.waterLevel + kDeckHeight;

    GameObject* pier = w.CreateObject("LandingStage" + std::to_string(index));
    pier->transform.SetPosition(Vector3(start.x, deckY, start.y));
    pier->transform.SetLocalEulerAngles(Vector3(0, yaw, 0));
    Mesh wood;
    // Spreads the planks evenly: a length of 10 gives 31 of them about 0.323 apart, leaving gaps
    // of some 0.04 between boards 0.28 deep.
    int planks = std::max(2, int(length / 0.32f));
    for (int i = 0; i < planks; ++i)
        wood.Append(Coloured(Mesh::Box(Vector3(kWidth, 0.08f, 0.28f)), i % 2 ? Color(0.66f, 0.52f, 0.38f) : Color(0.7f, 0.56f, 0.41f)),
                    At(Vector3(0, 0, 0.16f + i * (length / planks))));
    for (float z = 0.8f; z < length; z += 2.4f)
        for (float side : {-1.f, 1.f}) {
            Vector2 p = start + dir * z;
            // Posts run from the lake bed to 0.4 above the deck. With the bed 1 below the water, h
            // is 0.5 + 1 + 0.4 = 1.9 and the centre sits at -0.55, so the top is at 0.4 and the
            // foot at -1.5.
            float h = deckY - (L.waterLevel + L.GroundHeight(p.x, p.y)) + 0.4f;
            wood.Append(Coloured(Mesh::Cylinder(0.1f, 1, 8), Color(0.42f, 0.33f, 0.25f)),
                        At(Vector3(side * (kWidth * 0.5f - 0.1f), -h * 0.5f + 0.4f, z), Vector3(1, h, 1)));
        }
    // A mooring post with a white cap marks the stage from across the lake.
    wood.Append(Coloured(Mesh::Cylinder(0.13f, 1.2f, 10), Color(0.42f, 0.33f, 0.25f)), At(Vector3(kWidth * 0.5f, 0.6f, length - 0.3f)));
    wood.Append(Coloured(Mesh::Cylinder(0.15f, 0.12f, 10), Color(0.95f, 0.95f, 0.95f)), At(Vector3(kWidth * 0.5f, 1.2f, length - 0.3f)));
    std::string key = "stage/" + L.name + std::to_string(index);
    MeshLibrary::Register(key, std::move(wood));
    GameObject* deck = w.CreateObject("Deck", &pier->transform);
    deck->tag = "Terrain";  // walked like ground; a cast onto it fails like one onto the bank
    auto* r = deck->AddComponent<MeshRenderer>();
    r->meshName = key;
    auto mat = Material::Make(Color(1, 1, 1), "wood");
    mat->textureScale = Vector2(1, 4);
    r->material = mat;
    auto* box = deck->AddComponent<BoxCollider>();
    box->size = Vector3(kWidth, 0.2f, length);
    // Brings the collider's top to 0.04, flush with the planks.
    box->center = Vector3(0, -0.06f, length * 0.5f);

    GameObject* ashore = w.CreateObject("SpawnPlayerTerrain", &pier->transform);
    ashore->transform.localPosition = Vector3(0, 1.05f, length - 1.4f);

    // Any value but "motor" gives a rowing boat; Build has already handled "premium".
    GameObject* boat = BoatModels::Build(w, stage.boat == "motor" ? BoatModels::Kind::Motor : BoatModels::Kind::Rowing);
    Vector2 moor = start + dir * (length + 2.6f);
    boat->transform.SetPosition(Vector3(moor.x, L.waterLevel + 0.1f, moor.y));
    boat->transform.SetLocalEulerAngles(Vector3(0, yaw, 0));
    auto* b = boat->GetComponent<BoatPlastik>();
    b->spawnPlayerTerrain = &ashore->transform;

    GameObject* zone = w.CreateObject("BoatParking", &pier->transform);
    zone->transform.localPosition = Vector3(0, 0.5f, length);
    auto* parking = zone->AddComponent<BoatParking>();
    parking->zoneHalfExtents = Vector3(3.5f, 3, 5);
    parking->_currentBoat = b;
    parking->spawnPlayerTerrain = &ashore->transform;
    parking->UiPanelPrefab = Template::Find(BoatParkingUI::kTemplate);
}

}  // namespace

// Samples every 0.5 outwards and takes the first point deep enough, so shallows further out go
// unnoticed. If none is found before 60, it returns 60.
float LandingStages::DeepWaterOut(const SceneLayout& L, float angle, float depth) {
    Vector2 edge = L.ShorePoint(angle, 0);
    Vector2 dir = glm::normalize(L.lakeCenter - edge);
    for (float d = 0; d < 60; d += 0.5f) {
        Vector2 p = edge + dir * d;
        if (-L.GroundHeight(p.x, p.y) >= depth) return d;
    }
    return 60;
}

void LandingStages::Build(World& w, const SceneLayout& layout) {
    if (layout.landingStages.empty()) return;
    // Has to precede the loop, because BuildStage looks this template up for the parking zone.
    BoatParkingUI::RegisterTemplate();
    int index = 0;
    for (const auto& stage : layout.landingStages) {
        if (stage.boat == "premium") {
            // Out on the water off the stage's bank, facing the lake; it seats the angler itself.
            Vector2 edge = layout.ShorePoint(stage.angle, 0);
            Vector2 dir = glm::normalize(layout.lakeCenter - edge);
            Vector2 at = edge + dir * (DeepWaterOut(layout, stage.angle, 1.5f) + 3);
            GameObject* boat = BoatModels::Build(w, BoatModels::Kind::Premium);
            boat->transform.SetPosition(Vector3(at.x, layout.waterLevel + 0.1f, at.y));
            boat->transform.SetLocalEulerAngles(Vector3(0, std::atan2(dir.x, dir.y) * Mathf::Rad2Deg, 0));
        } else {
            BuildStage(w, layout, stage, index);
        }
        // Premium entries count too, so pier names and mesh keys follow the position in the
        // layout's list.
        ++index;
    }
}

}  // namespace lakeside
