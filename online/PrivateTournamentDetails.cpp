/*
 * Builds and runs one row of the private match list, with its join and enter buttons. Build makes
 * the widgets and leaves most of them empty; the row's numbers must be filled in before Start,
 * which turns them into texts through ShowTexts. FixedUpdate redoes the texts when the language
 * changes and keeps the remaining minutes and the enter button up to date. A press goes either to
 * JoinAndStart, which checks the purse and asks the server, or to EnterButtonStart, which hands
 * the match to PrivateTournamentManager.
 */
#include "online/PrivateTournamentDetails.h"

#include "core/GameManager.h"
#include "core/IMessageBoxView.h"
#include "gameui/UiKit.h"
#include "localisation/LanguageManager.h"
#include "online/CompetitionRules.h"
#include "online/PrivateTournamentManager.h"
#include "online/PrivateTournamentRules.h"
#include "online/ServerManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
// Indexed by weatherID, so the count of four must agree with the range test in ShowTexts.
const char* kWeatherSprites[] = {"icon/weather_clear", "icon/weather_cloudy", "icon/weather_rain", "icon/weather_storm"};
int GameClock() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->_playerData.currentTimeUnix : 0;
}
}  // namespace

void PrivateTournamentDetails::Start() {
    // Moves each new row to the top, so rows started one after another end up in reverse order.
    transform->SetAsFirstSibling();
    ShowTexts();
}

// Writes the texts that depend on the row's numbers or the language. The creator's name, the
// opponent's name and level and the prize points are not among them, so a language change leaves
// those as they are.
void PrivateTournamentDetails::ShowTexts() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Noting the language here stops FixedUpdate from calling this again on the next step.
    if (LanguageManager* lm = LanguageManager::Instance()) shownLanguage_ = lm->currentLanguageID;
    if (creatorLevelText) creatorLevelText->text = GameManager::GetText("LEVEL") + " " + std::to_string(creatorLevel);
    if (mapID >= 0 && size_t(mapID) < gm->locationsData.size()) {
        if (bacgroundImage) bacgroundImage->sprite = gm->locationsData[size_t(mapID)].locationMapPanelImage;
        if (mapNameText) mapNameText->text = LanguageManager::ToUpper(gm->LocationName(mapID));
    }
    // With an empty key there is no text for this id, and the label keeps what it had.
    if (const char* key = CompetitionRules::TaskKey(taskID); *key && taskText) taskText->text = GameManager::GetText(key);
    if (const char* key = PrivateTournamentRules::MethodKey(method); *key && methodText)
        methodText->text = GameManager::GetText("FISHING_METHOD") + ": " + GameManager::GetText(key);
    if (buttonWeatherImage) {
        // Ids 0 to 3 have a picture; 4 or -1 hides the icon and is kept from indexing the array.
        bool known = weatherID >= 0 && weatherID < 4;
        buttonWeatherImage->gameObject->SetActive(known);
        if (known) buttonWeatherImage->sprite = Sprite(kWeatherSprites[weatherID]);
    }
    // JoinAndStart reads this value, so it must be worked out before a gold join; until then it is
    // 0.
    entryFeeGold = CompetitionRules::GoldFee(entryfee);
    if (entryFeeSilverText) entryFeeSilverText->text = std::to_string(entryfee);
    if (entryFeeGoldText) entryFeeGoldText->text = std::to_string(entryFeeGold);
    // The pool is two entry fees, one from each side: a fee of 50 shows 100.
    if (prizepoolCoinsText) prizepoolCoinsText->text = std::to_string(2 * entryfee);
    if (const char* key = CompetitionRules::DayStageKey(dayID); *key && dayStageText) dayStageText->text = GameManager::GetText(key);
    if (levelRangeText)
        levelRangeText->text = GameManager::GetText("LEVEL_RANGE") + " " + std::to_string(levelReqMin) + " - " +
                               std::to_string(levelReqMax);
}

