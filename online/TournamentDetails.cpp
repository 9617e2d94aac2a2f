/*
 * Shows one tournament and lets the player join and enter it. Build creates the widgets and ties
 * the panel to its TournamentUI, which holds the tournament's data; Start fills in what stays
 * fixed, and FixedUpdate refreshes the time, pool, players and buttons from that owner. Join only
 * sends a request: the panel changes from joining to entering when the owner's isJoined turns
 * true, which nothing here sets. EnterToTournament then copies the tournament into the player's
 * current location and loads the map's scene.
 */
#include "online/TournamentDetails.h"

#include "core/GameManager.h"
#include "core/IMessageBoxView.h"
#include "gameui/UiKit.h"
#include "localisation/LanguageManager.h"
#include "online/CompetitionRules.h"
#include "online/ServerManager.h"
#include "online/TournamentUI.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
// Indexed directly by weatherID, so the order is fixed by the server's numbering, and the length
// must match the range test in Start.
const char* kWeatherSprites[] = {"icon/weather_clear", "icon/weather_cloudy", "icon/weather_rain", "icon/weather_storm"};
constexpr Color kRed{1, 0, 0, 1};
}  // namespace

std::string TournamentDetails::GetTournamentTaskText(int type) {
    // A type without a task is marked by an empty key, not a null one, and gives empty text
    // instead of a lookup.
    const char* key = CompetitionRules::TaskKey(type);
    return *key ? GameManager::GetText(key) : std::string();
}

std::string TournamentDetails::PlayersText() const {
    return GameManager::GetText("NUMBER_OF_PLAYERS") + " " + std::to_string(tournamentUI->numOfParticipants) + " / " +
           std::to_string(tournamentUI->maxParticipants);
}

void TournamentDetails::Start() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !tournamentUI) return;
    transform->SetAsFirstSibling();
    const TournamentUI& t = *tournamentUI;
    // An unknown map only leaves the picture and name unfilled; the fees and conditions below are
    // still shown.
    if (t.mapId >= 0 && size_t(t.mapId) < gm->locationsData.size()) {
        const LocationsData& row = gm->locationsData[size_t(t.mapId)];
        if (bacgroundImage) bacgroundImage->sprite = row.locationMapPanelImage;
        if (nameText) nameText->text = LanguageManager::ToUpper(row.name);
    }
    // Both fees are kept because Join later compares the purse with them and sends the chosen one,
    // so the price shown is the price requested.
    entryFeeSilver = t.entryFee;
    entryFeeGold = CompetitionRules::GoldFee(t.entryFee);
    if (joinValues[0]) joinValues[0]->text = std::to_string(entryFeeSilver);
    if (joinValues[1]) joinValues[1]->text = std::to_string(entryFeeGold);
    if (conditionsVictoryValueText) conditionsVictoryValueText->text = GetTournamentTaskText(t.tournamentType);
    if (numberOfPlayersText) numberOfPlayersText->text = PlayersText();
    // Indices from the server are checked before they pick a picture or a label.
    if (buttonWeatherImage) {
        bool known = t.weatherID >= 0 && t.weatherID < 4;
        buttonWeatherImage->gameObject->SetActive(known);
        if (known) buttonWeatherImage->sprite = Sprite(kWeatherSprites[t.weatherID]);
    }
    if (const char* key = CompetitionRules::DayStageKey(t.dayTypeID); *key && dayStageText)
        dayStageText->text = GameManager::GetText(key);
}

void TournamentDetails::FixedUpdate() {
    // A negative time left skips the whole refresh, so the texts, the enter button and the join
    // panel keep their last state.
    if (!tournamentUI || tournamentUI->timeLeft < 0) return;
    const TournamentUI& t = *tournamentUI;
    if (timeLeftValueText) timeLeftValueText->text = CompetitionRules::DetailsTime(t.timeLeft);
    if (prizepooolText) prizepooolText->text = std::to_string(t.prizepool);
    if (numberOfPlayersText) numberOfPlayersText->text = PlayersText();
    // At 60 seconds the panel still looks normal and offers joining; at 59 the time turns red and
    // the join panel goes away.
    bool lastMinute = t.timeLeft < 60;
    if (timeLeftValueText) timeLeftValueText->color = lastMinute ? kRed : UiKit::Palette::TextMain;
    if (enterButton) enterButton->interactable = t.isJoined && t.timeLeft > 0;
    // The label's own text serves as the loading flag: once EnterToTournament has written LOADING,
    // this refresh must not replace it. Both places have to build the string the same way, upper
    // case included, or the comparison fails.
    if (enterLabel && enterLabel->text != LanguageManager::ToUpper(GameManager::GetText("LOADING")))
        enterLabel->text = LanguageManager::ToUpper(GameManager::GetText(t.isJoined ? "ENTER" : "JOIN_FIRST"));
    // Joining closes in the last minute.
    if (joinPanel) joinPanel->SetActive(!t.isJoined && !lastMinute && t.tournamentStatus != "CLOSE_BY_USERS");
}

