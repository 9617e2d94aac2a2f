#include <gtest/gtest.h>

#include <filesystem>

#include "core/CatalogLoader.h"
#include "core/GameManager.h"
#include "fishing/CastPanel.h"
#include "fishing/FishingTemplates.h"
#include "fishing/MainPlayer.h"
#include "fishing/Rod.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "platform/engine/Time.h"
#include "support/TempDir.h"
#include "support/UiDriver.h"
#include "world/PauseMenu.h"
#include "world/LocationScene.h"

namespace lakeside::test {

namespace {
std::string ContentDir() { return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "content").string(); }

// A fresh profile store for the test, and worlds set up as the game's locations need them.
class Location : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFishingTemplates();
        Random::InitState(3);
        store_ = PreferencesStore::Open(dir_.file("preferences.db"));
        PlayerPrefs::Use(store_.get());
    }
    void TearDown() override { PlayerPrefs::Use(nullptr); }
    // Physics, the game state with the shipped catalogs (the profile loads on the first step)
    // and the shipped scene layouts.
    static void Prepare(World& world) {
        world.AddSystem(std::make_unique<PhysicsWorld>());
        world.CreateObject("GameManager")->AddComponent<GameManager>(CatalogLoader::Load(ContentDir()));
        LocationScene::LoadLayouts(ContentDir());
    }

private:
    TempDir dir_;
    std::unique_ptr<PreferencesStore> store_;
};
}  // namespace

// The shipped first location with the real catalogs: the angler stands on the bank, gets
// ready by the water and casts onto the lake.
TEST_F(Location, AnglerCastsOntoTheLakeOfTheFirstMap) {
    {
        World world;
        InputSystem::Install(world);
        Prepare(world);
        world.Step(0.02f);  // the profile loads
        LocationScene::Build(world, 0);
        auto* player = world.FindObjectOfType<MainPlayer>();
        ASSERT_NE(player, nullptr);
        // Walk toward the lake in short goes, standing still after each, until ready to cast.
        InputState& input = InputSystem::Install(world)->state;
        for (int go = 0; go < 60 && player->playerMode != MainPlayer::READY_FISHING; ++go) {
            input.SetAxis("Vertical", 1);
            for (int i = 0; i < 15; ++i) world.Step(1.f / 60.f);
            input.ClearAxis("Vertical");
            for (int i = 0; i < 20 && player->playerMode != MainPlayer::READY_FISHING; ++i) world.Step(1.f / 60.f);
        }
        ASSERT_NE(player->currentRodHandle, nullptr);
        EXPECT_FALSE(player->hiddenHands);
        ASSERT_EQ(player->playerMode, MainPlayer::READY_FISHING) << "the spawn point is not by the water";
        auto* panel = world.FindObjectOfType<CastPanel>(true);
        ASSERT_NE(panel, nullptr);
        panel->OutPower = 0.6f;
        Rod* rod = player->currentRodHandle;
        for (int i = 0; i < 600 && rod->rod_state != Rod::FISHING; ++i) world.Step(1.f / 60.f);
        EXPECT_EQ(rod->rod_state, Rod::FISHING);
        world.Step(0.1f);
        EXPECT_EQ(player->playerMode, MainPlayer::FISHING);
    }
}

// On arrival the angler stands facing the lake a few metres back from the bank: the cast
// button is there at once, without a step.
TEST_F(Location, ReadyToCastAtTheSpawnPointOfEveryMap) {
    int maps = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(ContentDir()) / "scenes"))
        maps += e.path().extension() == ".json";
    ASSERT_GT(maps, 0);
    for (int map = 0; map < maps; ++map) {
        Random::InitState(3);
        World world;
        InputSystem::Install(world);
        Prepare(world);
        world.Step(0.02f);
        LocationScene::Build(world, map);
        auto* player = world.FindObjectOfType<MainPlayer>();
        ASSERT_NE(player, nullptr);
        for (int i = 0; i < 60 && player->playerMode != MainPlayer::READY_FISHING; ++i) world.Step(1.f / 60.f);
        EXPECT_EQ(player->playerMode, MainPlayer::READY_FISHING) << "map " << map;
        auto* panel = world.FindObjectOfType<CastPanel>(true);
        world.Step(1.f / 60.f);
        EXPECT_TRUE(panel && panel->castButton && panel->castButton->activeInHierarchy()) << "map " << map;
    }
}

// Esc with the pointer captured only frees it; the next Esc pauses the trip, and the clock
// stands still until the player goes back to fishing (by the button or by Esc again).
TEST_F(Location, EscapeFreesThePointerThenPausesTheTrip) {
    {
        World world;
        UiDriver ui(world);
        Prepare(world);
        ui.Step();
        LocationScene::Build(world, 0);
        ui.Step(30);
        auto* pause = world.FindObjectOfType<PauseMenu>();
        ASSERT_NE(pause, nullptr);
        auto press = [&](KeyCode key) {
            ui.input().SetKey(key, true);
            ui.Step();
            ui.input().SetKey(key, false);
            ui.Step();
        };
        ui.ClickAt({960, 300});  // into the lake view: the pointer is captured
        ASSERT_TRUE(Input::pointerCaptured());
        press(KeyCode::Escape);
        EXPECT_FALSE(Input::pointerCaptured());
        EXPECT_FALSE(pause->isOpen()) << "the first Esc only frees the pointer";

        for (const char* how : {"button", "escape"}) {
            SCOPED_TRACE(how);
            press(KeyCode::Escape);
            ASSERT_TRUE(pause->isOpen());
            EXPECT_EQ(Time::timeScale(), 0.f);
            for (const char* b : {"ResumeButton", "ControlsButton", "LeaveButton", "QuitButton"})
                EXPECT_NE(ui.Find(std::string("Canvas/PauseMenu/Card/") + b), nullptr) << b;
            float before = Time::time();
            ui.Step(10);
            EXPECT_EQ(Time::time(), before) << "paused";
            if (std::string(how) == "button") ASSERT_TRUE(ui.Click("Canvas/PauseMenu/Card/ResumeButton"));
            else press(KeyCode::Escape);
            ui.Step(2);
            EXPECT_FALSE(pause->isOpen());
            EXPECT_EQ(Time::timeScale(), 1.f);
        }
    }
    Time::SetTimeScale(1);
}

}  // namespace lakeside::test
