/*
 * Asks the server for the current tournament, builds one details card for it and then polls its
 * status once a second. Requests go out through ServerManager, and the answers come back through
 * CurrentTournament, TournamentStatus and Joined, which store them in the fields the other methods
 * read. lastTournamentID remembers which tournament already has a card, and loadTournament holds
 * back repeated requests. The flag reset and the status poll are both timers of this component, so
 * one CancelInvoke stops the two together.
 */
#include "online/TournamentUI.h"

#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "online/OnlineTemplates.h"
#include "online/ServerManager.h"
#include "online/TournamentDetails.h"
#include "platform/engine/World.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
int GameClock() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->_playerData.currentTimeUnix : 0;
}
}  // namespace

void TournamentUI::OnEnable() {
    if (ServerManager* sm = ServerManager::Instance()) sm->GetCurrentUnixTime();
    // Each opening shows the tournament afresh.
    lastTournamentID = 0;
    DestroyDetails();
    if (stateText) {
        // The login state picks the wording only; the request below goes out either way.
        bool online = ServerManager::Instance() && ServerManager::Instance()->isLogged;
        stateText->text = GameManager::GetText(online ? "LOADING" : "NO_CONNECTION");
        // ShowCurrentTournament hides this label when it builds a card, so a reopened panel has to
        // bring it back.
        stateText->gameObject->SetActive(true);
    }
    GetTournament();
}

// Stopping the timers can leave loadTournament true. The next OnEnable calls GetTournament, which
// schedules the reset again.
void TournamentUI::OnDisable() { CancelInvoke(); }

// Raises loadTournament for one second, so that FixedUpdate does not send a request on every
// physics step while the answer is on its way. CancelInvoke has to come before Invoke, or it would
// drop the new reset as well; it also ends the status poll of the card shown so far.
void TournamentUI::GetTournament() {
    if (ServerManager* sm = ServerManager::Instance()) sm->GetCurrentTournament();
    loadTournament = true;
    CancelInvoke();
    Invoke(1.f, [this] { setFlagLoad(); });
}

// With a start of 1000 and a duration of 600, a clock of 1600 leaves 0 and nothing happens; at
// 1601 the result is -1 and the next tournament is requested. Until a first answer arrives both
// times are 0, so with a running clock the request repeats about once a second.
void TournamentUI::FixedUpdate() {
    timeEnd = timeStart + timeDuration;
    timeLeft = timeEnd - GameClock();
    if (timeLeft < 0 && !loadTournament) GetTournament();
}

TournamentDetails* TournamentUI::details() const {
    return currentTournamentDetails ? currentTournamentDetails->GetComponent<TournamentDetails>() : nullptr;
}

void TournamentUI::DestroyDetails() {
    if (currentTournamentDetails) world().Destroy(currentTournamentDetails.get());
    currentTournamentDetails = nullptr;
}

void TournamentUI::CurrentTournament(const protocol::TournamentData& d) {
    tournamentId = d.ID;
    timeStart = d.TIME_START;
    timeDuration = d.DURATION;
    numOfParticipants = d.NUM_OF_PARTICIPANTS;
    maxParticipants = d.MAX_PARTICIPANTS;
    mapId = d.MAP_ID;
    entryFee = d.ENTRY_FEE;
    tournamentType = d.TYPE;
    tournamentStatus = d.STATUS;
    weatherID = d.WEATHER_ID;
    dayTypeID = d.DAY_TYPE;
    isJoined = d.JOINED == "YES";
    // Worked out here as well as in FixedUpdate, because the card is built in this same call and
    // should not start from an old value.
    timeLeft = timeStart + timeDuration - GameClock();
    ShowCurrentTournament();
}

