/*
 * Builds a fresh game world around the shipped catalogs for a boat test and lets the test drive it
 * step by step. SetUp goes from the bottom up: preferences store, world, physics, input driver,
 * languages, then the game manager on the loaded catalogs. No location stands until a test calls
 * Enter, which also fills player and hub, so helpers such as WalkOnto must come after it. Licences
 * and gold are set by tests directly on gm, before or after Enter.
 */
#pragma once
// A shipped location with the real catalogs, physics and user interface, for the boat tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/CatalogLoader.h"
#include "core/GameManager.h"
#include "fishing/BoatHull.h"
#include "fishing/BoatPlastik.h"
#include "fishing/CastPanel.h"
#include "fishing/CatchFishInfoPanel.h"
#include "fishing/FishModels.h"
#include "fishing/FishingTemplates.h"
#include "fishing/MainPlayer.h"
#include "fishing/Motoboat_premium.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/Rod.h"
#include "fishing/ScriptsHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/input/InputState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "support/TempDir.h"
#include "support/UiDriver.h"
#include "localisation/LanguageManager.h"
#include "world/BoatParking.h"
#include "world/GameIcons.h"
#include "world/BoatParkingUI.h"
#include "world/LocationScene.h"

namespace lakeside::test {

inline std::string ContentDir() { return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "content").string(); }

// Gives -1 when no map has that scene name. Enter hands the result straight to Build, so a test
// must name a scene from the catalog.
inline int MapOf(const GameManager& gm, const std::string& scene) {
    for (size_t i = 0; i < gm.locationsData.size(); ++i)
        if (gm.locationsData[i].sceneName == scene) return int(i);
    return -1;
}

class BoatScene : public testing::Test {
protected:
    void SetUp() override {
        RegisterFishingTemplates();
        // A fixed seed makes the random draws repeat from run to run.
        Random::InitState(5);
        store = PreferencesStore::Open(dir.file("preferences.db"));
        PlayerPrefs::Use(store.get());
        PlayerPrefs::SetInt("LANGUAGE_ID", 0);
        world = std::make_unique<World>();
        world->AddSystem(std::make_unique<PhysicsWorld>());
        ui = std::make_unique<UiDriver>(*world);
        LanguageManager::Spawn(*world, ContentDir());
        gm = world->CreateObject("GameManager")->AddComponent<GameManager>(CatalogLoader::Load(ContentDir()));
        FishModels::RegisterAll(gm->gameFish);
        RegisterGameIcons(*gm);
        LocationScene::LoadLayouts(ContentDir());
        world->Step(0.02f);
    }
    // The driver was built on the world, so it goes first. PlayerPrefs must let go of the store
    // before the fixture's members, the store among them, are destroyed.
    void TearDown() override {
        ui.reset();
        world.reset();
        PlayerPrefs::Use(nullptr);
    }
    void Enter(const std::string& scene) {
        LocationScene::Build(*world, MapOf(*gm, scene));
        player = world->FindObjectOfType<MainPlayer>();
        hub = ScriptsHandler::Instance();
        ui->Step(5);
    }
    std::vector<BoatParking*> Stages() const { return world->FindObjectsOfType<BoatParking>(); }
    // Walks the angler onto a stage's deck, as the player would arrive there.
    void WalkOnto(BoatParking* stage) {
        Vector3 at = stage->spawnPlayerTerrain->position();
        player->transform->SetPosition(at);
        // Transform, lastPosition and rigidbody get the same point, so that none of them still
        // holds the place the angler left.
        player->lastPosition = at;
        if (auto* rb = player->gameObject->GetComponent<Rigidbody>()) rb->MovePosition(at);
        ui->Step(10);
    }
    void Hold(const char* axis, float v, float seconds) {
        ui->input().SetAxis(axis, v);
        // Counts 60 steps to the second: 6 seconds are 360 steps.
        ui->Step(int(seconds * 60));
        ui->input().ClearAxis(axis);
    }
    float Depth(Vector3 p) const { return BoatHull::DepthAt(p, Rod::WaterLevel()); }

    // Declared before the store so that it is destroyed after it: the preferences file lies in
    // this folder.
    TempDir dir;
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<World> world;
    std::unique_ptr<UiDriver> ui;
    GameManager* gm = nullptr;
    MainPlayer* player = nullptr;
    ScriptsHandler* hub = nullptr;
};


}  // namespace lakeside::test
