/*
 * Runs the tournament tracker shown at a location, from polling the server to opening the results.
 * Start copies the times from the profile and sets up repeating requests; answers arrive through
 * PutParticipantsToList, which replaces the list and redraws the rows. FixedUpdate drives the
 * clock, and at zero it stops the polling, asks for the standings once more and schedules
 * ShowResults. Landed fish go out through SendFishTournament until the time is up. The
 * participants vector is the shared state: rows, places, the prize pool and the results panel are
 * all worked out from it in the order received.
 */
#include "online/TournamentInScene.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "localisation/LanguageManager.h"
#include "online/CatchFeed.h"
#include "online/CompetitionRules.h"
#include "online/ServerManager.h"
#include "online/TournamentDonePanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/json/JsonHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kOnline{0.35f, 0.82f, 0.42f, 1};
constexpr Color kOffline{0.5f, 0.5f, 0.5f, 1};
constexpr Color kOwn{0.96f, 0.66f, 0.2f, 1};
// Indexed by the row in the full list, rivals included, so a rival in the first row gets the gold
// circle although it takes no prize place.
const Color kPlaceColors[3] = {UiKit::Palette::Gold, UiKit::Palette::Silver, UiKit::Palette::Bronze};

}  // namespace

// Without a profile the answer is 0, which the rest of the code treats as the fish-count type.
int TournamentInScene::typeID() const {
    PlayerData* p = GameManager::Profile();
    return p ? p->CurrentLocationInfo.typeID : 0;
}

void TournamentInScene::Start() {
    PlayerData* p = GameManager::Profile();
    if (ServerManager* sm = ServerManager::Instance()) sm->GetCurrentUnixTime();
    InvokeRepeating(3.f, 3.f, [this] { GetParticipants(); });
    InvokeRepeating(15.f, 15.f, [] {
        Log::Info("RefreshUnixTime");
        if (ServerManager* sm = ServerManager::Instance()) sm->GetCurrentUnixTime();
    });
    if (labelText) labelText->text = LanguageManager::ToUpper(GameManager::GetText("TOURNAMENT"));
    if (taskText) {
        // An empty key means there is no task text for this type, and the label is then left
        // blank.
        const char* key = CompetitionRules::TaskKey(typeID());
        taskText->text = *key ? GameManager::GetText(key) : std::string();
    }
    if (p) {
        timeStart = p->CurrentLocationInfo.timeStart;
        timeDuration = p->CurrentLocationInfo.timeDuration;
    }
    timeEnd = timeStart + timeDuration;
    GetParticipants();  // the leaderboard at once, not after the first 3 s
}

void TournamentInScene::GetParticipants() {
    PlayerData* p = GameManager::Profile();
    if (ServerManager* sm = ServerManager::Instance(); sm && p) sm->GetTournamentParticipants(p->CurrentLocationInfo.tournamentID);
}

void TournamentInScene::FixedUpdate() {
    // timeUp covers the 1.5 s between the end of the clock and the results, so the ending below
    // runs once.
    if (isTournamentDone || timeUp) return;
    PlayerData* p = GameManager::Profile();
    timeEnd = timeStart + timeDuration;
    // Seconds left, negative once the end has passed. With start 1000, duration 600 and a current
    // time of 1450, d is 150, the bar is filled to 0.75 and the text shows 2 minutes.
    int d = timeEnd - (p ? p->currentTimeUnix : 0);
    currentTimeToEnd = static_cast<float>(d);
    timeLeft = std::max(d, 0);
    // The zero test avoids a division by zero. The clamp keeps the bar empty before the start,
    // when d exceeds the duration, and full after the end.
    if (timeDuration != 0 && timeProgressImage)
        timeProgressImage->fillAmount = std::clamp(1.f - currentTimeToEnd / static_cast<float>(timeDuration), 0.f, 1.f);
    if (!timeText) return;
    if (timeLeft > 0) {
        // Whole minutes are rounded down: 119 seconds shows 1 minute, 60 still shows 1, and 59
        // switches to red seconds.
        bool lastMinute = timeLeft < 60;
        timeText->color = lastMinute ? kRed : UiKit::Palette::TextMain;
        timeText->text = lastMinute ? GameManager::GetText("TIME_SECONDS", std::to_string(timeLeft))
                                    : GameManager::GetText("TIME_MINUTES", std::to_string(timeLeft / 60));
        return;
    }
    timeText->text = GameManager::GetText("TIMES_UP");
    if (auto* sound = GetComponent<AudioSource>()) sound->Play();
    // Ends the repeating requests from Start. It has to come before the Invoke below, or the
    // results would be cancelled along with them.
    CancelInvoke();
    // One last look at the standings, so a fish landed in the last seconds counts here too.
    timeUp = true;
    GetParticipants();
    // The wait gives the last request time to be answered, since the results panel reads the list
    // when it starts.
    Invoke(1.5f, [this] { ShowResults(); });
}

