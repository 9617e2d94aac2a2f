// The hook banner and the tournament catch list.
#include "FishScene.h"
#include "fishing/CatchFishUIAnim.h"
#include "fishing/CatchFishUIList.h"
#include "platform/engine/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside::test {

TEST_F(FishScene, HookingShowsTheBannerWhichThenGoesAway) {
    // The template has to be registered before it can be found and handed to the hub.
    CatchFishUIAnim::RegisterTemplate();
    hub->CatchFishUIAnimPrefab = Template::Find(CatchFishUIAnim::kTemplate);
    ASSERT_NE(HookFish(1.f), nullptr);
    // Held by a Ref, which turns false when the banner destroys itself; a plain pointer would be
    // left dangling.
    Ref<CatchFishUIAnim> banner(world->FindObjectOfType<CatchFishUIAnim>());
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->gameObject->transform.parent(), &world->Find("Canvas")->transform);
    Step(2.f);
    EXPECT_FALSE(banner);
}

TEST_F(FishScene, CatchListPutsTheNewestCatchOnTop) {
    // Registered first, as the list is made from its template under the canvas.
    FishMessageCatch::RegisterTemplates();
    GameObject* g = Template::Find(FishMessageCatch::kTemplate).Instantiate(&world->Find("Canvas")->transform);
    auto* list = g->GetComponent<FishMessageCatch>();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->AddItem(0, 1.5f, "Ala"), nullptr);
    FishMessageCatchItem* newest = list->AddItem(0, 3.25f, "Olek");
    ASSERT_NE(newest, nullptr);
    // A frame passes before the rows are read, so the order is the one the player would see.
    Step(kFrame);
    auto rows = list->listContent->children();
    // Row 0 is the top one, so the second catch added has to stand before the first.
    ASSERT_EQ(rows.size(), 2u);
    auto* top = rows[0]->gameObject->GetComponent<FishMessageCatchItem>();
    ASSERT_EQ(top, newest);
    EXPECT_EQ(top->playerNameText->text, "Olek");
    EXPECT_EQ(top->weightText->text, "3.25 kg");
    EXPECT_EQ(top->fishImage->sprite, gm->gameFish[0].image);
    EXPECT_EQ(list->AddItem(-1, 1, "Nobody")->fishImage->sprite, Sprite()) << "an unknown species has no picture";
}

}  // namespace lakeside::test
