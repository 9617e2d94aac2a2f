/*
 * Builds a coin price button and keeps its look in step with the player's purse. Make assembles
 * the parts and hands them to the component; SetValue changes the price and shows or hides the
 * button. FixedUpdate repaints it from the current coins and the lock, so callers set a price or
 * isLocked and need not colour anything themselves. The component only displays: what a press does
 * is up to the onClick given to Make.
 */
#include "equipment/BuyButton.h"

#include <string>

#include "core/GameManager.h"
#include "platform/ui/CanvasGroup.h"
#include "gameui/FloatingValue.h"
#include "gameui/UiKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlack{0, 0, 0, 1};
}  // namespace

BuyButton* BuyButton::Make(Transform* parent, const std::string& name, Type type, Vector2 pos,
                           std::function<void()> onClick) {
    const bool gold = type == Type::Gold;
    Button* b = UiKit::MakeButton(parent, name, "", pos, {300, 84}, std::move(onClick),
                                  gold ? UiKit::ButtonStyle::Primary : UiKit::ButtonStyle::Secondary,
                                  UiKit::Anchor::Center, " ");
    GameObject* g = b->gameObject;
    g->AddComponent<CanvasGroup>();
    UiKit::Icon(&g->transform, "Coin", Sprite(gold ? "icon/coins_gold" : "icon/coins_silver"), {-95, 0}, {54, 54});
    Text* valueLabel = UiKit::Label(&g->transform, "Value", "0", 34, {30, 0}, {180, 70}, TextAnchor::MiddleCenter);
    valueLabel->fontStyle = Text::FontStyle::Bold;
    GameObject* outline = UiKit::Box(&g->transform, "Outline", {0, 0}, {296, 80});
    GameObject* lock = UiKit::Icon(&g->transform, "Lock", Sprite("icon/lock"), {110, 0}, {44, 44})->gameObject;
    lock->SetActive(false);
    auto* bb = g->AddComponent<BuyButton>();
    bb->type = type;
    bb->valueText = valueLabel;
    bb->textOutline = outline;
    bb->lockedIcon = lock;
    bb->bgImage = g->GetComponent<Image>();
    // Taken after MakeButton has styled the background, so unlocking restores the right colour for
    // silver or gold.
    bb->baseColor = bb->bgImage->color;
    auto* fv = valueLabel->gameObject->AddComponent<FloatingValue>();
    fv->valueText = valueLabel;
    bb->floatingValue = fv;
    return bb;
}

void BuyButton::Start() {
    // A button still without a price hides itself; one already priced through SetValue stays
    // visible.
    if (value == 0) {
        gameObject->SetActive(false);
        return;
    }
    if (valueText) valueText->text = std::to_string(value);
}

void BuyButton::SetValue(int price) {
    value = price;
    // Not sold for this coin: no button. A later priced entry brings it back.
    if (gameObject->activeSelf() != (value > 0)) gameObject->SetActive(value > 0);
    if (floatingValue) floatingValue->SetValue(value, false);
    else if (valueText) valueText->text = std::to_string(value);
}

void BuyButton::FixedUpdate() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& pd = gm->_playerData;
    auto* group = GetComponent<CanvasGroup>();
    // Gold buttons leave here, so isLocked has no effect on them. A purse equal to the price is
    // enough: for a price of 500, 500 coins give white and 499 give red.
    if (type == Type::Gold) {
        if (valueText) valueText->color = pd.playerGoldCoins >= value ? kWhite : kRed;
        return;
    }
    if (isLocked) {
        if (lockedIcon) lockedIcon->SetActive(true);
        if (valueText) valueText->color = kBlack;
        if (textOutline) textOutline->SetActive(false);
        // Computed from baseColor and not from the current colour, otherwise every tick would
        // halve it again: 0.8, 0.4, 0.2.
        if (bgImage) bgImage->color = Color(baseColor.r * 0.5f, baseColor.g * 0.5f, baseColor.b * 0.5f, 0.5f);
        if (group) group->alpha = 0.5f;
    } else {
        if (valueText) valueText->color = pd.playerSilverCoins >= value ? kWhite : kRed;
        if (textOutline) textOutline->SetActive(true);
        if (lockedIcon) lockedIcon->SetActive(false);
        if (bgImage) bgImage->color = baseColor;
        if (group) group->alpha = 1;
    }
}

}  // namespace lakeside
