/*
 * Builds two tagged, layered objects: a terrain collider shaped as bank, slope and lake bed, and a
 * water collider above the bed.
 */
#include "support/TestBank.h"

#include <vector>

#include "platform/engine/World.h"
#include "platform/physics/Layers.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WaterCollider.h"

namespace lakeside::test {

void BuildTestBank(World& world, float waterLevel, Vector2 waterSize) {
    GameObject* ground = world.CreateObject("Terrain");
    ground->tag = "Terrain";
    ground->layer = Layers::Terrain;
    // The y of -4 puts a sample of 4 at world height 0 and a sample of 0 at -4.
    ground->transform.localPosition = Vector3(-50, -4, -20);
    auto* terrain = ground->AddComponent<TerrainCollider>();
    terrain->size = Vector2(100, 140);
    const int sx = 11, sz = 141;
    std::vector<float> h(static_cast<size_t>(sx * sz));
    for (int z = 0; z < sz; ++z) {
        float wz = -20.f + z;  // one sample per metre
        // At wz = 7 the sample is 4 - (7 - 5) = 2, which is -2 in the world.
        float height = wz < 5 ? 4.f : wz > 9 ? 0.f : 4.f - (wz - 5.f);
        // Rows run along x, so the index is z * sx + x.
        for (int x = 0; x < sx; ++x) h[static_cast<size_t>(z * sx + x)] = height;
    }
    terrain->SetHeights(sx, sz, h);

    GameObject* water = world.CreateObject("Water");
    water->tag = "Water";
    water->layer = Layers::Water;
    water->transform.localPosition = Vector3(0, waterLevel, 40);
    water->AddComponent<WaterCollider>()->size = waterSize;
}

}  // namespace lakeside::test
