/*
 * Shows a landed fish, books it, and lets the player sell or release it. SetCatch has to supply
 * the fish before Start, because Start rounds the weight and books the catch at once. FixedUpdate
 * then counts up weight, experience and coins, one viewStage after another; Sell waits for the
 * last stage, Release does not. Both credit the player data and end in Close, and when the panel
 * is disabled or destroyed a float rod loses one bait.
 */
#include "fishing/CatchFishInfoPanel.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "core/ICatchTracker.h"
#include "fishing/MainPlayer.h"
#include "fishing/Rod.h"
#include "core/IOnlineReporter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "gameui/UiKit.h"

namespace lakeside {

namespace {

// Cuts the fraction off, so a count at 21.9 still reads 21 and the full sum shows only when the
// target is reached.
std::string IntText(float v) { return std::to_string(static_cast<int>(v)); }

MainPlayer* Angler() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    return hub ? hub->mainPlayer : nullptr;
}

// Null when the scene has no object of that name or it carries no tracker; the callers then send
// nothing.
ICatchTracker* Tracker(World& w, const char* name) {
    GameObject* g = w.Find(name);
    return g ? g->GetComponent<ICatchTracker>() : nullptr;
}

GameObject* BuildPanel(World& w, Transform* parent) {
    GameObject* root = UiKit::Fill(parent, "CatchFishInfoPanel");
    UiKit::Backdrop(&root->transform);
    GameObject* card = UiKit::Panel(&root->transform, "Card", {640, 600}, "FISH_CAUGHT");
    Transform* c = &card->transform;
    auto* panel = root->AddComponent<CatchFishInfoPanel>();
    panel->fishImage = UiKit::Icon(c, "FishImage", Sprite(), {0, 150}, {300, 150});
    panel->fishnameText = UiKit::Label(c, "FishName", "", 34, {0, 50}, {560, 44});
    panel->weightText = UiKit::Label(c, "Weight", " - ", 40, {0, 0}, {560, 50}, TextAnchor::MiddleCenter,
                                     UiKit::Palette::Accent);
    UiKit::LocLabel(c, "ExpCaption", "EXPERIENCE", 22, {-150, -50}, {260, 30}, TextAnchor::MiddleLeft, false,
                    UiKit::Palette::TextDim);
    panel->expValueAddText = UiKit::Label(c, "ExpValue", " - ", 26, {150, -50}, {260, 30}, TextAnchor::MiddleRight);
    panel->expProgressBarImage = UiKit::Bar(c, "ExpBar", {0, -85}, {560, 18}, UiKit::Palette::Good);
    panel->expProgressBarImage->fillAmount = 0;
    // The reward beside the silver coin it is paid in.
    UiKit::Icon(c, "CoinIcon", Sprite("coin/silver"), {-62, -130}, {38, 38});
    panel->prizeValueText =
        UiKit::Label(c, "Coins", " - ", 32, {50, -130}, {180, 40}, TextAnchor::MiddleLeft, UiKit::Palette::Silver);
    panel->BoostXPText = UiKit::LocLabel(c, "BoostXP", "XP_BOOST", 20, {-150, -170}, {260, 26}, TextAnchor::MiddleCenter,
                                         true, UiKit::Palette::Gold);
    panel->BoostCOINSText = UiKit::LocLabel(c, "BoostCoins", "COINS_BOOST", 20, {150, -170}, {260, 26},
                                            TextAnchor::MiddleCenter, true, UiKit::Palette::Gold);
    // The buttons hold a Ref instead of the bare pointer, so a click that arrives after the panel
    // is gone finds it empty and does nothing.
    Ref<CatchFishInfoPanel> self(panel);
    panel->sellButton = UiKit::MakeButton(c, "SellButton", "SELL", {-140, -215}, {240, 70}, [self] {
        if (self) self->Sell();
    });
    UiKit::MakeButton(
        c, "ReleaseButton", "RELEASE", {140, -215}, {240, 70},
        [self] {
            if (self) self->Release();
        },
        UiKit::ButtonStyle::Secondary);
    panel->expValueReleaseFishAddText = UiKit::Label(c, "ReleaseExp", " - ", 20, {140, -265}, {240, 26},
                                                     TextAnchor::MiddleCenter, UiKit::Palette::TextDim);
    (void)w;
    return root;
}

}  // namespace

