/*
 * Shows the player's level and its points on a card, and uses the animator's clock to fade and
 * scale it. Build puts the animator, the canvas group and the ways to close on one root object.
 * Start fills in the texts, LateUpdate draws each frame from the animation's progress, and the end
 * event, a click or escape leads to destroyLevelUp.
 */
#include "progression/LevelUp.h"

#include <string>

#include "core/GameManager.h"
#include "core/ILocationSession.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"

namespace lakeside {

// Built on the first call and shared by every panel after it. The event name must match the one
// OnAnimationEvent compares with, or the panel would not leave by itself.
std::shared_ptr<const AnimatorController> LevelUp::Controller() {
    static std::shared_ptr<const AnimatorController> c = [] {
        auto a = std::make_shared<AnimatorController>();
        a->name = "LevelUp";
        a->AddLayer().AddState("Show", kShowSeconds).AddEvent("destroyLevelUp", 1.f);
        return a;
    }();
    return c;
}

void LevelUp::Start() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    int level = gm->_playerData.playerLevel;
    if (levelText) levelText->text = std::to_string(level);
    // The level indexes the table directly. A negative level or one past its end gives 0 points
    // instead of reading outside it.
    int points = level >= 0 && static_cast<size_t>(level) < gm->LevelsRankingPoints.size()
                     ? gm->LevelsRankingPoints[static_cast<size_t>(level)]
                     : 0;
    if (pointsText) pointsText->text = "+" + std::to_string(points) + " " + GameManager::GetText("POINTS");
}

void LevelUp::LateUpdate() {
    auto* animator = GetComponent<Animator>();
    if (!animator) return;
    float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // The fade-in takes the first 8% of the animation, 0.28 of its 3.5 seconds, and the fade-out
    // the last 15%, about half a second. Between them both factors are 1 and the card holds still.
    float in = Mathf::Clamp01(t / 0.08f);
    float out = Mathf::Clamp01((1 - t) / 0.15f);
    if (auto* g = GetComponent<CanvasGroup>()) g->alpha = std::min(in, out);
    if (GameObject* card = transform->Find("Card") ? transform->Find("Card")->gameObject : nullptr) {
        // The card grows from 0.6 to full size, fast at first and slowing towards the end. At t =
        // 0.04, in is 0.5, so the scale is 0.6 + 0.4 * 0.75 = 0.9 while alpha is 0.5.
        float s = 0.6f + 0.4f * (1 - (1 - in) * (1 - in)) + 0.04f * Mathf::Clamp01((t - 0.08f) * 4) * (1 - in);
        card->transform.localScale = Vector3(s, s, 1);
    }
}

void LevelUp::OnAnimationEvent(const std::string& eventName) {
    if (eventName == "destroyLevelUp") destroyLevelUp();
}

void LevelUp::destroyLevelUp() {
    // A click or escape can come close to the animation's end event. The flag lets only the first
    // of them release the lock and destroy the panel.
    if (done_) return;
    done_ = true;
    // Only a location has a lock to give back. In the menu there is no session, and the panel is
    // just destroyed.
    if (ILocationSession* location = ILocationSession::Current()) location->ReleaseOtherWindowsLock();
    world().Destroy(gameObject);
}

GameObject* LevelUp::Build(World&, Transform* parent) {
    using K = UiKit;
    using P = UiKit::Palette;
    GameObject* root = K::Backdrop(parent, "LevelUpPanel");
    auto* lu = root->AddComponent<LevelUp>();
    // Sitting on the root, the group fades the backdrop along with the card.
    root->AddComponent<CanvasGroup>();
    root->AddComponent<Animator>()->SetController(Controller());
    root->AddComponent<EscapeClose>([lu] { lu->destroyLevelUp(); });
    // A click anywhere takes the celebration away early.
    root->AddComponent<Button>()->onClick.AddListener([lu] { lu->destroyLevelUp(); });
    // LateUpdate finds this child by the name "Card", so renaming it would stop the scaling.
    GameObject* card = K::Panel(&root->transform, "Card", {720, 520});
    Transform* c = &card->transform;
    K::LocLabel(c, "Title", "LEVEL_UP", 56, {0, 40}, {680, 80}, TextAnchor::MiddleCenter, true, P::Accent,
                UiKit::Anchor::Top)
        ->fontStyle = Text::FontStyle::Bold;
    K::Rect(c, "Badge", {0, 0}, {220, 220}, P::Accent, Sprite("ui/circle"));
    lu->levelText = K::Label(c, "Level", "", 110, {0, 0}, {220, 220}, TextAnchor::MiddleCenter, P::TextDark);
    lu->levelText->fontStyle = Text::FontStyle::Bold;
    lu->pointsText = K::Label(c, "Points", "", 34, {0, 50}, {680, 60}, TextAnchor::MiddleCenter, P::TextMain,
                              UiKit::Anchor::Bottom);
    return root;
}

}  // namespace lakeside
