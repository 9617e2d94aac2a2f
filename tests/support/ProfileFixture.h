#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Catalogs.h"
#include "core/PlayerData.h"
#include "platform/store/PlayerPrefs.h"
#include "support/SmallCatalog.h"
#include "support/TempDir.h"

namespace lakeside::test {

// A profile on its own: the small catalog handed in, a real store in a fresh folder and
// the first start's load done, with no game-state object or world.
class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    PlayerData& pd() { return profile; }
    std::string Stored(const std::string& key) { return store->GetString(key); }

    TempDir dir;
    std::unique_ptr<PreferencesStore> store;
    Catalogs catalogs = SmallCatalog();
    PlayerData profile;
};

}  // namespace lakeside::test
