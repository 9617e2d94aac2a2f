/*
 * Runs the wait before a private match: it hides the creation panel, presents the opponent, counts
 * down and hands the match values to PrivateTournamentManager. SetMatch supplies the values that
 * EnterMatch later passes on, so it has to be called before the countdown runs out. isOponentReady
 * divides the two phases: while it is false the player can cancel, and once SetOponent sets it the
 * countdown runs and cancelling is refused.
 */
#include "online/WaitingTournamentWindow.h"

#include <cmath>

#include "core/GameManager.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "online/CreateTournament.h"
#include "online/PrivateTournamentManager.h"
#include "online/ServerManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace lakeside {

void WaitingTournamentWindow::Start() {
    counter = 5;
    if (counterText) counterText->gameObject->SetActive(false);
    // The panel is remembered before it is hidden, so that CancelTournanent and OnDestroy can show
    // it again without another search.
    if (auto* c = world().FindObjectOfType<CreateTournament>()) {
        createContent = c->gameObject;
        c->gameObject->SetActive(false);
    }
}

void WaitingTournamentWindow::OnDestroy() {
    // The creation panel comes back with the menu it belongs to.
    if (createContent) createContent->SetActive(true);
}

// Copies the manager's current values, so a later change of them there does not alter the match
// this window is going to enter.
void WaitingTournamentWindow::SetMatch(int id, const PrivateTournamentManager& m) {
    tournamentID = id;
    mapId = m.currentMapId;
    taskID = m.currentTaskID;
    entryFee = m.currentEntryFee;
    timeDuration = m.currentTimeDuration;
    timeStart = m.currentTimeStart;
    dayTypeID = m.currentDayTypeID;
    weatherID = m.currentWeatherID;
    methodFishing = m.currentMethodFishing;
}

void WaitingTournamentWindow::SetOponent(const std::string& playerName, int playerLevel, bool rival) {
    // The first opponent stays. A repeated call would otherwise replace the name and ring the bell
    // again during the countdown.
    if (isOponentReady) return;
    if (currentOponentText) {
        currentOponentText->text = "<color=#5BD16B><b>VS</b></color>  " + playerName +
                                   (rival ? " (" + GameManager::GetText("RIVAL") + ")" : std::string()) +
                                   "   <color=#FFFFFF>" + GameManager::GetText("LEVEL") + " " +
                                   std::to_string(playerLevel) + "</color>";
        currentOponentText->gameObject->SetActive(true);
    }
    if (waitingOponentText) waitingOponentText->gameObject->SetActive(false);
    if (counterText) counterText->gameObject->SetActive(true);
    if (cancelButton) cancelButton->gameObject->SetActive(false);
    isOponentReady = true;
    if (auto* sound = GetComponent<AudioSource>()) sound->Play();
}

void WaitingTournamentWindow::FixedUpdate() {
    // The test on counter makes the match start once: after it reaches 0, later steps stop here.
    if (!isOponentReady || counter <= 0) return;
    // Takes 0.02 off per step, so 5 needs about 250 steps, which is five seconds at a fixed step
    // of 0.02 s. The lower bound of 0 keeps a rounding remainder from making it negative.
    counter = std::max(0.f, counter - 0.02f);
    if (counter > 0) {
        // Rounds to the nearest whole number: 4.6 shows 5, 4.4 shows 4, and the last half second
        // shows 0.
        if (counterText) counterText->text = GameManager::GetText("COUNTDOWN_TO_START", std::to_string(int(std::nearbyint(counter))));
        return;
    }
    // The last step swaps the number for the loading text before the match is entered.
    if (counterText) {
        counterText->text = GameManager::GetText("LOADING");
        counterText->color = Color(1, 1, 1, 1);
    }
    EnterMatch();
}

// Carries the stored values into the record the manager expects, where several go by other names:
// entryFee becomes priceNormal, taskID becomes taskType and dayTypeID becomes dayStageType.
void WaitingTournamentWindow::EnterMatch() {
    GamePrivateTournament t;
    t.tournamentPrivateID = tournamentID;
    t.mapID = mapId;
    t.taskType = taskID;
    t.priceNormal = entryFee;
    t.duration = timeDuration;
    t.timeStart = timeStart;
    t.method = methodFishing;
    t.dayStageType = dayTypeID;
    t.weatherType = weatherID;
    PrivateTournamentManager::EnterMatch(world(), t);
}

void WaitingTournamentWindow::CancelTournanent() {
    // The button and Esc both lead here, so canceling keeps a second press from sending the
    // request twice. With an opponent seated the match goes ahead and the call does nothing.
    if (isOponentReady || canceling) return;
    canceling = true;
    if (ServerManager* sm = ServerManager::Instance()) sm->CancelMyPrivateTournaments(tournamentID);
    if (cancelButton) cancelButton->gameObject->SetActive(false);
    if (waitingOponentText) waitingOponentText->text = GameManager::GetText("CANCELING");
    // The creation panel returns at once, while this window stays up with its canceling text;
    // nothing here destroys it.
    if (createContent) createContent->SetActive(true);
}

WaitingTournamentWindow* WaitingTournamentWindow::Build(Transform* canvas) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    GameObject* root = K::Backdrop(canvas, "WaitingTournamentWindow");
    // The button and Esc callbacks hold this bare pointer. Both sit on the window's own root or
    // below it, so they belong to the same object tree as the component.
    auto* w = root->AddComponent<WaitingTournamentWindow>();
    root->AddComponent<AudioSource>()->clip = "bell";
    // Esc while waiting is the cancel; once the match is on there is nothing to close.
    root->AddComponent<EscapeClose>([w] { w->CancelTournanent(); });
    GameObject* card = K::Panel(&root->transform, "Card", {980, 460}, "PRIVATE_TOURNAMENTS");
    UiKit::Animate(card, 0.3f);
    Transform* c = &card->transform;
    w->waitingOponentText = K::LocLabel(c, "Waiting", "WAITING_FOR_OPPONENT", 36, {0, -10}, {900, 70},
                                        TextAnchor::MiddleCenter, false, P::TextMain);
    w->currentOponentText = K::Label(c, "Oponent", "", 40, {0, 30}, {900, 70}, TextAnchor::MiddleCenter, P::TextMain);
    // The opponent and counter labels start hidden; SetOponent shows them when it hides the
    // waiting text.
    w->currentOponentText->gameObject->SetActive(false);
    w->counterText = K::Label(c, "Counter", "", 34, {0, -60}, {900, 60}, TextAnchor::MiddleCenter, P::Accent);
    w->counterText->gameObject->SetActive(false);
    w->cancelButton = K::MakeButton(c, "CancelButton", "CANCEL", {0, 36}, {360, 84}, [w] { w->CancelTournanent(); },
                                    UiKit::ButtonStyle::Danger, A::Bottom);
    return w;
}

}  // namespace lakeside