// Fractions are cut before the boosts double. A species with 10 exp and 4 coins and a top weight
// of 20, caught at 2.5, gives 10 + 12 = 22 exp of at most 10 + 200 = 210, and 4 + 7 = 11 coins;
// boosted, 44 and 22.
CatchFishInfoPanel::Rewards CatchFishInfoPanel::ComputeRewards(int speciesExp, int speciesCoins, float maxGameWeight,
                                                               float weight, bool xpBoost, bool coinsBoost) {
    Rewards r;
    r.exp = speciesExp + static_cast<int>(weight * 5.f);
    r.expMax = speciesExp + static_cast<int>(maxGameWeight * 10.f);
    r.coins = speciesCoins + static_cast<int>(weight * 3.f);
    if (xpBoost) r.exp *= 2;
    if (coinsBoost) r.coins *= 2;
    // A boosted heavy fish can pass the maximum: at weight 20 the same species gives 220 against
    // 210. Raising the maximum keeps the bar's fill from going over 1.
    if (r.expMax < r.exp) r.expMax = r.exp;
    return r;
}

// Method 0 accepts any bait. Methods 1 and 2 ask for bait types 0 and 1, one number lower, and an
// unknown method accepts nothing.
bool CatchFishInfoPanel::MethodCounts(int methodFishing, int activeBaitTypeMethod) {
    switch (methodFishing) {
        case 0: return true;
        case 1: return activeBaitTypeMethod == 0;
        case 2: return activeBaitTypeMethod == 1;
        default: return false;
    }
}

// May be called repeatedly; the template is registered once.
void CatchFishInfoPanel::RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] { Template::Register(Template(kTemplate, BuildPanel)); });
}

// The rod is noted along with the fish, so UseBait later charges this one instead of asking the
// angler again.
void CatchFishInfoPanel::SetCatch(int id, float weight) {
    fishId = id;
    fishWeight = weight;
    angler_ = Angler();
    rod_ = angler_ ? angler_->currentRodHandle : nullptr;
}

void CatchFishInfoPanel::Start() {
    if (!angler_) {
        angler_ = Angler();
        rod_ = angler_ ? angler_->currentRodHandle : nullptr;
    }
    if (BoostXPText) BoostXPText->gameObject->SetActive(false);
    if (BoostCOINSText) BoostCOINSText->gameObject->SetActive(false);
    // Rounded before booking, so rewards, records and contests all work with the same two-decimal
    // weight.
    fishWeight = static_cast<float>(ScriptsHandler::Round(fishWeight, 2));
    transform->SetAsFirstSibling();
    transform->SetSiblingIndex(1);
    // Selling stays locked until the count is done; the release button is not touched.
    if (sellButton) sellButton->interactable = false;
    for (Text* t : {weightText, expValueAddText, expValueReleaseFishAddText, prizeValueText})
        if (t) t->text = " - ";
    Book();
}

// Runs before the player chooses, so records, ranking and contests count a released fish as well.
// The flag is set before the checks, so a catch with an unknown id is not tried again.
void CatchFishInfoPanel::Book() {
    if (booked_) return;
    booked_ = true;
    GameManager* gm = GameManager::Instance();
    if (!gm || fishId < 0 || static_cast<size_t>(fishId) >= gm->gameFish.size()) return;
    const GameFish& species = gm->gameFish[static_cast<size_t>(fishId)];
    PlayerData& pd = gm->_playerData;
    if (fishImage) fishImage->sprite = species.image;
    // The length goes with the name, in the player's unit.
    if (fishnameText)
        fishnameText->text =
            GameManager::GetText(species.name_language_key) + " · " + species.ConvertWeightFishToLengthWithUnit(fishWeight);

    // The boosts are applied to the sums here, once; FixedUpdate asks for them again only to show
    // the labels.
    Rewards r = ComputeRewards(species.speciesExp, species.speciesCoins, species.maxGameWeight, fishWeight,
                               pd.CheckXPBoost(), pd.CheckCoinsBoost());
    expValue = r.exp;
    expMaxValue = r.expMax;
    coinsValue = r.coins;

    if (IOnlineReporter* online = IOnlineReporter::Current()) online->SendRankingFish(fishWeight);
    // Under the default rounding mode halves go to the even number: 2.5 adds 2 points, 3.5 adds 4,
    // and a fish under half a unit adds none.
    pd.playerPoints += static_cast<int>(std::nearbyint(fishWeight));

    pd.checkPersonalrecords(fishId, fishWeight);
    pd.checkDailyrecords(fishId, fishWeight);

    using L = PlayerData::CCurrentLocation;
    switch (pd.CurrentLocationInfo.locationType) {
        case L::Quest:
            if (auto* t = Tracker(world(), "QuestInGame")) t->updateQuestValues(fishId, fishWeight);
            break;
        case L::Tournament:
            if (auto* t = Tracker(world(), "TournamentInScene")) t->SendFishTournament(fishId, fishWeight);
            break;
        case L::PrivateTournament:
            // A catch by the wrong method isn't sent to the private tournament, but its rewards
            // and the records above stand.
            if (MethodCounts(pd.CurrentLocationInfo.methodFishing, pd.GetActiveBaitTypeMethod())) {
                if (auto* t = Tracker(world(), "PrivateTournamentInScene")) t->SendFishTournament(fishId, fishWeight);
            } else {
                gm->ShowQuickNotificationBox(gm->wrongMethodSprite, "Wrong Fishing Method");
            }
            break;
        default: break;
    }
}

