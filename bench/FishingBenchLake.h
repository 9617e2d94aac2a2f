/*
 * Builds a small, repeatable fishing scene and plays it forward until the line lies on the water,
 * so that a benchmark can time steps from a settled state. The constructor goes from storage and
 * templates to the world, the ground and water, the panels and the angler, and then steps the
 * world through getting ready, casting and settling. Preferences and the random state are shared
 * by the whole process, so only one such lake should exist at a time. The destructor takes
 * everything down in the reverse direction.
 */
#pragma once
// The location both fishing benchmarks step: one place to build it, so the two measure the same
// lake.
#include <filesystem>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/CastPanel.h"
#include "fishing/Fish.h"
#include "fishing/FishingTemplates.h"
#include "fishing/MainPlayer.h"
#include "fishing/Rod.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WaterCollider.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Canvas.h"

namespace lakeside::bench {

inline Catalogs BenchCatalog(bool withFish) {
    Catalogs c;
    GameRods rod;
    rod.model = "rod_universal";
    rod.maxRange = 30;
    c.gameRods = {rod};
    GameReels reel;
    reel.model = "reel_spinning";
    c.gameReels = {reel};
    GameLines line;
    line.model = "line_mono";
    line.bulletProff = true;
    c.gameLines = {line};
    GameHooks hook;
    hook.model = "hook_bait";
    c.gameHooks = {hook};
    GameFloats fl;
    fl.model = "float_waggler";
    c.gameFloats = {fl};
    GameBaits worm;
    worm.model = "bait_earthworm";
    if (withFish) {
        // Refers to the single fish added below, at index 0. It has to be set before the worm is
        // copied into gameBaits, since later changes to the local would not reach the catalog.
        worm.acceptFishId = {0};
        GameFish fish;
        fish.name = "Bench Fish";
        fish.model = {"fish/bench/0"};
        c.gameFish = {fish};
    }
    c.gameBaits = {worm};
    c.LevelsExp = {0, 100};
    c.LevelsRankingPoints = {0, 1};
    c.fishLocation.resize(1);
    c.gameQuests.resize(1);
    c.locationsData.resize(1);
    return c;
}

// One timed step, kept out of line so a profiler can count the timed steps alone
// (valgrind --tool=callgrind --toggle-collect='lakeside::bench::TimedStep*').
[[gnu::noinline]] inline void TimedStep(World& world) { world.Step(0.02f); }

// A small location with the angler at the water's edge and the rig cast out onto the water; with
// `withFish` the catalog has a species a bite can hook and the bite panels are up.
struct FishingBenchLake {
    std::filesystem::path dir;
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<World> world;
    // Not owned: it points into an object of the world and dangles once the world is reset.
    MainPlayer* player = nullptr;

    FishingBenchLake(const char* folder, bool withFish) : dir(std::filesystem::temp_directory_path() / folder) {
        Log::SetLevel("warn");
        // Deletes whatever an earlier run left, so the preferences start empty. The folder must
        // therefore be one that nothing else uses.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = PreferencesStore::Open((dir / "preferences.db").string());
        PlayerPrefs::Use(store.get());
        RegisterFishingTemplates();
        // A fixed seed gives every run the same starting random state, which keeps timings
        // comparable.
        Random::InitState(1);
        world = std::make_unique<World>();
        world->AddSystem(std::make_unique<PhysicsWorld>());
        InputSystem::Install(*world);
        auto* gm = world->CreateObject("GameManager")->AddComponent<GameManager>(BenchCatalog(withFish));
        // Needs the manager to exist already, since the fish list is read back from it.
        if (withFish) Fish::RegisterTemplates(gm->gameFish);
        GameObject* ground = world->CreateObject("Terrain");
        ground->tag = "Terrain";
        ground->layer = Layers::Terrain;
        ground->transform.localPosition = Vector3(-50, -4, -20);
        auto* terrain = ground->AddComponent<TerrainCollider>();
        terrain->size = Vector2(100, 140);
        // 11 columns by 141 rows over 100 by 140 units: columns are 10 apart and rows 1 apart, so
        // one step in z is one world unit.
        std::vector<float> h(11 * 141);
        for (int z = 0; z < 141; ++z)
            for (int x = 0; x < 11; ++x) {
                float wz = -20.f + z;
                // A flat bank, a slope from z = 5 to z = 9, then a flat bed. Row 27 is wz = 7 and
                // gets 4 - 2 = 2, which is world height -2 because the ground object sits at -4.
                h[z * 11 + x] = wz < 5 ? 4.f : wz > 9 ? 0.f : 4.f - (wz - 5.f);
            }
        terrain->SetHeights(11, 141, h);
        GameObject* water = world->CreateObject("Water");
        water->tag = "Water";
        water->layer = Layers::Water;
        water->transform.localPosition = Vector3(0, -0.5f, 40);
        water->AddComponent<WaterCollider>()->size = Vector2(100, 140);
        GameObject* canvas = world->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* hub = world->CreateObject("ScriptsHandler");
        hub->AddComponent<LevelManager>();
        hub->AddComponent<ScriptsHandler>();
        auto* cast = Template::Find("CastPanel").Instantiate(&canvas->transform)->GetComponent<CastPanel>();
        Template::Find("ReelRollPanel").Instantiate(&canvas->transform);
        if (withFish) Template::Find("TakePanelContainer").Instantiate(&canvas->transform);
        GameObject* angler = Template::Find("MainPlayer").Instantiate();
        angler->transform.localPosition = Vector3(0, 0.9f, 4);
        player = angler->GetComponent<MainPlayer>();
        // Waits at most 120 steps (2.4 s of game time). Running out raises no error, so the cast
        // below would still be attempted.
        for (int i = 0; i < 120 && player->playerMode != MainPlayer::READY_FISHING; ++i) world->Step(0.02f);
        cast->OutPower = 0.8f;
        // The rod handle may still be null here, so it is tested before its state. The limit is
        // 600 steps, or 12 s of game time.
        for (int i = 0; i < 600 && !(player->currentRodHandle && player->currentRodHandle->rod_state == Rod::FISHING); ++i)
            world->Step(0.02f);
        for (int i = 0; i < 100; ++i) world->Step(0.02f);  // let the line settle on the water
    }
    ~FishingBenchLake() {
        // The world goes first, while the preferences its components may use still exist. The
        // shared pointer is then cleared before the store it refers to is destroyed, and the
        // folder is removed last, after the store has let go of its file.
        world.reset();
        PlayerPrefs::Use(nullptr);
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace lakeside::bench