// An empty key clears the notice and hides it, which is how Join removes an earlier message before
// sending.
void TournamentDetails::ShowNotice(const std::string& key) {
    if (!noticeText) return;
    noticeText->text = key.empty() ? std::string() : GameManager::GetText(key);
    noticeText->gameObject->SetActive(!key.empty());
}

// The coin type is 0 for silver and 1 for gold, the same numbers that index joinButtons and
// joinValues; any other value is ignored.
void TournamentDetails::Join(int coinsType) {
    Log::Info("press join");
    GameManager* gm = GameManager::Instance();
    if (!gm || !tournamentUI) return;
    int fee;
    if (coinsType == 1) fee = entryFeeGold;
    else if (coinsType == 0) fee = entryFeeSilver;
    else return;
    const PlayerData& pd = gm->_playerData;
    int purse = coinsType == 1 ? pd.playerGoldCoins : pd.playerSilverCoins;
    // A purse equal to the fee is enough. With 30 coins against a fee of 50, the message asks for
    // the missing 20 and no request goes out.
    if (purse < fee) {
        std::string text = GameManager::GetText(coinsType == 1 ? "NEED_MORE_GOLD_COINS" : "NEED_MORE_SILVER_COINS",
                                                std::to_string(fee - purse));
        gm->BuildMessage(IMessageBoxView::NoMoreCoinsAddCoins, text);
        return;
    }
    ShowNotice("");
    // No coins are taken here: the server's answer decides.
    if (ServerManager* sm = ServerManager::Instance()) sm->JoinToTournament(tournamentUI->tournamentId, coinsType, fee);
}

// All the refusals come before the first write to the current location, so a refused entry leaves
// it as it was. The end is tested against the profile's clock, not timeLeft: a start of 1000 and a
// duration of 600 count as ended from 1600 on.
void TournamentDetails::EnterToTournament() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !tournamentUI || !tournamentUI->isJoined) return;
    const TournamentUI& t = *tournamentUI;
    // An ended tournament is not entered again; the panel is already asking for the next one.
    if (t.timeStart + t.timeDuration <= gm->_playerData.currentTimeUnix) {
        ShowNotice("TOURNAMENT_ENDED");
        return;
    }
    // This must stay ahead of the scene lookup below, which uses mapId as an index with no further
    // test.
    if (t.mapId < 0 || size_t(t.mapId) >= gm->locationsData.size()) return;
    auto& trip = gm->_playerData.CurrentLocationInfo;
    trip.mapID = t.mapId;
    trip.tournamentID = t.tournamentId;
    trip.typeID = t.tournamentType;
    trip.entryFee = t.entryFee;
    trip.timeDuration = t.timeDuration;
    trip.timeStart = t.timeStart;
    trip.locationType = PlayerData::CCurrentLocation::Tournament;
    // A day or weather number out of range is not cast; the value already in the location stays.
    if (t.dayTypeID >= 0 && t.dayTypeID <= 2) trip.dayType = static_cast<PlayerData::CCurrentLocation::DayType>(t.dayTypeID);
    if (t.weatherID >= 0 && t.weatherID <= 3)
        trip.weatherType = static_cast<PlayerData::CCurrentLocation::WeatherType>(t.weatherID);
    // Set before the load so that FixedUpdate sees it and leaves the label alone.
    if (enterLabel) enterLabel->text = LanguageManager::ToUpper(GameManager::GetText("LOADING"));
    const std::string& scene = gm->locationsData[size_t(t.mapId)].sceneName;
    if (!world().LoadScene(scene)) Log::Error("tournament map {} names the scene '{}', which is not registered", t.mapId, scene);
}

