#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/CastPanel.h"
#include "fishing/MainPlayer.h"
#include "fishing/Rod.h"
#include "platform/engine/World.h"
#include "platform/input/InputState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "support/TempDir.h"

namespace lakeside::test {

// A small lake: flat ground at height 0 for z < 5, a slope down to a bed at -4 by z = 9,
// water at -0.5 (so the shore line is at z = 5.5), a jetty tagged "Jetty" standing out of
// the water around z = 29, a hub, a canvas, the fishing panels and the angler at (0, 0.9, 4)
// facing +z with the test catalog's gear (rod 0 casts 30 m).
class FishingScene : public ::testing::Test {
protected:
    static constexpr float kWater = -0.5f;
    static constexpr float kFrame = 1.f / 64.f;  // exact in binary, so held times add up exactly

    void SetUp() override;
    void TearDown() override;

    // Builds the scene with the angler at `at` and steps until the rig is assembled.
    void Build(Vector3 at = {0, 0.9f, 4});
    void Step(float seconds);
    void Frames(int n);
    // Steps frames until exactly n more fixed steps have run.
    void FixedSteps(int n);
    // Steps until cond holds or the time runs out; true when it held.
    template <class Cond>
    bool StepUntil(Cond cond, float maxSeconds) {
        for (float t = 0; t < maxSeconds; t += kFrame) {
            if (cond()) return true;
            world->Step(kFrame);
        }
        return cond();
    }
    // Stands still until ready to cast, then releases a cast of this power.
    void CastWithPower(float power);
    Rod* rod() const { return player->currentRodHandle; }
    PlayerData& pd() const { return gm->_playerData; }
    InputState& input() const;

    TempDir dir;
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<World> world;
    PhysicsWorld* physics = nullptr;
    GameManager* gm = nullptr;
    ScriptsHandler* hub = nullptr;
    MainPlayer* player = nullptr;
    CastPanel* castPanel = nullptr;
};

}  // namespace lakeside::test
