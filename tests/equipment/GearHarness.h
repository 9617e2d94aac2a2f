/*
 * Gives the gear tests a running game and short calls to drive it. SetUp builds the store, the
 * world and the managers in dependency order, and a test then finds widgets by path, presses them
 * and reads the player data behind them. Calls that act on the game also step frames, so their
 * effects can be checked on return.
 */
#pragma once
// The game set up as the program does, with the shipped catalogs, the menu and the real
// locations, stepped headless; the gear screens are pressed through the real event system.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CatalogLoader.h"
#include "core/GameManager.h"
#include "equipment/InventoryAndShop.h"
#include "fishing/FishingTemplates.h"
#include "fishing/MainPlayer.h"
#include "fishing/Rod.h"
#include "fishing/ScriptsHandler.h"
#include "localisation/LanguageManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/input/InputState.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/EventSystem.h"
#include "progression/ProgressionTemplates.h"
#include "support/TempDir.h"
#include "support/UiDriver.h"
#include "world/GameIcons.h"
#include "world/MainScene.h"
#include "world/WorldContent.h"

namespace lakeside::test {

class GearHarness : public ::testing::Test {
protected:
    // Equal to the world's fixed step, so one frame brings one FixedUpdate.
    static constexpr float kFrame = 0.02f;
    static constexpr const char* kWindow = "Canvas/InventoryAndShop/Card/";
    static constexpr const char* kShop = "Canvas/InventoryAndShop/Card/Shop/";
    static constexpr const char* kEquipment = "Canvas/InventoryAndShop/Card/Equipment/";

    void SetUp() override {
        // A fixed seed makes the random draws repeat from run to run.
        Random::InitState(5);
        store = PreferencesStore::Open(dir.file("preferences.db"));
        // The store must be in place before the language is written, and the language before the
        // managers that start further down.
        PlayerPrefs::Use(store.get());
        PlayerPrefs::SetInt("LANGUAGE_ID", 0);
        RegisterProgressionTemplates();
        RegisterFishingTemplates();
        world = std::make_unique<World>();
        world->AddSystem(std::make_unique<PhysicsWorld>());
        InputSystem::Install(*world);
        ui = std::make_unique<UiDriver>(*world, kFrame);
        EventSystem::Install(*world)->SetScreenSize(1920, 1080);
        world->RegisterScene(MainScene::kSceneName, &MainScene::Build);
        LanguageManager::Spawn(*world, LAKESIDE_SOURCE_CONTENT);
        gm = world->CreateObject("GameManager")->AddComponent<GameManager>(CatalogLoader::Load(LAKESIDE_SOURCE_CONTENT));
        RegisterGameIcons(*gm);
        RegisterWorldContent(*world, LAKESIDE_SOURCE_CONTENT);
        // Components get their Start in the first step, so the menu is announced only after it.
        Step(1);
        gm->MenuShown();
    }
    // Runs against the order of SetUp: the driver works on the world, and components may still use
    // preferences while the world goes down. PlayerPrefs lets go of the store before it is closed.
    void TearDown() override {
        ui.reset();
        world.reset();
        PlayerPrefs::Use(nullptr);
        store.reset();
    }

    void Step(int frames = 1) { ui->Step(frames); }
    // The added half rounds to the nearest frame: 1.5 s gives 75, where plain truncation could
    // give 74.
    void StepSeconds(float s) { Step(static_cast<int>(s / kFrame + 0.5f)); }
    void LoadMenu() {
        pd().CurrentLocationInfo.locationType = PlayerData::CCurrentLocation::Start;
        world->LoadScene(MainScene::kSceneName);
        // LoadScene only queues the change; the first step carries it out and the rest let the new
        // objects start.
        Step(3);
    }
    // A normal trip to the first map, standing on the bank with the rod in hand.
    MainPlayer* EnterLocation() {
        auto& trip = pd().CurrentLocationInfo;
        trip.mapID = 0;
        trip.locationType = PlayerData::CCurrentLocation::Normal;
        world->LoadScene(gm->locationsData[0].sceneName);
        StepSeconds(1.5f);
        // Null if the scene has no player. The world owns the result, which lasts no longer than
        // the player's object.
        return world->FindObjectOfType<MainPlayer>();
    }
    GameObject* Find(const std::string& path) const { return ui->Find(path); }
    bool Shown(const std::string& path) const {
        GameObject* g = Find(path);
        return g && g->activeInHierarchy();
    }
    std::string Read(const std::string& path) const { return ui->ReadText(path); }
    // Down and up get a frame each, so the game sees both the press and the release.
    void PressKey(KeyCode key) {
        ui->input().SetKey(key, true);
        Step();
        ui->input().SetKey(key, false);
        Step();
    }
    bool Click(const std::string& path) {
        bool hit = ui->Click(path);
        // Steps even after a miss; the result alone tells whether something was hit.
        Step(2);
        return hit;
    }
    bool Drag(const std::string& from, const std::string& to) {
        bool found = ui->Drag(from, to);
        Step(2);
        return found;
    }
    // The live data, not a copy: writing to it changes the game directly.
    PlayerData& pd() { return gm->_playerData; }
    static std::string T(const std::string& key) { return GameManager::GetText(key); }

    TempDir dir;
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<World> world;
    std::unique_ptr<UiDriver> ui;
    // Borrowed from the world, which destroys it in TearDown.
    GameManager* gm = nullptr;
};

}  // namespace lakeside::test