void TournamentInScene::ShowResults() {
    if (tournamentDonePanel) return;
    // The panel is placed beside the tracker, under the same parent, and goes inside the tracker
    // only when there is no parent.
    Transform* parent = transform->parent() ? transform->parent() : transform;
    tournamentDonePanel = TournamentDonePanel::Build(parent, this);
    isTournamentDone = true;
}

void TournamentInScene::PutParticipantsToList(const std::string& text) {
    std::vector<protocol::CParticipants> list;
    try {
        // Parsed into a local list first, so an exception leaves participants untouched.
        list = JsonHelper::FromJson<protocol::CParticipants>(JsonHelper::fixJson(text));
    } catch (const std::exception& e) {
        // A broken answer keeps the standings the player already sees.
        Log::Warn("tournament participants ignored: {}", e.what());
        return;
    }
    participants = std::move(list);
    RebuildTop();
    // A hidden full list is not redrawn; ShowPlayerList rebuilds it on opening.
    if (allPlayerListPanel && allPlayerListPanel->activeSelf()) RebuildAll();
}

int TournamentInScene::persons() const {
    return static_cast<int>(std::count_if(participants.begin(), participants.end(), [](auto& p) { return !p.isRival; }));
}

int TournamentInScene::getMyPosition() const {
    PlayerData* p = GameManager::Profile();
    if (!p) return 0;
    for (size_t i = 0; i < participants.size(); ++i)
        if (participants[i].playerID == p->playerID) return static_cast<int>(i) + 1;
    return 0;
}

// Counts only people on the way to the player's entry. For the order rival, Ann, rival, player,
// this gives 2 while getMyPosition gives 4. Prizes use this one, the leaderboard the other.
int TournamentInScene::getMyPrizePlace() const {
    PlayerData* p = GameManager::Profile();
    if (!p) return 0;
    int place = 0;
    for (auto& e : participants) {
        if (e.isRival) continue;
        ++place;
        if (e.playerID == p->playerID) return place;
    }
    return 0;
}

std::string TournamentInScene::ValueText(const protocol::CParticipants& e) const {
    GameManager* gm = GameManager::Instance();
    // A fish count arrives as a float and is rounded to a whole number. Without a game manager to
    // convert weights, they are printed the same way.
    if (typeID() == 0 || !gm) return std::to_string(static_cast<int>(std::lround(e.value)));
    return gm->ConvertWeight(e.value);
}

