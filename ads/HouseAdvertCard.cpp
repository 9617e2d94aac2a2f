/*
 * Counts a rewarded card's seconds in Update, pays through onReward once and reports the closing
 * through onClosed.
 */
#include "ads/HouseAdvertCard.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

void HouseAdvertCard::Update() {
    if (rewardSeconds <= 0 || rewarded_) return;
    elapsed_ += Time::deltaTime();
    if (elapsed_ >= rewardSeconds) {
        // Set before the callback so the reward cannot be paid twice, and so ShowCountdown below
        // already picks the earned text.
        rewarded_ = true;
        if (onReward) onReward();
    }
    ShowCountdown();
}

void HouseAdvertCard::ShowCountdown() {
    if (countdownBar) countdownBar->fillAmount = rewardSeconds > 0 ? std::min(1.f, elapsed_ / rewardSeconds) : 1.f;
    if (!countdownText) return;
    if (rewarded_) {
        countdownText->text = GameManager::GetText("AD_REWARD_EARNED");
        return;
    }
    std::string text = GameManager::GetText("AD_REWARD_IN");
    // Rounded up, so 0 is not shown while time remains: 15 s less 3.2 s reads 12.
    const int left = static_cast<int>(std::ceil(std::max(0.f, rewardSeconds - elapsed_)));
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(left));
    countdownText->text = text;
}

void HouseAdvertCard::Close() {
    if (closed_) return;
    closed_ = true;
    // Copied first, because the callback runs after this object has been handed to Destroy.
    auto closed = onClosed;
    world().Destroy(gameObject);
    if (closed) closed();
}

}  // namespace lakeside
