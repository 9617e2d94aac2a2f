#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "core/GameManager.h"
#include "platform/engine/World.h"
#include "platform/store/PlayerPrefs.h"
#include "support/SmallCatalog.h"
#include "support/TempDir.h"

namespace lakeside::test {

// A real world with a game-state object over a real store in a fresh folder.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the game-state object (its start loads the profile on the first step).
    GameManager* MakeGame(Catalogs catalogs = SmallCatalog());
    void Step(float seconds, float frame = 1.f / 60.f);
    void Reopen();  // close and reopen the store, as a new run would
    PlayerData& pd() { return gm->_playerData; }
    std::string Stored(const std::string& key) { return store->GetString(key); }

    TempDir dir;
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;
};

}  // namespace lakeside::test
