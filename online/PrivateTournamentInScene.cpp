/*
 * Tracks a private match while the player fishes: the time left, both scores and the recent
 * catches. Start takes the match from the profile's current trip and begins asking the server for
 * the participants; SetParticipants takes each answer, keeps it in last and has RefreshData draw
 * it. FixedUpdate runs the clock through three states: playing, time up while the verdict is
 * awaited, and done, when PrivateTournamentDone opens and reads the outcome from here. Catches go
 * out through SendFishTournament, which needs a first answer to know the player's side.
 */
#include "online/PrivateTournamentInScene.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "localisation/LanguageManager.h"
#include "online/CatchFeed.h"
#include "online/CompetitionRules.h"
#include "online/PrivateTournamentDone.h"
#include "online/PrivateTournamentRules.h"
#include "online/ServerManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
constexpr Color kRed{1, 0, 0, 1};

}  // namespace

void PrivateTournamentInScene::Start() {
    PlayerData* p = GameManager::Profile();
    if (ServerManager* sm = ServerManager::Instance()) sm->GetCurrentUnixTime();
    ShowLabels();
    if (p) {
        const auto& trip = p->CurrentLocationInfo;
        // Both sides pay in: an entry fee of 40 gives a pool of 80. The times read here serve
        // until the server's own arrive in SetParticipants.
        prizepool = 2 * trip.entryFee;
        timeStart = trip.timeStart;
        timeDuration = trip.timeDuration;
    }
    if (prizepoolValueText) prizepoolValueText->text = std::to_string(prizepool);
    timeEnd = timeStart + timeDuration;
    // Asked right away, as the first repeat comes only after 5 seconds.
    GetParticipants();
    InvokeRepeating(5.f, 5.f, [this] { GetParticipants(); });
    InvokeRepeating(15.f, 15.f, [] {
        if (ServerManager* sm = ServerManager::Instance()) sm->GetCurrentUnixTime();
    });
}

void PrivateTournamentInScene::ShowLabels() {
    PlayerData* p = GameManager::Profile();
    if (LanguageManager* lm = LanguageManager::Instance()) shownLanguage_ = lm->currentLanguageID;
    if (labelText) labelText->text = LanguageManager::ToUpper(GameManager::GetText("PRIVATE_TOURNAMENT"));
    if (!p) return;
    const auto& trip = p->CurrentLocationInfo;
    if (const char* key = CompetitionRules::TaskKey(trip.typeID); *key && conditionText) conditionText->text = GameManager::GetText(key);
    if (const char* key = PrivateTournamentRules::MethodKey(trip.methodFishing); *key && methodText)
        methodText->text = GameManager::GetText("FISHING_METHOD") + ": " + GameManager::GetText(key);
}

void PrivateTournamentInScene::GetParticipants() {
    PlayerData* p = GameManager::Profile();
    if (ServerManager* sm = ServerManager::Instance(); sm && p)
        sm->GetPrivateTournamentParticipants(p->CurrentLocationInfo.tournamentID);
}

void PrivateTournamentInScene::SetParticipants(const protocol::PrivateTournamentParticipantsData& d) {
    PlayerData* p = GameManager::Profile();
    // An answer about another room (a late one from an earlier match) is not this match's.
    if (d.STATUS == "UNKNOWN") return;
    // The whole answer is kept because the side, the position and the prize are taken from it
    // later; until answered is set, getPlayerType gives -1 and getMyPosition 0.
    last = d;
    answered = true;
    playerID = d.PLAYER_ID;
    playerName = d.PLAYER_NAME;
    playerLevel = d.PLAYER_LEVEL;
    playerFishID = d.PLAYER_FISH_ID;
    playerFishvalue = d.PLAYER_FISH_VALUE;
    oponentID = d.OPONENT_ID;
    oponentName = d.OPONENT_NAME + (d.OPONENT_RIVAL ? " (" + GameManager::GetText("RIVAL") + ")" : std::string());
    oponentLevel = d.OPONENT_LEVEL;
    oponentFishID = d.OPONENT_FISH_ID;
    oponentFishvalue = d.OPONENT_FISH_VALUE;
    // The server's start time is the one that counts.
    if (d.TIME_START > 0 && d.DURATION > 0 && p) {
        // Changing these moves the end of the match, since FixedUpdate adds them up again while
        // the match runs. An answer with no start or duration leaves the earlier values.
        timeStart = d.TIME_START;
        timeDuration = d.DURATION;
    }
    RefreshData();
}

