#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/CastPanel.h"
#include "fishing/HookedFish.h"
#include "fishing/MainPlayer.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/Rod.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "support/TempDir.h"

namespace lakeside::test {

// A fish that only hangs on the hook: a control point the line pulls, and no swimming, so
// the fight's pulls can be measured on their own.
class StandInFish : public HookedFish {
public:
    void Awake() override;
    void OnDestroy() override;
    void ConnectToHook(GameObject* body) override;
};

// A lake like the angler's: flat ground at 0 for z < 5, a slope down to a bed at -4 by z = 9,
// water at -0.5 (depth z - 5.5 on the slope, 3.5 m beyond it), the angler at (0, 0.9, 4)
// facing +z. One fish species (id 0) taken by bait 0 (a worm) and lure 1; hook 0 takes
// 0..12 kg. Rod strength 10, reel 8, line 3.
class FightScene : public ::testing::Test {
protected:
    static constexpr float kWater = -0.5f;
    static constexpr float kFrame = 1.f / 64.f;

    void SetUp() override;
    void TearDown() override;

    void Build(bool spinning = false);
    void Step(float seconds);
    template <class Cond>
    bool StepUntil(Cond cond, float maxSeconds) {
        for (float t = 0; t < maxSeconds; t += kFrame) {
            if (cond()) return true;
            world->Step(kFrame);
        }
        return cond();
    }
    // Casts with this power and waits until the rig lies in the water.
    void CastOut(float power = 1.f);
    // The only fish of the location, always this weight.
    void OnlyFish(float weight);
    // Puts the rig's float (what the camera rules measure) and bait (what the depth probe
    // reads) where a test wants them; the line end follows the float.
    void PlaceRig(Vector3 floatAt, Vector3 baitAt);
    // Hooks a stand-in fish of this weight directly, as a strike during a bite would.
    StandInFish* HookFish(float weight);
    int ActiveUid(int category) const;
    PlayerData::CItem* Owned(int category, int uid);

    Rod* rod() const { return player->currentRodHandle; }
    PlayerData& pd() const { return gm->_playerData; }
    ReelRollPanel* panel() const { return hub->reelRollPanel; }

    TempDir dir;
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;
    ScriptsHandler* hub = nullptr;
    MainPlayer* player = nullptr;
    CastPanel* castPanel = nullptr;
};

}  // namespace lakeside::test
