#pragma once
#include "core/IFishCatchPanel.h"
#include "platform/engine/Component.h"

namespace lakeside {

class Button;
class Image;
class MainPlayer;
class Rod;
class Text;

// The catch panel: counts up the weight, the experience and the coins of a landed fish, books
// the catch, then lets the player sell it (coins and experience) or release it (double
// experience, no coins).
class CatchFishInfoPanel : public Component, public IFishCatchPanel {
public:
    enum ViewStage : int { Weight = 0, Exp = 1, Coins = 2, Done = 3 };

    Image* fishImage = nullptr;
    Text* fishnameText = nullptr;
    Text* weightText = nullptr;
    Image* expProgressBarImage = nullptr;
    Text* expValueAddText = nullptr;
    Text* expValueReleaseFishAddText = nullptr;
    Text* prizeValueText = nullptr;
    Button* sellButton = nullptr;
    Text* BoostXPText = nullptr;
    Text* BoostCOINSText = nullptr;

    int fishId = 0;
    float fishWeight = 0;
    int expValue = 0, expMaxValue = 0, coinsValue = 0;
    float tempFishWeight = 0, tempExpValue = 0, tempCoinsValue = 0;
    ViewStage viewStage = Weight;

    void SetCatch(int id, float weight) override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Sell();
    void Release();
    void updateProgressExpBar();

    // The rewards of a catch before boosts: experience for selling, the bar's scale, coins.
    struct Rewards {
        int exp = 0, expMax = 0, coins = 0;
    };
    static Rewards ComputeRewards(int speciesExp, int speciesCoins, float maxGameWeight, float weight, bool xpBoost,
                                  bool coinsBoost);
    // Whether a private-match catch counts for the match's method (0 any, 1 bait, 2 lure).
    static bool MethodCounts(int methodFishing, int activeBaitTypeMethod);

    static constexpr const char* kTemplate = "CatchFishInfoPanel";
    // Builds the panel's layout; registered under kTemplate.
    static void RegisterTemplate();

private:
    void Book();
    void UseBait();
    void Close();
    // Held from the start: when the scene goes, the angler may be gone before the panel.
    Ref<MainPlayer> angler_;
    Ref<Rod> rod_;
    bool booked_ = false;
    bool baitUsed_ = false;
    bool closing_ = false;
};

using CatchFishPanel = CatchFishInfoPanel;

}  // namespace lakeside
