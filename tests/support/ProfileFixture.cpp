/*
 * Points PlayerPrefs at a store in the temporary folder before the profile loads, and detaches it
 * before the store is destroyed.
 */
#include "support/ProfileFixture.h"

namespace lakeside::test {

void ProfileFixture::SetUp() {
    store = PreferencesStore::Open(dir.file("preferences.db"));
    PlayerPrefs::Use(store.get());
    profile.UseCatalogs(catalogs);
    profile.StartPlayerData();
}

void ProfileFixture::TearDown() {
    PlayerPrefs::Use(nullptr);
    store.reset();
}

}  // namespace lakeside::test
