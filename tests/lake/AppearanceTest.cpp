/*
 * Dresses an angler by setting appearance indices and checks which materials and hair objects its
 * VisualManager picks. Changes take effect while frames run, so each edit is followed by Frames().
 * The steps build on one another, since they all work on the same live component.
 */
#include "LakeHarness.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "world/VisualManager.h"

namespace lakeside::test {

class Appearance : public LakeHarness {};

TEST_F(Appearance, DressesFromIndicesClampsAndRemembersWhatWasApplied) {
    GameObject* angler = VisualManager::BuildAngler(*world, nullptr);
    auto* vm = angler->GetComponent<VisualManager>();
    vm->HairIndex = 1;
    vm->jacketIndex = 99;  // beyond the list: the last jacket
    Frames(2);
    auto slots = vm->cloth_object->GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_EQ(slots.size(), 3u);
    // The clamped value is written back to the index itself, 99 becoming 2.
    EXPECT_EQ(vm->jacketIndex, 2);
    EXPECT_EQ(vm->currentJacketIndex, 2);
    EXPECT_EQ(slots[2]->material, vm->jacket_materials[2]) << "male slots: shoes, trousers, jacket";
    EXPECT_TRUE(vm->hair_type[1].Hair->activeSelf()) << "no cap: plain hair";
    EXPECT_FALSE(vm->hair_type[1].HairCap->activeSelf());

    vm->capIndex = 1;
    Frames(1);
    EXPECT_TRUE(vm->withCap);
    EXPECT_FALSE(vm->hair_type[1].Hair->activeSelf());
    ASSERT_TRUE(vm->hair_type[1].HairCap->activeSelf());
    EXPECT_EQ(vm->hair_type[1].HairCap->GetComponentsInChildren<MeshRenderer>(true).back()->material, vm->cap_materials[1]);

    vm->sex = VisualManager::Female;  // alone it re-dresses nothing
    Frames(1);
    EXPECT_EQ(slots[0]->material, vm->shoes_materials[0]);
    // A changed index triggers the dressing, which then applies the female slot order as well, so
    // the jacket moves to slot 0.
    vm->shoesIndex = 1;
    Frames(1);
    EXPECT_EQ(slots[0]->material, vm->jacket_materials[2]) << "female slots: jacket, shoes, trousers";
    EXPECT_EQ(slots[1]->material, vm->shoes_materials[1]);
}

}  // namespace lakeside::test