// The meaning of value depends on the task: 1 is a weight, 2 a weight with the species, and the
// rest a plain number rounded to a whole, so 2.9999 reads as 3. For task 2, a fish id below 0
// gives an empty score, and one past the catalog gives the weight with no name.
std::string PrivateTournamentInScene::ScoreText(int side) const {
    GameManager* gm = GameManager::Instance();
    PlayerData* p = GameManager::Profile();
    float value = side == 0 ? playerFishvalue : oponentFishvalue;
    int fish = side == 0 ? playerFishID : oponentFishID;
    int task = p ? p->CurrentLocationInfo.typeID : 0;
    if (!gm) return {};
    if (task == 1) return gm->ConvertWeight(value);
    if (task == 2) {
        if (fish < 0) return {};
        std::string name = size_t(fish) < gm->gameFish.size() ? GameManager::GetText(gm->gameFish[size_t(fish)].name_language_key) : "";
        return gm->ConvertWeight(value) + " - " + name;
    }
    return std::to_string(static_cast<int>(std::lround(value)));
}

void PrivateTournamentInScene::RefreshData() {
    const std::string* names[2] = {&playerName, &oponentName};
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the creator and 1 the opponent, as in Build; dots stand in for an empty name.
        if (participantsText[side]) participantsText[side]->text = names[side]->empty() ? "..." : *names[side];
        if (scoresValuesText[side]) scoresValuesText[side]->text = ScoreText(side);
    }
    if (scoresBarImage[0] && scoresBarImage[1]) {
        // Both tests are strict, so equal scores, such as 0 to 0, leave both bars in the normal
        // colour.
        bool creatorAhead = playerFishvalue > oponentFishvalue, opponentAhead = oponentFishvalue > playerFishvalue;
        scoresBarImage[0]->color = creatorAhead ? barColorWinner : barColorNormal;
        scoresBarImage[1]->color = opponentAhead ? barColorWinner : barColorNormal;
    }
}

void PrivateTournamentInScene::FixedUpdate() {
    if (LanguageManager* lm = LanguageManager::Instance(); lm && lm->currentLanguageID != shownLanguage_) ShowLabels();
    if (isTournamentDone) return;
    if (timeUp) {
        // The result is the server's: wait for its verdict, asking once a second.
        waitedForVerdict += 0.02f;
        // Each waiting step adds 0.02, and reaching the limit opens the result even if no verdict
        // came; the panel then shows its pending note.
        if (verdictKnown() || waitedForVerdict >= kVerdictWaitSeconds) ShowResult();
        return;
    }
    PlayerData* p = GameManager::Profile();
    timeEnd = timeStart + timeDuration;
    int d = timeEnd - (p ? p->currentTimeUnix : 0);
    currentTimeToEnd = static_cast<float>(d);
    timeLeft = std::max(d, 0);
    if (timeDuration != 0 && timeProgressImage)
        timeProgressImage->fillAmount = std::clamp(1.f - currentTimeToEnd / static_cast<float>(timeDuration), 0.f, 1.f);
    if (timeLeft > 0) {
        if (!timeText) return;
        // Below 60 the seconds are shown in red; from 60 on whole minutes, rounded down, so 119
        // seconds reads as 1.
        bool lastMinute = timeLeft < 60;
        timeText->color = lastMinute ? kRed : UiKit::Palette::TextMain;
        timeText->text = lastMinute ? GameManager::GetText("TIME_SECONDS", std::to_string(timeLeft)) : GameManager::GetText("TIME_MINUTES", std::to_string(timeLeft / 60));
        return;
    }
    if (timeText) timeText->text = GameManager::GetText("TIMES_UP");
    if (auto* sound = GetComponent<AudioSource>()) sound->Play();
    // The old repeats are cancelled first, because this call would also stop the one-second repeat
    // if it came after it. Setting timeUp makes this part, with its bell, run once.
    CancelInvoke();
    timeUp = true;
    GetParticipants();
    InvokeRepeating(1.f, 1.f, [this] { GetParticipants(); });
}

void PrivateTournamentInScene::ShowResult() {
    CancelInvoke();
    isTournamentDone = true;
    if (tournamentDonePanel) return;
    // Placed beside the tracker rather than inside it, so the panel isn't tied to the tracker's
    // small box.
    Transform* parent = transform->parent() ? transform->parent() : transform;
    tournamentDonePanel = PrivateTournamentDone::Build(parent, this)->gameObject;
}

// Gives -1 before the first answer or without a profile; SendFishTournament relies on that to hold
// back a catch.
int PrivateTournamentInScene::getPlayerType() const {
    PlayerData* p = GameManager::Profile();
    if (!p || !answered) return -1;
    return PrivateTournamentRules::PlayerType(last, p->playerID);
}

// Here the unknown case gives 0, the same number as a draw, so this value alone can't tell them
// apart.
int PrivateTournamentInScene::getMyPosition() const {
    PlayerData* p = GameManager::Profile();
    return p && answered ? PrivateTournamentRules::Position(last, p->playerID) : 0;
}

