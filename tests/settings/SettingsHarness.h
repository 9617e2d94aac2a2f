/*
 * Gives settings tests a complete game that is stepped by hand. Boot builds the world, installs
 * input and UI on it, starts the setup and then registers the content; the test moves time through
 * Frames or Seconds and acts through Click. Restart replaces everything except the data folder, so
 * pointers taken from the old world must be fetched again.
 */
#pragma once
// The game set up as the program does, offline, in a data folder that outlives a restart:
// Restart() shuts the game down as the program does and starts it again on the same files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"
#include "platform/services/SystemBrowser.h"
#include "platform/ui/EventSystem.h"
#include "support/TempDir.h"
#include "support/UiDriver.h"
#include "world/WorldContent.h"

namespace lakeside::test {

class SettingsHarness : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        // The lambda holds this, so TearDown has to remove it before the fixture is destroyed.
        SystemBrowser::SetOpener([this](const std::string& url) {
            opened = url;
            return true;
        });
        Boot();
    }
    void TearDown() override {
        // The driver and the setup were both given the world, so they go before it.
        ui.reset();
        setup.reset();
        world.reset();
        SystemBrowser::SetOpener(nullptr);
    }
    void Boot() {
        world = std::make_unique<World>();
        InputSystem::Install(*world);
        EventSystem::Install(*world)->SetScreenSize(1920, 1080);
        ui = std::make_unique<UiDriver>(*world, kFrame);
        setup = std::make_unique<GameSetup>();
        GameSetup::Options options;
        options.dataDir = dir.path().string();
        options.seed = 7;
        options.offline = true;
        std::string error;
        ASSERT_TRUE(setup->Start(*world, options, error)) << error;
        RegisterWorldContent(*world, setup->contentDir());
        Frames(2);
    }
    void Restart() {
        // Shutdown has to run while the world still exists.
        setup->Shutdown();
        ui.reset();
        setup.reset();
        world.reset();
        Boot();
    }
    void Frames(int n) { ui->Step(n); }
    // The added half rounds to the nearest frame, so 0.6 s gives 36 frames even if the division
    // lands just below.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
    void Load(const std::string& scene) {
        ASSERT_TRUE(world->LoadScene(scene)) << scene;
        Frames(3);
    }
    void LoadLocation(int map = 0) { Load(gm()->locationsData.at(static_cast<size_t>(map)).sceneName); }
    GameManager* gm() const { return GameManager::Instance(); }
    PlayerData& pd() const { return gm()->_playerData; }
    // A failed assertion leaves only this helper; the test that called it carries on.
    void Click(const std::string& path) { ASSERT_TRUE(ui->Click(path)) << path; }

    // Declared first and therefore destroyed last, so the folder outlives the game that uses it.
    TempDir dir;
    std::unique_ptr<World> world;
    std::unique_ptr<GameSetup> setup;
    std::unique_ptr<UiDriver> ui;
    std::string opened;
};

}  // namespace lakeside::test
