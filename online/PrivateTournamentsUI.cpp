/*
 * Shows the private tournaments as rows to join, beside a second tab for creating one. While the
 * panel is enabled it asks the server for the list every 5 s; PutTournaments then brings the rows
 * into line with the list held by PrivateTournamentManager. A player who has a match of their own
 * sees it with an enter button, and the others cannot be joined; a player without one is offered
 * the open matches that suit their level. Rows are matched to tournaments by ID, so a repeated
 * answer reuses them.
 */
#include "online/PrivateTournamentsUI.h"

#include <algorithm>

#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "online/CreateTournament.h"
#include "online/OnlineTemplates.h"
#include "online/PrivateTournamentDetails.h"
#include "online/PrivateTournamentManager.h"
#include "online/PrivateTournamentRules.h"
#include "online/ServerManager.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
// Returns a reference, so the static empty string is there to refer to when no GameManager exists.
const std::string& MyId() {
    static const std::string none;
    GameManager* gm = GameManager::Instance();
    return gm ? gm->_playerData.playerID : none;
}

// Collects the rows into a vector of its own, so callers can destroy rows while looping over it.
// Rows already marked for destruction are left out, otherwise a row just cleared would still be
// counted or reused.
std::vector<PrivateTournamentDetails*> Rows(GameObject* content) {
    std::vector<PrivateTournamentDetails*> rows;
    if (!content) return rows;
    for (Transform* child : content->transform.children())
        if (auto* d = child->gameObject->GetComponent<PrivateTournamentDetails>())
            if (!child->gameObject->isPendingDestroy()) rows.push_back(d);
    return rows;
}
}  // namespace

// Clears what the last opening left and puts up the loading or no-connection text, then sends the
// first request at once, since the repeating one first fires after 5 s.
void PrivateTournamentsUI::OnEnable() {
    ClearRows();
    if (noticeText) noticeText->gameObject->SetActive(false);
    if (emptyText) {
        bool online = ServerManager::Instance() && ServerManager::Instance()->isLogged;
        emptyText->text = GameManager::GetText(online ? "LOADING" : "NO_CONNECTION");
        emptyText->gameObject->SetActive(true);
    }
    if (ServerManager* sm = ServerManager::Instance()) {
        sm->GetCurrentUnixTime();
        sm->GetPrivateTournaments();
    }
    InvokeRepeating(5.f, 5.f, [this] { RefreshContent(); });
}

// Each opening starts its own repeat, so the old one has to end here or the requests would add up.
void PrivateTournamentsUI::OnDisable() { CancelInvoke(); }

void PrivateTournamentsUI::RefreshContent() {
    if (ServerManager* sm = ServerManager::Instance()) sm->GetPrivateTournaments();
}

void PrivateTournamentsUI::ClearRows() {
    for (auto* d : Rows(contentView.get())) world().Destroy(d->gameObject);
}

void PrivateTournamentsUI::RefreshContentAndClear() {
    ClearRows();
    RefreshContent();
}

int PrivateTournamentsUI::rowCount() const { return static_cast<int>(Rows(contentView.get()).size()); }

// True for either seat, and also for a match already entered, as the manager's entered marks are
// not consulted.
bool PrivateTournamentsUI::CheckIsInTournamentJoined() const {
    PrivateTournamentManager* m = PrivateTournamentManager::Instance();
    if (!m) return false;
    const std::string& me = MyId();
    return std::any_of(m->gamePrivateTournamentsList.begin(), m->gamePrivateTournamentsList.end(),
                       [&](auto& t) { return t.creatorPlayerID == me || t.oponentID == me; });
}

bool PrivateTournamentsUI::CheckIsTournamentIsInContent(int id) const {
    for (auto* d : Rows(contentView.get()))
        if (d->ID == id) return true;
    return false;
}