void PrivateTournamentInScene::SendFishTournament(int fishID, float weight) {
    // No catch is sent once the time is up, even while the verdict is awaited.
    if (isTournamentDone || timeUp) return;
    int type = getPlayerType();
    if (type < 0) return;  // the sides are not known yet
    PlayerData* p = GameManager::Profile();
    if (!p) return;
    const auto& trip = p->CurrentLocationInfo;
    // Rounds to two decimals: 1.2367 becomes 123.67, then 124, then 1.24.
    float rounded = std::round(weight * 100.f) / 100.f;
    if (ServerManager* sm = ServerManager::Instance())
        sm->SendPrivateTournamentFish(trip.tournamentID, trip.typeID, fishID, rounded, type);
    // The score shows the catch at once; the next answer confirms it.
    GetParticipants();
}

void PrivateTournamentInScene::ShowPlayerCatchFishInfo(const PlayerId&, const std::string& name, int fishID, float weight) {
    CatchFeed::Add(world(), messageFishInfo.get(), feedRows_, kFeedRows, name, fishID, weight);
    GetParticipants();
}

GameObject* PrivateTournamentInScene::Build(World&, Transform* parent) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    GameObject* root = K::Box(parent, kTemplate, {24, 150}, {460, 400}, A::TopLeft);
    auto* t = root->AddComponent<PrivateTournamentInScene>();
    root->AddComponent<AudioSource>()->clip = "bell";
    Transform* r = &root->transform;
    K::Rect(r, "Back", {0, 0}, {460, 400}, P::Card, Sprite("ui/panel"));
    t->labelText = K::Label(r, "Label", "", 22, {16, 10}, {280, 36}, TextAnchor::MiddleLeft, P::Accent, A::TopLeft);
    t->labelText->fontStyle = Text::FontStyle::Bold;
    t->timeText = K::Label(r, "Time", "", 24, {16, 10}, {140, 36}, TextAnchor::MiddleRight, P::TextMain, A::TopRight);
    t->conditionText = K::Label(r, "Task", "", 22, {16, 48}, {428, 30}, TextAnchor::MiddleLeft, P::TextDim, A::TopLeft);
    t->methodText = K::Label(r, "Method", "", 22, {16, 78}, {428, 30}, TextAnchor::MiddleLeft, P::TextDim, A::TopLeft);
    K::Rect(r, "TimeBack", {0, 114}, {428, 10}, P::BarBack, Sprite(), A::Top);
    t->timeProgressImage = K::Rect(r, "TimeFill", {0, 114}, {428, 10}, P::Accent, Sprite(), A::Top);
    t->timeProgressImage->type = Image::Type::Filled;
    t->timeProgressImage->fillMethod = Image::FillMethod::Horizontal;
    K::LocLabel(r, "PrizePoolLabel", "PRIZE_POOL", 22, {16, 132}, {250, 32}, TextAnchor::MiddleLeft, false, P::TextDim, A::TopLeft);
    t->prizepoolValueText = K::Label(r, "PrizePool", "0", 24, {56, 132}, {150, 32}, TextAnchor::MiddleRight, P::Accent, A::TopRight);
    K::Icon(r, "Coin", Sprite("coin/silver"), {16, 134}, {30, 30}, A::TopRight)->color = P::Silver;
    for (int side = 0; side < 2; ++side) {
        // Bars 92 high start at 178 and 280, 10 apart, and end at 372 within the card's 400.
        float y = 178.f + 102.f * float(side);
        std::string n = side == 0 ? "Creator" : "Oponent";
        t->scoresBarImage[side] = K::Rect(r, n + "Bar", {10, y}, {440, 92}, t->barColorNormal, Sprite("ui/panel"), A::TopLeft);
        t->participantsText[side] = K::Label(r, n + "Name", "...", 24, {26, y + 6}, {410, 36}, TextAnchor::MiddleLeft,
                                             P::TextMain, A::TopLeft);
        t->participantsText[side]->fontStyle = Text::FontStyle::Bold;
        t->scoresValuesText[side] = K::Label(r, n + "Score", "", 26, {26, y + 46}, {410, 40}, TextAnchor::MiddleRight,
                                             P::TextMain, A::TopLeft);
    }
    t->messageFishInfo = K::List(r, "Catches", {10, 410}, {440, 240}, 4, A::TopLeft);
    // The list's backing is made clear and takes no clicks, so it neither covers the view below
    // the card nor blocks presses there.
    if (auto* bg = t->messageFishInfo->transform.parent()->gameObject->GetComponent<Image>()) {
        bg->color = Color(0, 0, 0, 0);
        bg->raycastTarget = false;
    }
    return root;
}

}  // namespace lakeside