// index names the row and picks the medal colour; position is the number printed in the circle.
GameObject* TournamentInScene::Row(Transform* content, const protocol::CParticipants& e, int index, int position) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    PlayerData* p = GameManager::Profile();
    bool own = p && e.playerID == p->playerID;
    GameObject* row = K::ListRow(content, "Row" + std::to_string(index), 44);
    Transform* t = &row->transform;
    if (own) K::Rect(t, "OwnBack", {0, 0}, {440, 44}, Color(0.96f, 0.66f, 0.2f, 0.25f), Sprite("ui/panel"));
    Image* place = K::Rect(t, "Place", {6, 0}, {36, 36}, index < 3 ? kPlaceColors[index] : P::CardLight, Sprite("ui/circle"),
                           A::Left);
    (void)place;
    K::Label(t, "Position", std::to_string(position), 20, {6, 0}, {36, 36}, TextAnchor::MiddleCenter,
             index < 3 ? P::TextDark : P::TextMain, A::Left);
    K::Rect(t, "Online", {50, 0}, {12, 12}, e.isOnline ? kOnline : kOffline, Sprite("ui/circle"), A::Left);
    // A rival's name is cut to 160 wide, ending at 230, to leave room for the tag that starts at
    // 234.
    K::Label(t, "Name", e.playerName, 22, {70, 0}, {e.isRival ? 160.f : 220.f, 40}, TextAnchor::MiddleLeft,
             own ? kOwn : P::TextMain, A::Left);
    if (e.isRival)
        K::LocLabel(t, "Rival", "RIVAL", 16, {234, 0}, {70, 28}, TextAnchor::MiddleCenter, false, P::TextDim, A::Left);
    K::Label(t, "Value", ValueText(e), 22, {8, 0}, {130, 40}, TextAnchor::MiddleRight, P::TextMain, A::Right)->fontStyle =
        Text::FontStyle::Bold;
    return row;
}

void TournamentInScene::RebuildTop() {
    PlayerData* p = GameManager::Profile();
    if (!topPanelContent) return;
    // Walks a copy of the child list, so the loop does not depend on what Destroy does to the
    // original.
    for (Transform* child : std::vector<Transform*>(topPanelContent->transform.children())) world().Destroy(child->gameObject);
    // Rivals pay no fee, so the pool is the fee times persons(); it is 0 without a profile.
    prizepool = (p ? p->CurrentLocationInfo.entryFee : 0) * persons();
    if (prizepoolValueText) prizepoolValueText->text = std::to_string(prizepool);
    int mine = getMyPosition();
    for (size_t i = 0; i < participants.size(); ++i) {
        bool own = p && participants[i].playerID == p->playerID;
        // Shows the first three and the player's own entry wherever it stands: a player in seventh
        // gets rows 1, 2, 3 and 7, one in second gets just 1, 2 and 3.
        if (i < 3 || own) Row(&topPanelContent->transform, participants[i], static_cast<int>(i), own ? mine : int(i) + 1);
    }
}

void TournamentInScene::RebuildAll() {
    if (!allParticipantsPanelContent) return;
    for (Transform* child : std::vector<Transform*>(allParticipantsPanelContent->transform.children()))
        world().Destroy(child->gameObject);
    for (size_t i = 0; i < participants.size(); ++i)
        Row(&allParticipantsPanelContent->transform, participants[i], static_cast<int>(i), static_cast<int>(i) + 1);
}

void TournamentInScene::ShowPlayerList() {
    if (!allPlayerListPanel) return;
    // Each press flips the panel. The rows are rebuilt on opening because answers that came while
    // it was hidden did not touch them.
    bool show = !allPlayerListPanel->activeSelf();
    allPlayerListPanel->SetActive(show);
    if (show) RebuildAll();
}

void TournamentInScene::SendFishTournament(int fishID, float weight) {
    // Nothing is sent after the clock has run out, even while the results are still on their way.
    if (isTournamentDone || timeUp) return;
    PlayerData* p = GameManager::Profile();
    if (!p) return;
    if (typeID() == 2) {
        // Only a fish that beats the player's best is news.
        auto own = std::find_if(participants.begin(), participants.end(), [&](auto& e) { return e.playerID == p->playerID; });
        // The comparison uses the last list received. With a best of 2.0, a fish of 2.0 is not
        // sent and one of 2.1 is; a player missing from the list sends nothing. The other types
        // send every fish.
        if (own == participants.end() || !(own->value < weight)) return;
    }
    const auto& trip = p->CurrentLocationInfo;
    if (ServerManager* sm = ServerManager::Instance()) sm->SendTournamentFish(trip.tournamentID, trip.typeID, fishID, weight);
}

// The feed gets the list object, the row queue owned by this tracker and the limit of kFeedRows;
// the player id is not used.
void TournamentInScene::ShowPlayerCatchFishInfo(const PlayerId&, const std::string& playerName, int fishID, float weight) {
    CatchFeed::Add(world(), messageFishInfo.get(), feedRows_, kFeedRows, playerName, fishID, weight);
}