// Needs contentView to be set, which PutTournaments checks first. The row gets copies, so later
// changes in the list reach it only through the fields PutTournaments writes again.
PrivateTournamentDetails* PrivateTournamentsUI::AddRow(const GamePrivateTournament& t) {
    PrivateTournamentDetails* d = PrivateTournamentDetails::Build(&contentView->transform);
    d->ID = t.tournamentPrivateID;
    d->creatorNameText->text = t.creatorName;
    d->creatorLevel = t.creatorLevel;
    d->dayID = t.dayStageType;
    d->entryfee = t.priceNormal;
    d->levelReqMin = t.levelReqMin;
    d->levelReqMax = t.levelReqMax;
    d->mapID = t.mapID;
    d->taskID = t.taskType;
    d->weatherID = t.weatherType;
    d->method = t.method;
    d->duration = t.duration;
    d->timeCreate = t.timeCreate;
    // Whole minutes, rounded down: 600 s shows as 10.
    d->durationText->text = std::to_string(t.duration / 60) + " " + GameManager::GetText("MINUTES");
    // The points for beating the creator, by the same formula as
    // PrivateTournamentRules::WinPoints: level 7 shows +24.
    d->prizepoolRPText->text = "+" + std::to_string(t.creatorLevel * 2 + 10) + " RP";
    return d;
}

// Brings the rows into line with the manager's list, so it has to run after that list has changed.
// Rows whose tournament is gone go first; the rest are kept and filled in.
void PrivateTournamentsUI::PutTournaments() {
    PrivateTournamentManager* m = PrivateTournamentManager::Instance();
    GameManager* gm = GameManager::Instance();
    if (!m || !gm || !contentView) return;
    const auto& list = m->gamePrivateTournamentsList;
    for (auto* d : Rows(contentView.get()))
        if (std::none_of(list.begin(), list.end(), [&](auto& t) { return t.tournamentPrivateID == d->ID; }))
            world().Destroy(d->gameObject);
    const std::string& me = MyId();
    if (CheckIsInTournamentJoined()) {
        for (auto& t : list) {
            bool mine = t.creatorPlayerID == me || t.oponentID == me;
            if (!mine) continue;
            // The player's own match is shown whatever its level range, and an existing row is
            // reused before a new one is built.
            PrivateTournamentDetails* d = nullptr;
            for (auto* row : Rows(contentView.get()))
                if (row->ID == t.tournamentPrivateID) d = row;
            if (!d) d = AddRow(t);
            // Written on each pass, because the seat can be filled after the row was built. An
            // opponent level below 1 leaves the level text empty.
            d->oponentNameText->text = t.oponentName + (t.oponentRival ? " (" + GameManager::GetText("RIVAL") + ")" : "");
            d->oponentLevelText->text = t.oponentLevel >= 1 ? GameManager::GetText("LEVEL") + " " + std::to_string(t.oponentLevel) : "";
            d->timeStart = t.timeStart;
            if (d->timeStart <= 0) d->durationText->text = std::to_string(t.duration / 60) + " " + GameManager::GetText("MINUTES");
            if (d->JoinPanelButtons) d->JoinPanelButtons->SetActive(false);
            if (d->EnterButton) d->EnterButton->gameObject->SetActive(true);
        }
        // While the player is in a match, no other room is offered.
        for (auto* row : Rows(contentView.get())) {
            // Rows put up before the player had a match stay on the list; only their join buttons
            // are hidden.
            auto it = std::find_if(list.begin(), list.end(), [&](auto& t) { return t.tournamentPrivateID == row->ID; });
            if (it != list.end() && it->creatorPlayerID != me && it->oponentID != me && row->JoinPanelButtons)
                row->JoinPanelButtons->SetActive(false);
        }
    } else {
        int level = gm->_playerData.playerLevel;
        for (auto& t : list) {
            // Without this check, each poll would add the same tournament again.
            if (CheckIsTournamentIsInContent(t.tournamentPrivateID)) continue;
            // Both ends are included: a range of 3 to 5 admits levels 3, 4 and 5.
            if (t.levelReqMin > level || level > t.levelReqMax) continue;
            if (t.oponentID != "-1") continue;  // taken: nothing to join
            PrivateTournamentDetails* d = AddRow(t);
            d->oponentNameText->text = "...";
            d->oponentLevelText->text = "";
        }
    }
    // Comes last, so that it counts the rows left after the removals and additions above.
    UpdateEmpty();
}

