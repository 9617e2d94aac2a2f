#include "equipment/BuyButton.h"

#include <string>

#include "core/GameManager.h"
#include "platform/ui/CanvasGroup.h"
#include "gameui/FloatingValue.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlack{0, 0, 0, 1};
}  // namespace

void BuyButton::Start() {
    if (value == 0) {
        gameObject->SetActive(false);
        return;
    }
    if (valueText) valueText->text = std::to_string(value);
}

void BuyButton::SetValue(int price) {
    value = price;
    if (floatingValue) floatingValue->SetValue(value, false);
    else if (valueText) valueText->text = std::to_string(value);
}

void BuyButton::FixedUpdate() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& pd = gm->_playerData;
    auto* group = GetComponent<CanvasGroup>();
    if (type == Type::Gold) {
        if (valueText) valueText->color = pd.playerGoldCoins >= value ? kWhite : kRed;
        return;
    }
    if (isLocked) {
        if (lockedIcon) lockedIcon->SetActive(true);
        if (valueText) valueText->color = kBlack;
        if (textOutline) textOutline->SetActive(false);
        if (bgImage) bgImage->color = Color(0.5f, 0.5f, 0.5f, 0.5f);
        if (group) group->alpha = 0.5f;
    } else {
        if (valueText) valueText->color = pd.playerSilverCoins >= value ? kWhite : kRed;
        if (textOutline) textOutline->SetActive(true);
        if (lockedIcon) lockedIcon->SetActive(false);
        if (bgImage) bgImage->color = Color(1, 1, 1, 1);
        if (group) group->alpha = 1;
    }
}

}  // namespace lakeside