GameObject* TournamentInScene::Build(World&, Transform* parent) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    GameObject* root = K::Box(parent, kTemplate, {24, 150}, {460, 420}, A::TopLeft);
    auto* t = root->AddComponent<TournamentInScene>();
    root->AddComponent<AudioSource>();
    Transform* r = &root->transform;
    K::Rect(r, "Back", {0, 0}, {460, 420}, P::Card, Sprite("ui/panel"));
    t->labelText = K::Label(r, "Label", "", 26, {16, 10}, {260, 36}, TextAnchor::MiddleLeft, P::Accent, A::TopLeft);
    t->labelText->fontStyle = Text::FontStyle::Bold;
    t->timeText = K::Label(r, "Time", "", 24, {16, 10}, {170, 36}, TextAnchor::MiddleRight, P::TextMain, A::TopRight);
    t->taskText = K::Label(r, "Task", "", 22, {16, 48}, {428, 30}, TextAnchor::MiddleLeft, P::TextDim, A::TopLeft);
    K::Rect(r, "TimeBack", {0, 86}, {428, 10}, P::BarBack, Sprite(), A::Top);
    // Lies exactly over the bar's background. As a horizontally filled image it shows the share
    // that FixedUpdate writes to fillAmount.
    t->timeProgressImage = K::Rect(r, "TimeFill", {0, 86}, {428, 10}, P::Accent, Sprite(), A::Top);
    t->timeProgressImage->type = Image::Type::Filled;
    t->timeProgressImage->fillMethod = Image::FillMethod::Horizontal;
    K::LocLabel(r, "PrizePoolLabel", "PRIZE_POOL", 22, {16, 104}, {250, 32}, TextAnchor::MiddleLeft, false, P::TextDim,
                A::TopLeft);
    t->prizepoolValueText = K::Label(r, "PrizePool", "0", 24, {56, 104}, {150, 32}, TextAnchor::MiddleRight, P::Accent,
                                     A::TopRight);
    K::Icon(r, "Coin", Sprite("coin/silver"), {16, 106}, {30, 30}, A::TopRight)->color = P::Silver;
    t->topPanelContent = K::List(r, "Top", {10, 146}, {440, 200}, 4, A::TopLeft);
    // The click handler holds a plain pointer to the tracker, which sits on the same root as the
    // button.
    K::MakeButton(r, "AllPlayersButton", "ALL_PLAYERS", {0, 12}, {300, 52}, [t] { t->ShowPlayerList(); },
                  UiKit::ButtonStyle::Secondary, A::Bottom);

    // The full leaderboard, beside the tracker while shown.
    GameObject* all = K::Box(r, "AllPlayers", {476, 0}, {460, 560}, A::TopLeft);
    K::Rect(&all->transform, "Back", {0, 0}, {460, 560}, P::Card, Sprite("ui/panel"));
    K::LocLabel(&all->transform, "Title", "ALL_PLAYERS", 24, {16, 10}, {428, 36}, TextAnchor::MiddleLeft, true, P::Accent,
                A::TopLeft);
    t->allParticipantsPanelContent = K::List(&all->transform, "List", {10, 56}, {440, 490}, 4, A::TopLeft);
    // Starts hidden, so the first press of the button opens it.
    all->SetActive(false);
    t->allPlayerListPanel = all;

    // Other anglers' catches, under the tracker.
    t->messageFishInfo = K::List(r, "Catches", {10, 430}, {440, 240}, 4, A::TopLeft);
    // The feed is see-through: clicks beside its rows still reach the lake.
    if (auto* bg = t->messageFishInfo->transform.parent()->gameObject->GetComponent<Image>()) {
        // The image is on the parent of the list's content, hence the step up. Clearing the colour
        // alone would leave it catching clicks, so raycastTarget is switched off too.
        bg->color = Color(0, 0, 0, 0);
        bg->raycastTarget = false;
    }
    return root;
}

}  // namespace lakeside
