/*
 * Builds a playable world for each test and gives it short helpers to load scenes, click, press
 * keys and read what is visible. SetUp has to follow its order: the store comes before the
 * preferences that use it, and the world before the objects and scenes placed in it. A test then
 * changes the profile through pd(), loads a scene and steps the world until the screen has
 * settled.
 */
#pragma once
// The game set up as the program does (store, languages, game state, templates, scenes),
// stepped headless one fixed step per frame. Header-only so every screen suite can use it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameManager.h"
#include "localisation/LanguageManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/input/InputState.h"
#include "platform/services/SystemBrowser.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/EventSystem.h"
#include "progression/ProgressionTemplates.h"
#include "support/CoreFixture.h"
#include "support/TempDir.h"
#include "support/UiDriver.h"
#include "world/FirstScene.h"
#include "world/MainScene.h"
#include "world/MapGeography.h"

namespace lakeside::test {

class ScreensHarness : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;  // one fixed step per frame

    void SetUp() override {
        // A fixed seed, so random choices come out the same on each run.
        Random::InitState(7);
        store = PreferencesStore::Open(dir.file("preferences.db"));
        PlayerPrefs::Use(store.get());
        PlayerPrefs::SetInt("LANGUAGE_ID", 0);
        // Keeps the address in `opened` and starts no browser. The callback holds `this`, so
        // TearDown removes it.
        SystemBrowser::SetOpener([this](const std::string& url) {
            opened = url;
            return true;
        });
        RegisterProgressionTemplates();
        world = std::make_unique<World>();
        ui = std::make_unique<UiDriver>(*world, kFrame);
        EventSystem::Install(*world)->SetScreenSize(1920, 1080);
        world->RegisterScene(FirstScene::kSceneName, &FirstScene::Build);
        world->RegisterScene(MainScene::kSceneName, &MainScene::Build);
        LanguageManager::Spawn(*world, LAKESIDE_SOURCE_CONTENT);
        MapGeography::Load(LAKESIDE_SOURCE_CONTENT);  // the map panel paints it
        gm = world->CreateObject("GameManager")->AddComponent<GameManager>(Catalog());
        Step(1);  // the game state loads the profile
    }
    // Runs from user to used: the driver refers to the world, and the preferences point at the
    // store, so each lets go before the thing it uses is destroyed. After this, gm points at
    // nothing valid.
    void TearDown() override {
        ui.reset();
        world.reset();
        SystemBrowser::SetOpener(nullptr);
        PlayerPrefs::Use(nullptr);
        store.reset();
    }

    // The small catalog with a few more hooks, so item ids up to 4 exist.
    static Catalogs Catalog() {
        Catalogs c = SmallCatalog();
        for (int i = 3; i < 5; ++i) {
            GameHooks h;
            h.name = "Hook " + std::to_string(i);
            h.image = "hook/" + std::to_string(i);
            c.gameHooks.push_back(h);
        }
        // The first three hooks get images in the same pattern as the added ones, so ids 0 to 4
        // all follow "hook/<id>".
        for (int i = 0; i < 3; ++i) c.gameHooks[static_cast<size_t>(i)].image = "hook/" + std::to_string(i);
        c.gameBaits[0].image = "bait/0";
        c.gameBaits[1].image = "bait/1";
        return c;
    }

    void Step(int frames = 1) { ui->Step(frames); }
    // Adding 0.5 rounds to the nearest step: 0.6 / 0.02 may come out just under 30, and the cast
    // alone would cut it to 29.
    void StepSeconds(float s) { Step(static_cast<int>(s / kFrame + 0.5f)); }
    void Load(const char* scene) {
        world->LoadScene(scene);
        Step(2);
    }
    GameObject* Find(const std::string& path) const { return ui->Find(path); }
    bool Shown(const std::string& path) const {
        GameObject* g = Find(path);
        // An object that does not exist counts as not shown, and so does one with a hidden parent.
        // Use Find to tell gone from hidden.
        return g && g->activeInHierarchy();
    }
    std::string Read(const std::string& path) const { return ui->ReadText(path); }
    void PressKey(KeyCode key) {
        ui->input().SetKey(key, true);
        Step();
        ui->input().SetKey(key, false);
        Step();
    }
    PlayerData& pd() { return gm->_playerData; }
    static std::string T(const std::string& key) { return GameManager::GetText(key); }

    // Declared before the store, so the folder outlives the database file inside it.
    TempDir dir;
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<World> world;
    std::unique_ptr<UiDriver> ui;
    // Owned by the world, not by the harness.
    GameManager* gm = nullptr;
    std::string opened;
};

}  // namespace lakeside::test
