/*
 * Shows a toast for showSeconds of unscaled time, so a slowed or stopped game clock does not hold
 * it up, then removes it once and lowers the shared GameManager flag just before the object goes.
 */
#include "progression/QuickNotification.h"

#include "core/GameManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/ui/Text.h"

namespace lakeside {

void QuickNotification::Setup(const Sprite& icon, const std::string& message) {
    iconImage = icon;
    text = message;
    if (messageText) messageText->text = message;
}

void QuickNotification::Update() {
    elapsed_ += Time::unscaledDeltaTime();
    if (elapsed_ >= showSeconds) destroy();
}

void QuickNotification::destroy() {
    if (done_) return;
    done_ = true;
    if (GameManager* gm = GameManager::Instance()) gm->isShowQuickNotification = false;
    world().Destroy(gameObject);
}

}  // namespace lakeside
