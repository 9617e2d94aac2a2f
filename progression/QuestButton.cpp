/*
 * Shows one quest task as a numbered button and handles its selection. Build creates the frame and
 * the button and wires the press, checkButtonByLicence works out state, colour and caption, and
 * SelectButton moves the selection and asks QuestsUI for the details.
 */
#include "progression/QuestButton.h"

#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/QuestsUI.h"

namespace lakeside {

void QuestButton::Start() {
    if (StrokeImage) StrokeImage->gameObject->SetActive(isSelected);
    checkButtonByLicence();
}

void QuestButton::checkButtonByLicence() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Done is tested before the licence, so a finished task keeps its tick even on a map without
    // one. The state indexes buttonsSpriteState, so the colours must stay in the order of the
    // enum.
    if (questsUI && questsUI->checkIsQuestTaskReached(licenceMapID, indexTask)) state_ = Done;
    else state_ = gm->_playerData.checkPlayerLicense(licenceMapID) ? Open : Locked;
    if (mainImageButton) mainImageButton->color = buttonsSpriteState[state_];
    if (label) {
        label->text = state_ == Done ? "\u2713" : std::to_string(indexTask + 1);
        label->color = state_ == Locked ? UiKit::Palette::TextDim : UiKit::Palette::TextDark;
    }
    if (StrokeImage) StrokeImage->gameObject->SetActive(isSelected);
}

// A locked task can be selected too. The whole list is cleared first and this button marked
// afterwards, because it may be in that list itself.
void QuestButton::SelectButton() {
    if (questsUI) {
        for (QuestButton* b : questsUI->buttons()) {
            b->isSelected = false;
            b->checkButtonByLicence();
        }
    }
    isSelected = true;
    checkButtonByLicence();
    if (questsUI) questsUI->ShowTaskDetails(licenceMapID, indexTask);
}

QuestButton* QuestButton::Build(Transform* parent, QuestsUI* ui, int mapId, int taskIndex, Vector2 pos) {
    using K = UiKit;
    GameObject* slot = K::Box(parent, "Task" + std::to_string(taskIndex), pos, {90, 70}, UiKit::Anchor::Left);
    // The selection frame sits behind the button, just larger than it.
    Image* frame = K::Rect(&slot->transform, "Stroke", {0, 0}, {90, 70}, UiKit::Palette::TextMain, Sprite("ui/panel"));
    frame->raycastTarget = false;
    // At 78 by 58 inside a 90 by 70 frame, 6 of the frame shows on each side.
    Button* button = K::MakeButton(&slot->transform, "Button", "", {0, 0}, {78, 58}, [] {}, UiKit::ButtonStyle::Flat,
                                   UiKit::Anchor::Center, std::to_string(taskIndex + 1));
    GameObject* g = button->gameObject;
    auto* qb = g->AddComponent<QuestButton>();
    // The button was made with an empty handler because the component to call did not exist yet;
    // the real one replaces it here.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([qb] { qb->SelectButton(); });
    qb->licenceMapID = mapId;
    qb->indexTask = taskIndex;
    qb->questsUI = ui;
    qb->mainImageButton = g->GetComponent<Image>();
    if (Transform* l = g->transform.Find("Label")) {
        qb->label = l->gameObject->GetComponent<Text>();
        if (qb->label) qb->label->fontStyle = Text::FontStyle::Bold;
    }
    qb->StrokeImage = frame;
    frame->gameObject->SetActive(false);
    return qb;
}

}  // namespace lakeside
