/*
 * Sets up the store before the world and tears down in reverse, detaching PlayerPrefs before its
 * store is freed; Reopen swaps the store while the world lives on.
 */
#include "support/CoreFixture.h"

namespace lakeside::test {

void CoreFixture::SetUp() {
    store = PreferencesStore::Open(dir.file("preferences.db"));
    PlayerPrefs::Use(store.get());
    world = std::make_unique<World>();
}

void CoreFixture::TearDown() {
    world.reset();
    PlayerPrefs::Use(nullptr);
    store.reset();
}

GameManager* CoreFixture::MakeGame(Catalogs catalogs) {
    gm = world->CreateObject("GameManager")->AddComponent<GameManager>(std::move(catalogs));
    return gm;
}

void CoreFixture::Step(float seconds, float frame) {
    // The small slack stops a rounded sum just under the target from adding an extra frame.
    for (float t = 0; t < seconds - 1e-6f; t += frame) world->Step(frame);
}

void CoreFixture::Reopen() {
    PlayerPrefs::Use(nullptr);
    store.reset();
    store = PreferencesStore::Open(dir.file("preferences.db"));
    PlayerPrefs::Use(store.get());
}

}  // namespace lakeside::test
