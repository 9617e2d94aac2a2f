// A whole catch on the first shipped location with the real catalogs: hook, fight, land, sell.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/CatalogLoader.h"
#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/CastPanel.h"
#include "fishing/CatchFishInfoPanel.h"
#include "fishing/Fish.h"
#include "fishing/FishModels.h"
#include "fishing/FishingTemplates.h"
#include "fishing/MainPlayer.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/Rod.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/input/InputState.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "support/TempDir.h"
#include "world/LocationScene.h"

namespace lakeside::test {

namespace {
// Finds the content folder from this source file's own path, two levels up from its directory, so
// the test does not depend on the working directory. It needs the source tree to be where it was
// compiled.
std::string ContentDir() { return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "content").string(); }
}  // namespace

// Drives the game mostly through its own loop: it walks by input axis, casts through the cast
// panel and reels through the reel panel. Only the bite is written in by hand, so the test need
// not wait for a random one.
TEST(ShippedLake, ARealFishIsFoughtLandedAndSold) {
    RegisterFishingTemplates();
    Random::InitState(9);
    // Declared before the store, so it is destroyed after it and the database is closed before its
    // folder is removed.
    TempDir dir;
    auto store = PreferencesStore::Open(dir.file("preferences.db"));
    PlayerPrefs::Use(store.get());
    {
        // The inner scope ends the world before PlayerPrefs lets go of the store, the same order
        // FishScene keeps in TearDown.
        World world;
        world.AddSystem(std::make_unique<PhysicsWorld>());
        InputState& input = InputSystem::Install(world)->state;
        auto* gm = world.CreateObject("GameManager")->AddComponent<GameManager>(CatalogLoader::Load(ContentDir()));
        // The models come from the game manager's own catalog, so it has to exist first, and they
        // must be registered before a fish can be hooked.
        FishModels::RegisterAll(gm->gameFish);
        LocationScene::LoadLayouts(ContentDir());
        world.Step(0.02f);
        LocationScene::Build(world, 0);
        auto* player = world.FindObjectOfType<MainPlayer>();
        ASSERT_NE(player, nullptr);
        // Walks forward in bursts of a quarter second, then stands for up to a third of a second
        // so the player can turn ready at the water's edge. Sixty bursts bound the walk if the
        // water is never reached.
        for (int go = 0; go < 60 && player->playerMode != MainPlayer::READY_FISHING; ++go) {
            input.SetAxis("Vertical", 1);
            for (int i = 0; i < 15; ++i) world.Step(1.f / 60.f);
            input.ClearAxis("Vertical");
            for (int i = 0; i < 20 && player->playerMode != MainPlayer::READY_FISHING; ++i) world.Step(1.f / 60.f);
        }
        ASSERT_EQ(player->playerMode, MainPlayer::READY_FISHING);
        world.FindObjectOfType<CastPanel>(true)->OutPower = 0.5f;
        Rod* rod = player->currentRodHandle;
        // Ten seconds at most for the cast to fly and the rig to settle into fishing.
        for (int i = 0; i < 600 && rod->rod_state != Rod::FISHING; ++i) world.Step(1.f / 60.f);
        ASSERT_EQ(rod->rod_state, Rod::FISHING);
        world.Step(0.1f);

        // A strike on a 2 kg fish of the first species, as the bite would give.
        const float weight = 2.f;
        // These are the same fields HookFish sets, but the rig stays where the cast dropped it.
        rod->isTake = true;
        rod->fishTakeID = 0;
        rod->fishTakeWeight = weight;
        rod->CatchFish();
        ASSERT_TRUE(rod->fish) << "the species' model template hooks";
        auto* fish = rod->fish->GetComponent<Fish>();
        ASSERT_NE(fish, nullptr);
        std::string model = gm->gameFish[0].GetFishModel(weight);
        auto* body = rod->fish->GetComponentInChildren<MeshRenderer>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->meshName, model) << "the procedural body of its weight class";

        // Reel it in: the lift within 5 m lands it and the catch panel opens.
        ReelRollPanel* reel = ScriptsHandler::Instance()->reelRollPanel;
        reel->brake_value = 0.8f;
        CatchFishInfoPanel* panel = nullptr;
        // Allows two minutes of fighting at 60 frames a second.
        for (int i = 0; i < 60 * 120 && !panel; ++i) {
            // Set before every frame, so the reel keeps turning even if something during the frame
            // clears the flag.
            reel->isRolling = true;
            world.Step(1.f / 60.f);
            panel = world.FindObjectOfType<CatchFishInfoPanel>();
            // No fish and no panel means the fish was lost, so the loop stops at once and the
            // assertion below reports it instead of waiting out the two minutes.
            if (!rod->fish && !panel) break;
        }
        reel->isRolling = false;
        ASSERT_NE(panel, nullptr) << "the fish was landed";
        // At 2 kg the fish is under the 5 kg limit, so it is shown in the hand and not in the
        // separate view.
        EXPECT_EQ(player->playerMode, MainPlayer::SHOW_FISH_HAND);
        int silver = gm->_playerData.playerSilverCoins;
        // The coin value is read only after the panel has reached its final stage, or after five
        // seconds at the latest.
        for (int i = 0; i < 60 * 5 && panel->viewStage != CatchFishInfoPanel::Done; ++i) world.Step(1.f / 60.f);
        world.Step(1.f / 60.f);
        int coins = panel->coinsValue;
        EXPECT_GT(coins, 0);
        panel->Sell();
        for (int i = 0; i < 10; ++i) world.Step(1.f / 60.f);
        EXPECT_EQ(world.FindObjectOfType<CatchFishInfoPanel>(), nullptr);
        // The purse must grow by exactly the value the panel showed, so any other reward paid
        // between the two readings would fail here.
        EXPECT_EQ(gm->_playerData.playerSilverCoins, silver + coins);
        EXPECT_EQ(gm->_playerData.playerTotalFish, 1);
        EXPECT_FALSE(rod->fish);
    }
    // The store is a local that is freed when the test returns, so PlayerPrefs has to let go of it
    // first.
    PlayerPrefs::Use(nullptr);
}

}  // namespace lakeside::test