TournamentDetails* TournamentDetails::Build(Transform* parent, TournamentUI* owner) {
    using K = UiKit;
    using P = UiKit::Palette;
    using A = UiKit::Anchor;
    // The width holds two columns of 720 with 20 at both edges and between them: 20 + 720 + 20 +
    // 720 + 20 = 1500.
    GameObject* root = K::Box(parent, "TournamentDetails", {0, 0}, {1500, 700});
    auto* d = root->AddComponent<TournamentDetails>();
    d->tournamentUI = owner;
    Transform* r = &root->transform;

    // Left: the lake, its name, weather and time of day.
    K::Rect(r, "MapFrame", {20, 20}, {720, 520}, P::CardLight, Sprite("ui/panel"), A::TopLeft);
    d->bacgroundImage = K::Icon(r, "MapImage", {}, {30, 30}, {700, 420}, A::TopLeft);
    d->nameText = K::Label(r, "MapName", "", 40, {30, 456}, {700, 70}, TextAnchor::MiddleCenter, P::TextMain, A::TopLeft);
    d->nameText->fontStyle = Text::FontStyle::Bold;
    K::Rect(r, "ConditionsBack", {20, 560}, {720, 120}, P::Row, Sprite("ui/panel"), A::TopLeft);
    d->buttonWeatherImage = K::Icon(r, "WeatherImage", {}, {40, 570}, {100, 100}, A::TopLeft);
    K::LocLabel(r, "DayStageLabel", "TIME_OF_DAY", 24, {170, 575}, {540, 40}, TextAnchor::MiddleLeft, false, P::TextDim,
                A::TopLeft);
    d->dayStageText = K::Label(r, "DayStage", "", 34, {170, 620}, {540, 50}, TextAnchor::MiddleLeft, P::TextMain, A::TopLeft);

    // Right: what wins, the clock, the pool and the players.
    auto line = [&](const char* name, const char* key, float y) {
        // Rows are 76 high and start 86 apart (20, 106, 192), leaving gaps of 10; the players line
        // follows at 278 by the same step.
        K::Rect(r, std::string(name) + "Back", {20, y}, {720, 76}, P::Row, Sprite("ui/panel"), A::TopRight);
        K::LocLabel(r, std::string(name) + "Label", key, 24, {400, y + 2}, {320, 72}, TextAnchor::MiddleLeft, false,
                    P::TextDim, A::TopRight);
        return K::Label(r, std::string(name) + "Value", "", 30, {40, y + 2}, {380, 72}, TextAnchor::MiddleRight,
                        P::TextMain, A::TopRight);
    };
    d->conditionsVictoryValueText = line("Conditions", "CONDITIONS_OF_VICTORY", 20);
    d->timeLeftValueText = line("TimeLeft", "ENDS_IN", 106);
    d->prizepooolText = line("PrizePool", "PRIZE_POOL", 192);
    d->prizepooolText->color = P::Accent;
    d->numberOfPlayersText = K::Label(r, "Players", "", 30, {20, 278}, {720, 60}, TextAnchor::MiddleCenter, P::TextMain,
                                      A::TopRight);

    // Joining: one button per coin, each with the fee the server will ask.
    GameObject* join = K::Box(r, "JoinPanel", {20, 346}, {720, 130}, A::TopRight);
    d->joinPanel = join;
    K::LocLabel(&join->transform, "EntryFeeLabel", "ENTRY_FEE", 24, {0, 0}, {720, 34}, TextAnchor::MiddleCenter, false,
                P::TextDim, A::Top);
    const char* coins[2] = {"coin/silver", "coin/gold"};
    const Color tints[2] = {P::Silver, P::Gold};
    for (int c = 0; c < 2; ++c) {
        // Centres 370 apart with buttons 340 wide leave a gap of 30, and the pair spans 710 of the
        // panel's 720.
        float x = c == 0 ? -185.f : 185.f;
        // The callback copies c, because the loop variable is gone by the time of a press, and
        // holds d as a plain pointer, so it must not run after the component is destroyed.
        Button* b = K::MakeButton(&join->transform, c == 0 ? "JoinSilverButton" : "JoinGoldButton", "JOIN", {x, 0},
                                  {340, 84}, [d, c] { d->Join(c); }, UiKit::ButtonStyle::Primary, A::Bottom);
        d->joinButtons[c] = b;
        // The label to the left, the fee and its coin to the right.
        if (Transform* label = b->transform->Find("Label"))
            if (auto* t = label->gameObject->GetComponent<Text>()) t->alignment = TextAnchor::MiddleLeft;
        // The coin takes 18 to 64 from the right edge, so the fee starts at 70 to clear it.
        d->joinValues[c] = K::Label(b->transform, "Fee", "", 30, {70, 0}, {120, 60}, TextAnchor::MiddleRight, P::TextDark,
                                    A::Right);
        d->joinValues[c]->fontStyle = Text::FontStyle::Bold;
        K::Icon(b->transform, "Coin", Sprite(coins[c]), {18, 0}, {46, 46}, A::Right)->color = tints[c];
    }
    d->noticeText = K::Label(r, "Notice", "", 26, {20, 482}, {720, 50}, TextAnchor::MiddleCenter, P::Danger, A::TopRight);
    d->noticeText->gameObject->SetActive(false);
    d->enterButton = K::MakeButton(r, "EnterButton", "", {20, 20}, {720, 110}, [d] { d->EnterToTournament(); },
                                   UiKit::ButtonStyle::Primary, A::BottomRight, "ENTER");
    // The label is found by its child name; if that fails, enterLabel is not set here, and its
    // users test it for null.
    if (Transform* label = d->enterButton->transform->Find("Label")) d->enterLabel = label->gameObject->GetComponent<Text>();
    return d;
}

}  // namespace lakeside
