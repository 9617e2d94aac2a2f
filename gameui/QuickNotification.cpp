/*
 * Runs one toast from creation to removal. Build lays out the object, Setup fills in icon and
 * text, and Update adds unscaled time, so a paused time scale does not hold the toast up. Pose
 * derives opacity and height from elapsed_ alone. Once showSeconds have passed, destroy lowers the
 * flag on the game manager and removes the object.
 */
#include "gameui/QuickNotification.h"

#include "core/GameManager.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "gameui/UiKit.h"

namespace lakeside {

namespace {
constexpr float kRise = 0.3f;
constexpr float kFade = 0.5f;
constexpr float kTop = 150;  // below the header strip
}  // namespace

void QuickNotification::Setup(const Sprite& icon, const std::string& message) {
    iconImage = icon;
    text = message;
    if (messageText) messageText->text = message;
    if (iconView) {
        iconView->sprite = icon;
        // An empty sprite hides the icon view instead of drawing a blank image.
        iconView->gameObject->SetActive(static_cast<bool>(icon));
    }
    Pose();
}

void QuickNotification::Update() {
    elapsed_ += Time::unscaledDeltaTime();
    Pose();
    if (elapsed_ >= showSeconds) destroy();
}

void QuickNotification::Pose() {
    float in = Mathf::Clamp01(elapsed_ / kRise);
    // With showSeconds at 2.5 this stays 1 until 2.0 s, is 0.5 at 2.25 s and reaches 0 at the end.
    float out = Mathf::Clamp01((showSeconds - elapsed_) / kFade);
    float a = std::min(in, out);
    if (group) group->alpha = a;
    if (auto* rt = GetComponent<RectTransform>()) {
        float eased = 1 - (1 - in) * (1 - in);
        // Settles at -205, which is kTop plus half of the 110 height, the same spot Box computes
        // in Build. It starts 60 higher, at -145.
        rt->anchoredPosition = {0, -kTop - 55 + (1 - eased) * 60};
    }
}

void QuickNotification::destroy() {
    // A repeated call must not clear the flag a second time.
    if (done_) return;
    done_ = true;
    if (GameManager* gm = GameManager::Instance()) gm->isShowQuickNotification = false;
    world().Destroy(gameObject);
}

GameObject* QuickNotification::Build(World&, Transform* parent) {
    using K = UiKit;
    GameObject* root = K::Box(parent, "QuickNotification", {0, kTop}, {820, 110}, UiKit::Anchor::Top);
    auto* bg = root->AddComponent<Image>();
    bg->sprite = Sprite("ui/panel");
    bg->color = UiKit::Palette::Card;
    bg->raycastTarget = false;  // a toast never steals a click
    auto* q = root->AddComponent<QuickNotification>();
    q->group = root->AddComponent<CanvasGroup>();
    q->group->blocksRaycasts = false;
    K::Rect(&root->transform, "Accent", {0, 0}, {10, 110}, UiKit::Palette::Accent, Sprite(), UiKit::Anchor::Left);
    K::Rect(&root->transform, "IconBack", {26, 0}, {84, 84}, UiKit::Palette::CardLight, Sprite("ui/circle"),
            UiKit::Anchor::Left);
    // Shares its centre with IconBack: 32 + 36 and 26 + 42 are both 68.
    q->iconView = K::Icon(&root->transform, "Icon", {}, {32, 0}, {72, 72}, UiKit::Anchor::Left);
    q->messageText = K::Label(&root->transform, "Text", "", 30, {130, 0}, {660, 100}, TextAnchor::MiddleLeft,
                              UiKit::Palette::TextMain, UiKit::Anchor::Left);
    // At time zero the alpha is 0, so the toast is invisible until its first Update.
    q->Pose();
    return root;
}

}  // namespace lakeside
