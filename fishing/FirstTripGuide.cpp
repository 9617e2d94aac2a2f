/*
 * Shows the first-trip hints by reading the angler's state each frame and handing it to the rules
 * in FirstTripRules. The count of finished steps is loaded in Start and saved whenever it changes.
 * The shown step is remembered too, so that text and box are touched just when it changes.
 */
#include "fishing/FirstTripGuide.h"

#include "core/GameManager.h"
#include "fishing/CastPanel.h"
#include "fishing/MainPlayer.h"
#include "fishing/Rod.h"
#include "fishing/ScriptsHandler.h"
#include "localisation/LanguageManager.h"
#include "platform/engine/GameObject.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {

// The on-screen button a hint names, spelt as the button shows it.
std::string HintText(FirstTripStep step) {
    std::string text = GameManager::GetText(FirstTripHintKey(step));
    const char* button = step == FirstTripStep::Cast     ? "CAST"
                         : step == FirstTripStep::Strike ? "STRIKE"
                         : step == FirstTripStep::Reel   ? "REEL_IN"
                                                         : nullptr;
    // Only the cast, strike and reel hints name a button; other hints, or a text without the mark,
    // come back unchanged.
    size_t at = text.find("{0}");
    if (!button || at == std::string::npos) return text;
    LanguageManager* lm = LanguageManager::Instance();
    // Turkish needs its own upper case, as its dotted i becomes a dotted capital.
    bool turkish = lm && lm->currentLanguageID == LanguageManager::kTurkish;
    return text.replace(at, 3, LanguageManager::ToUpper(GameManager::GetText(button), turkish));
}

}  // namespace

void FirstTripGuide::Start() {
    player_ = GetComponent<MainPlayer>();
    stepsDone_ = PlayerPrefs::GetInt(kStepsDoneKey, 0);
    if (box) box->SetActive(false);
}

void FirstTripGuide::OnDisable() {
    if (box) box->SetActive(false);
    // Forgetting the shown step makes Update fill and show the box again after the guide is
    // switched back on.
    shown_ = FirstTripStep::Done;
}

FirstTripState FirstTripGuide::Read(MainPlayer& p) const {
    FirstTripState s;
    ScriptsHandler* hub = ScriptsHandler::Instance();
    Rod* rod = p.currentRodHandle;
    s.inLocation = hub && !hub->isBoatControlPlayer;
    CastPanel* panel = hub ? hub->castPanel : nullptr;
    s.castReady = p.playerMode == MainPlayer::READY_FISHING && panel && panel->castButton &&
                  panel->castButton->activeInHierarchy();
    s.rigOut = p.playerMode == MainPlayer::THROW || p.playerMode == MainPlayer::FISHING;
    // A bite counts until the rod holds a fish; from then on fishOn takes over.
    s.biting = rod && rod->isTake && !rod->fish;
    // GETFISH is left out here and counts as landed below, so the reel hint ends once the fish is
    // in.
    s.fishOn = rod && rod->fish && rod->rod_state != Rod::GETFISH;
    s.landed = p.playerMode == MainPlayer::SHOW_FISH_HAND || p.playerMode == MainPlayer::SHOW_FISH_PLAYER ||
               (rod && rod->rod_state == Rod::GETFISH);
    return s;
}

void FirstTripGuide::Update() {
    // With all steps done the box is hidden once, and later frames stop here.
    if (stepsDone_ >= static_cast<int>(FirstTripStep::Done)) {
        if (shown_ != FirstTripStep::Done && box) box->SetActive(false);
        shown_ = FirstTripStep::Done;
        return;
    }
    if (!player_) player_ = GetComponent<MainPlayer>();
    if (!player_) return;
    FirstTripHint hint = NextFirstTripHint(stepsDone_, Read(*player_));
    // Saving on change alone avoids a write to the preferences every frame.
    if (hint.stepsDone != stepsDone_) {
        stepsDone_ = hint.stepsDone;
        PlayerPrefs::SetInt(kStepsDoneKey, stepsDone_);
    }
    if (hint.show == shown_) return;
    shown_ = hint.show;
    if (text && shown_ != FirstTripStep::Done) text->text = HintText(shown_);
    if (box) box->SetActive(shown_ != FirstTripStep::Done);
}

}  // namespace lakeside