void CatchFishInfoPanel::updateProgressExpBar() {
    // The maximum is checked first to avoid dividing by zero when nothing was booked.
    if (expProgressBarImage && expMaxValue > 0) expProgressBarImage->fillAmount = tempExpValue / expMaxValue;
}

// Each step is the target times the step time, so every count lasts about a second whatever its
// size: at 0.02 s a step, 50 EXP grows by 1 each time.
void CatchFishInfoPanel::FixedUpdate() {
    float dt = Time::fixedDeltaTime();
    GameManager* gm = GameManager::Instance();
    bool xp = gm && gm->_playerData.CheckXPBoost();
    bool coins = gm && gm->_playerData.CheckCoinsBoost();
    switch (viewStage) {
        case Weight:
            tempFishWeight = Mathf::MoveTowards(tempFishWeight, fishWeight, fishWeight * dt);
            if (weightText && gm) weightText->text = gm->ConvertWeight(tempFishWeight);
            // MoveTowards stops exactly on its target instead of passing it, so comparing floats
            // for equality does end the stage.
            if (tempFishWeight == fishWeight) viewStage = Exp;
            break;
        case Exp:
            tempExpValue = Mathf::MoveTowards(tempExpValue, static_cast<float>(expValue), expValue * dt);
            if (expValueAddText) expValueAddText->text = IntText(tempExpValue) + " EXP";
            updateProgressExpBar();
            if (tempExpValue == static_cast<float>(expValue)) viewStage = Coins;
            if (xp && BoostXPText) BoostXPText->gameObject->SetActive(true);
            break;
        case Coins:
            tempCoinsValue = Mathf::MoveTowards(tempCoinsValue, static_cast<float>(coinsValue), coinsValue * dt);
            if (prizeValueText) prizeValueText->text = "+ " + IntText(tempCoinsValue);
            if (tempCoinsValue == static_cast<float>(coinsValue)) viewStage = Done;
            if (coins && BoostCOINSText) BoostCOINSText->gameObject->SetActive(true);
            break;
        case Done:
            if (sellButton) sellButton->interactable = true;
            // Twice the experience, the same sum Release pays.
            if (expValueReleaseFishAddText) expValueReleaseFishAddText->text = std::to_string(2 * expValue) + " EXP";
            break;
    }
}

// The closing flag keeps a second click, or a click on the other button, from paying for the same
// fish again.
void CatchFishInfoPanel::Sell() {
    if (viewStage != Done || closing_) return;
    if (GameManager* gm = GameManager::Instance()) gm->_playerData.AddCatchFish(fishId, fishWeight, expValue, coinsValue);
    Close();
}

// Pays double experience and no coins: 22 exp becomes 44. It may come while the numbers are still
// counting, because the sum is taken from expValue, which Book has already set, and not from the
// running display.
void CatchFishInfoPanel::Release() {
    if (closing_) return;
    if (GameManager* gm = GameManager::Instance()) {
        gm->_playerData.AddExp(2 * expValue);
        gm->_playerData.AddFishStats(fishId, fishWeight);
    }
    Close();
}

// The flag goes up first, which shuts out both buttons before the view is reset and the panel
// destroyed.
void CatchFishInfoPanel::Close() {
    closing_ = true;
    if (angler_) angler_->ResetFishView();
    world().Destroy(gameObject);
}

void CatchFishInfoPanel::UseBait() {
    // Disabling and then destroying the panel is one closing: one bait.
    if (baitUsed_) return;
    // Only a float rod pays with bait. Without a rod, or with another method, baitUsed_ stays
    // false and nothing is taken.
    if (!rod_ || rod_->rod_method != Rod::FLOAT) return;
    baitUsed_ = true;
    rod_->SubAmountOfItem(ItemCategory::Baits, 1);
}

// Both ways out lead to UseBait, so the bait is spent even if the panel goes away without a sale
// or a release.
void CatchFishInfoPanel::OnDisable() { UseBait(); }
void CatchFishInfoPanel::OnDestroy() { UseBait(); }

}  // namespace lakeside