void TournamentUI::ShowCurrentTournament() {
    // A repeated answer for the tournament on show keeps its card and its running poll.
    if (lastTournamentID == tournamentId) return;
    GameManager* gm = GameManager::Instance();
    // A map the game does not know cannot be shown or entered.
    if (!gm || mapId < 0 || size_t(mapId) >= gm->locationsData.size()) {
        if (stateText) stateText->text = GameManager::GetText("NO_TOURNAMENT_NOW");
        return;
    }
    if (timeLeft < 0) timeLeft = 0;
    DestroyDetails();
    // 12 participants at a fee of 50 give 600. RefreshData repeats this whenever the count
    // changes.
    prizepool = numOfParticipants * entryFee;
    TournamentDetails* card = TournamentDetails::Build(detailsParent ? &detailsParent->transform : transform, this);
    currentTournamentDetails = card->gameObject;
    if (stateText) stateText->gameObject->SetActive(false);
    // Set once the card exists, so an answer turned away above is tried again when the next one
    // comes.
    lastTournamentID = tournamentId;
    InvokeRepeating(1.f, 1.f, [this] { GetTournamentDataStatus(); });
}

void TournamentUI::GetTournamentDataStatus() {
    if (!gameObject->activeInHierarchy()) {
        CancelInvoke();
        return;
    }
    if (ServerManager* sm = ServerManager::Instance()) sm->GetCurrentTournamentData(tournamentId);
}

// Takes over just the values that move while a tournament is open; map, fee and times stay as
// CurrentTournament stored them.
void TournamentUI::TournamentStatus(const protocol::CurrentTournamentData& d) {
    numOfParticipants = d.NUM_OF_PARTICIPANTS;
    tournamentStatus = d.STATUS;
    isJoined = d.JOINED == "YES";
    RefreshData();
}

void TournamentUI::RefreshData() {
    prizepool = numOfParticipants * entryFee;
    if (tournamentStatus == "CLOSE_BY_USERS" && !isJoined)
        if (TournamentDetails* card = details()) card->ShowNotice("TOURNAMENT_FULL");
}

// A seat counts as joined when the server granted it and the fee was paid. isJoined is stored
// before the card is looked up, so it is right even with no card to show a notice.
void TournamentUI::Joined(const protocol::TournamentJoinedData& d, bool paid) {
    isJoined = d.JOINED == "YES" && paid;
    TournamentDetails* card = details();
    if (!card) return;
    // The unpaid case goes first because isJoined is already false there, and the general refusal
    // further down would hide the real reason. A refusal with some other REASON, such as
    // BAD_COINS, falls through to that general notice; success clears the text.
    if (d.JOINED == "YES" && !paid) card->ShowNotice("TOURNAMENT_FEE_NOT_PAID");
    else if (d.REASON == "FULL") card->ShowNotice("TOURNAMENT_FULL");
    else if (d.REASON == "CLOSED") card->ShowNotice("TOURNAMENT_JOIN_CLOSED");
    else if (d.REASON == "ALREADY_JOINED") card->ShowNotice("TOURNAMENT_ALREADY_JOINED");
    else if (d.REASON == "ENDED") card->ShowNotice("TOURNAMENT_ENDED");
    else if (!isJoined) card->ShowNotice("TOURNAMENT_NOT_JOINED");
    else card->ShowNotice("");
}

GameObject* TournamentUI::Build(World&, Transform* parent) {
    using K = UiKit;
    GameObject* card = K::Panel(parent, "TournamentsPanel", {1560, 820}, "TOURNAMENTS", {0, -50});
    // The label and the card container are assigned after the component is created, which is why
    // the methods above test both for null.
    auto* ui = card->AddComponent<TournamentUI>();
    ui->stateText = K::LocLabel(&card->transform, "State", "LOADING", 34, {0, 0}, {1200, 80}, TextAnchor::MiddleCenter,
                                false, UiKit::Palette::TextDim);
    ui->detailsParent = K::Box(&card->transform, "Details", {0, -20}, {1500, 700});
    AddBackButton(&card->transform);
    return card;
}

}  // namespace lakeside
