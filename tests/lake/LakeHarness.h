#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "platform/engine/World.h"
#include "support/TempDir.h"

namespace lakeside::test {

// The game set up as the program does (store in a fresh folder, real content, persistent
// objects, seeded dice) with the world's scenes registered, stepped headless.
class LakeHarness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Frames(int n);
    void Seconds(float s) { Frames(int(s * 60 + 0.5f)); }
    // Loads a scene and lets it start.
    void Load(const std::string& scene);
    GameManager* gm() const { return GameManager::Instance(); }
    PlayerData& pd() const { return gm()->_playerData; }

    TempDir dir;
    GameSetup setup;
    std::unique_ptr<World> world;
};

}  // namespace lakeside::test
