/*
 * Builds a yes-or-no window and runs the stored action at most once. Build wires both buttons and
 * Esc to Answer, and Ask then supplies the question and the action, so it comes after Build.
 */
#include "gameui/ConfirmBox.h"

#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "localisation/LocalizationUIText.h"
#include "platform/engine/World.h"
#include "platform/ui/Text.h"

namespace lakeside {

void ConfirmBox::Ask(const std::string& questionKey, std::function<void()> onYes) {
    onYes_ = std::move(onYes);
    if (!questionText) return;
    // Without a localising component the key itself is shown.
    if (auto* loc = questionText->gameObject->GetComponent<LocalizationUIText>()) loc->SetKey(questionKey);
    else questionText->text = questionKey;
}

void ConfirmBox::Answer(bool yes) {
    // Taken first: the window is gone whatever the action does.
    auto action = std::move(onYes_);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly; a second
    // Answer then finds nothing to run.
    onYes_ = nullptr;
    world().Destroy(gameObject);
    // The action is a local by now, so running it needs nothing from the window.
    if (yes && action) action();
}

GameObject* ConfirmBox::Build(World&, Transform* parent) {
    using K = UiKit;
    GameObject* root = K::Backdrop(parent, "ConfirmBox");
    auto* box = root->AddComponent<ConfirmBox>();
    root->AddComponent<EscapeClose>([box] { box->Answer(false); });
    GameObject* card = K::Panel(&root->transform, "Card", {820, 380});
    UiKit::Animate(card, 0.2f);
    // The key stays empty until Ask sets it.
    box->questionText = K::LocLabel(&card->transform, "Question", "", 32, {0, 50}, {740, 180});
    K::MakeButton(&card->transform, "YesButton", "YES", {-150, 40}, {240, 72}, [box] { box->Answer(true); },
                  UiKit::ButtonStyle::Secondary, UiKit::Anchor::Bottom);
    K::MakeButton(&card->transform, "NoButton", "NO", {150, 40}, {240, 72}, [box] { box->Answer(false); },
                  UiKit::ButtonStyle::Primary, UiKit::Anchor::Bottom);
    return root;
}

}  // namespace lakeside