// Hides the enter button but does not show it: while a started match has minutes left, the button
// keeps the state it was given; before the start, or once the minutes run out, it is switched off
// on every step.
void PrivateTournamentDetails::FixedUpdate() {
    if (LanguageManager* lm = LanguageManager::Instance(); lm && lm->currentLanguageID != shownLanguage_) ShowTexts();
    if (!EnterButton) return;
    if (timeStart > 0) {
        int m = PrivateTournamentRules::MinutesLeft(timeStart, duration, GameClock());
        if (m > 0) {
            if (durationText) durationText->text = std::to_string(m) + " " + GameManager::GetText("MINUTES");
            return;
        }
        if (durationText) durationText->text = GameManager::GetText("MATCH_DONE");
        EnterButton->gameObject->SetActive(false);
    } else {
        // A match can only be entered once the server has started it.
        EnterButton->gameObject->SetActive(false);
    }
}

// coins_type is 0 for silver and 1 for gold, the same order as joinButtons; other values do
// nothing. The purse is only checked here, not charged, and the fee and its kind are noted in the
// manager before the request goes out.
void PrivateTournamentDetails::JoinAndStart(int coins_type) {
    GameManager* gm = GameManager::Instance();
    PrivateTournamentManager* m = PrivateTournamentManager::Instance();
    if (!gm || !m) return;
    const PlayerData& pd = gm->_playerData;
    int fee;
    if (coins_type == 1) fee = entryFeeGold;
    else if (coins_type == 0) fee = entryfee;
    else return;
    int purse = coins_type == 1 ? pd.playerGoldCoins : pd.playerSilverCoins;
    // A purse equal to the fee is enough. With a fee of 50 and 30 coins, the message names the
    // missing 20.
    if (purse < fee) {
        // A wrong press is told, not silently ignored.
        std::string text = GameManager::GetText(coins_type == 1 ? "NEED_MORE_GOLD_COINS" : "NEED_MORE_SILVER_COINS",
                                                std::to_string(fee - purse));
        gm->BuildMessage(IMessageBoxView::NoMoreCoinsAddCoins, text);
        return;
    }
    m->joinCoinsValue = fee;
    m->joinType = coins_type;
    for (Button* b : joinButtons)
        if (b) b->interactable = false;  // one join at a time; the answer refreshes the list
    if (ServerManager* sm = ServerManager::Instance()) sm->JoinPrivateTournament(ID, coins_type);
}

void PrivateTournamentDetails::EnterButtonStart() {
    GamePrivateTournament t;
    t.tournamentPrivateID = ID;
    t.mapID = mapID;
    t.taskType = taskID;
    t.priceNormal = entryfee;
    t.duration = duration;
    t.timeStart = timeStart;
    t.method = method;
    t.dayStageType = dayID;
    t.weatherType = weatherID;
    // When the match can't be entered, the button stays usable for another try; otherwise it is
    // locked, so a second press can't start another entry while this one is under way.
    if (!PrivateTournamentManager::EnterMatch(world(), t)) return;
    EnterButton->interactable = false;
    if (Transform* label = EnterButton->transform->Find("Label"))
        if (auto* text = label->gameObject->GetComponent<Text>()) text->text = GameManager::GetText("LOADING");
}

