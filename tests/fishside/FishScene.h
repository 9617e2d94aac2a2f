#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/CatchFishInfoPanel.h"
#include "fishing/Fish.h"
#include "fishing/MainPlayer.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/Rod.h"
#include "platform/engine/World.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "support/TempDir.h"

namespace lakeside::test {

// A lake: flat bank at 0 for z < 5, sloping to a bed at -4 by z = 9, water at -0.5; the angler
// at (0, 0.9, 4) facing +z with a float rod. One species (id 0): 40 exp, 4 coins, up to
// 10 kg, a straight length curve of 10 cm per kg; its models are the real fish templates.
class FishScene : public ::testing::Test {
protected:
    static constexpr float kWater = -0.5f;
    static constexpr float kFrame = 1.f / 64.f;

    void SetUp() override;
    void TearDown() override;

    void Step(float seconds);
    template <class Cond>
    bool StepUntil(Cond cond, float maxSeconds) {
        for (float t = 0; t < maxSeconds; t += kFrame) {
            if (cond()) return true;
            world->Step(kFrame);
        }
        return cond();
    }
    // Puts the rig out on the water at `at` and hooks a fish of this weight there.
    Fish* HookFish(float weight, Vector3 at = {0, kWater - 0.3f, 15});
    // The open catch panel, if any.
    CatchFishInfoPanel* Panel() const;
    // Opens a catch panel for species 0 as the landing would.
    CatchFishInfoPanel* OpenPanel(float weight);
    int BaitsLeft() const;
    int LineLeft() const;

    Rod* rod() const { return player->currentRodHandle; }
    PlayerData& pd() const { return gm->_playerData; }

    TempDir dir;
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;
    ScriptsHandler* hub = nullptr;
    MainPlayer* player = nullptr;
};

}  // namespace lakeside::test