// The text set here replaces the loading message from OnEnable once an answer has brought no rows.
void PrivateTournamentsUI::UpdateEmpty() {
    if (!emptyText) return;
    bool none = rowCount() == 0;
    emptyText->gameObject->SetActive(none);
    if (none) emptyText->text = GameManager::GetText("NO_PRIVATE_TOURNAMENTS");
}

// Takes down the notice left by an earlier refusal.
void PrivateTournamentsUI::JoinSuccess() {
    if (noticeText) noticeText->gameObject->SetActive(false);
}

void PrivateTournamentsUI::JoinRefused(const std::string& reason) {
    if (!noticeText) return;
    // The reason is part of the text key, so each reason needs its own text; an empty one uses
    // PRIVATE_REFUSED_NOT_OPEN.
    noticeText->text = GameManager::GetText("PRIVATE_REFUSED_" + (reason.empty() ? std::string("NOT_OPEN") : reason));
    noticeText->gameObject->SetActive(true);
}

// The button of the open tab is disabled, so it cannot be pressed again. A type other than 0 or 1
// would hide both containers.
void PrivateTournamentsUI::SelectType(int type) {
    if (JoinContainer) JoinContainer->SetActive(type == 0);
    if (CreateContainer) CreateContainer->SetActive(type == 1);
    for (int i = 0; i < 2; ++i)
        if (selectTypeButtons[i]) selectTypeButtons[i]->interactable = i != type;
}

// Both containers take up the same place on the card. SelectType(0) therefore comes after the
// containers and buttons are assigned; called earlier, its null checks would skip them and both
// tabs would stay visible.
GameObject* PrivateTournamentsUI::Build(World&, Transform* parent) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    GameObject* card = K::Panel(parent, "PrivateTournamentsPanel", {1560, 860}, "PRIVATE_TOURNAMENTS", {0, -40});
    auto* ui = card->AddComponent<PrivateTournamentsUI>();
    Transform* c = &card->transform;
    ui->selectTypeButtons[0] = K::MakeButton(c, "ListButton", "PRIVATE_LIST", {-210, 96}, {400, 70}, [ui] { ui->SelectType(0); },
                                             UiKit::ButtonStyle::Secondary, A::Top);
    ui->selectTypeButtons[1] = K::MakeButton(c, "CreateButton", "CREATE_TOURNAMENT", {210, 96}, {400, 70},
                                             [ui] { ui->SelectType(1); }, UiKit::ButtonStyle::Secondary, A::Top);

    GameObject* join = K::Box(c, "JoinContainer", {0, 180}, {1500, 640}, A::Top);
    ui->JoinContainer = join;
    ui->contentView = K::List(&join->transform, "List", {0, 0}, {1460, 580}, 10, A::Top);
    ui->emptyText = K::Label(&join->transform, "Empty", "", 32, {0, 0}, {1200, 80}, TextAnchor::MiddleCenter, P::TextDim);
    ui->noticeText = K::Label(&join->transform, "Notice", "", 26, {0, 0}, {1400, 50}, TextAnchor::MiddleCenter, P::Danger, A::Bottom);
    ui->noticeText->gameObject->SetActive(false);

    GameObject* create = K::Box(c, "CreateContainer", {0, 180}, {1500, 640}, A::Top);
    ui->CreateContainer = create;
    CreateTournament::Build(&create->transform);
    ui->SelectType(0);
    AddBackButton(c);
    return card;
}

}  // namespace lakeside