PrivateTournamentDetails* PrivateTournamentDetails::Build(Transform* content) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    GameObject* row = K::ListRow(content, "PrivateTournamentDetails", 170);
    auto* d = row->AddComponent<PrivateTournamentDetails>();
    Transform* r = &row->transform;
    K::Rect(r, "Back", {0, 0}, {1440, 170}, P::Row, Sprite("ui/panel"));
    d->bacgroundImage = K::Icon(r, "MapImage", {}, {10, 0}, {220, 150}, A::Left);
    d->mapNameText = K::Label(r, "MapName", "", 30, {245, 12}, {360, 44}, TextAnchor::MiddleLeft, P::TextMain, A::TopLeft);
    d->mapNameText->fontStyle = Text::FontStyle::Bold;
    d->taskText = K::Label(r, "Task", "", 22, {245, 60}, {360, 32}, TextAnchor::MiddleLeft, P::TextDim, A::TopLeft);
    d->methodText = K::Label(r, "Method", "", 22, {245, 94}, {360, 32}, TextAnchor::MiddleLeft, P::TextDim, A::TopLeft);
    d->levelRangeText = K::Label(r, "LevelRange", "", 22, {245, 128}, {360, 32}, TextAnchor::MiddleLeft, P::TextDim, A::TopLeft);

    d->creatorNameText = K::Label(r, "CreatorName", "", 26, {620, 14}, {300, 40}, TextAnchor::MiddleLeft, P::TextMain, A::TopLeft);
    d->creatorLevelText = K::Label(r, "CreatorLevel", "", 20, {620, 52}, {300, 30}, TextAnchor::MiddleLeft, P::TextDim, A::TopLeft);
    K::Label(r, "Vs", "VS", 22, {620, 84}, {60, 30}, TextAnchor::MiddleLeft, P::Good, A::TopLeft)->fontStyle = Text::FontStyle::Bold;
    d->oponentNameText = K::Label(r, "OponentName", "...", 26, {670, 82}, {250, 36}, TextAnchor::MiddleLeft, P::TextMain, A::TopLeft);
    d->oponentLevelText = K::Label(r, "OponentLevel", "", 20, {620, 120}, {300, 30}, TextAnchor::MiddleLeft, P::TextDim, A::TopLeft);

    d->durationText = K::Label(r, "Duration", "", 24, {935, 14}, {115, 40}, TextAnchor::MiddleLeft, P::TextMain, A::TopLeft);
    d->buttonWeatherImage = K::Icon(r, "WeatherImage", {}, {935, 60}, {48, 48}, A::TopLeft);
    d->dayStageText = K::Label(r, "DayStage", "", 22, {992, 64}, {160, 40}, TextAnchor::MiddleLeft, P::TextDim, A::TopLeft);
    K::LocLabel(r, "PoolLabel", "PRIZE_POOL", 20, {935, 112}, {120, 44}, TextAnchor::MiddleLeft, false, P::TextDim, A::TopLeft);
    d->prizepoolCoinsText = K::Label(r, "PrizePool", "", 24, {1050, 112}, {70, 44}, TextAnchor::MiddleRight, P::Accent, A::TopLeft);
    K::Icon(r, "PoolCoin", Sprite("coin/silver"), {1124, 122}, {26, 26}, A::TopLeft)->color = P::Silver;
    d->prizepoolRPText = K::Label(r, "PrizePoints", "", 22, {1050, 18}, {100, 34}, TextAnchor::MiddleRight, P::Good, A::TopLeft);

    // Joining, in silver or a small gold fee; the player's own match shows the enter button.
    GameObject* join = K::Box(r, "JoinPanel", {14, 0}, {270, 150}, A::Right);
    d->JoinPanelButtons = join;
    const char* coins[2] = {"coin/silver", "coin/gold"};
    const Color tints[2] = {P::Silver, P::Gold};
    // Pointers to the member fields, so the loop can store each fee label in the right one.
    Text** values[2] = {&d->entryFeeSilverText, &d->entryFeeGoldText};
    for (int c = 0; c < 2; ++c) {
        // Two buttons 66 high at 4 and 80 leave a gap of 10 and end at 146 in a box of 150. c is
        // captured by value, so each button keeps its own coin type.
        Button* b = K::MakeButton(&join->transform, c == 0 ? "JoinSilverButton" : "JoinGoldButton", "JOIN", {0, c == 0 ? 4.f : 80.f},
                                  {270, 66}, [d, c] { d->JoinAndStart(c); }, UiKit::ButtonStyle::Primary, A::Top);
        d->joinButtons[c] = b;
        // The caption goes to the left to leave room for the fee and the coin.
        if (Transform* label = b->transform->Find("Label"))
            if (auto* t = label->gameObject->GetComponent<Text>()) t->alignment = TextAnchor::MiddleLeft;
        *values[c] = K::Label(b->transform, "Fee", "", 26, {56, 0}, {100, 50}, TextAnchor::MiddleRight, P::TextDark, A::Right);
        (*values[c])->fontStyle = Text::FontStyle::Bold;
        K::Icon(b->transform, "Coin", Sprite(coins[c]), {14, 0}, {38, 38}, A::Right)->color = tints[c];
    }
    // Takes the same place at the right edge as the join panel, so the two should not be shown
    // together; this one starts hidden.
    d->EnterButton = K::MakeButton(r, "EnterButton", "ENTER", {14, 0}, {270, 100}, [d] { d->EnterButtonStart(); },
                                   UiKit::ButtonStyle::Primary, A::Right);
    d->EnterButton->gameObject->SetActive(false);
    return d;
}

}  // namespace lakeside
