/*
 * Shows the day's records as a panel with a countdown and a row per species. OnEnable asks the
 * server for the reset time and the records, RecordsLoaded marks that they came, and FixedUpdate
 * then fills the list and runs the clock. The data itself is read from the shared player profile.
 * Three flags steer this: loaded, shown, and waiting for the next round. When the round runs out,
 * both requests are sent again and the rows are rebuilt.
 */
#include "online/DailyRecordsUI.h"

#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "online/OnlineTemplates.h"
#include "localisation/LanguageManager.h"
#include "online/CompetitionRules.h"
#include "online/ServerManager.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
// Gives null both for a missing child and for a child without a Text, so callers test one pointer.
Text* TextIn(GameObject* row, const char* name) {
    Transform* t = row->transform.Find(name);
    return t ? t->gameObject->GetComponent<Text>() : nullptr;
}
}  // namespace

void DailyRecordsUI::OnEnable() {
    // Cleared before the requests go out, so records from an earlier visit don't count as loaded
    // and the list is built afresh when the panel opens.
    isLoadedRecords = isRecordsShow = isWaitingForNewRound = false;
    if (timeText) timeText->text = GameManager::GetText("LOADING");
    if (ServerManager* sm = ServerManager::Instance()) {
        sm->GetRecordsTimes();
        sm->GetRecords();
        if (!sm->isLogged && timeText) timeText->text = GameManager::GetText("NO_CONNECTION");
    }
}

void DailyRecordsUI::FixedUpdate() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !isLoadedRecords) return;
    const PlayerData& pd = gm->_playerData;
    // Zero in either time means it is not known yet; a difference taken from it would give a false
    // countdown or end the round at once.
    if (pd.timeRecordsReset == 0 || pd.currentTimeUnix == 0) return;
    timeLeft = pd.timeRecordsReset - pd.currentTimeUnix;
    if (timeLeft > 0) {
        putRecordsList();
        isWaitingForNewRound = false;
    }
    if (timeLeft >= 0) {
        if (timeText) timeText->text = GameManager::GetText("TIME_RESET") + ": " + CompetitionRules::RecordsTime(timeLeft);
        return;
    }
    // Asks once per expired round: the flag stays up until a positive time left clears it, so an
    // unchanged reset time causes no request on every step. Clearing isRecordsShow makes the next
    // putRecordsList replace the rows.
    if (!isWaitingForNewRound) {
        if (ServerManager* sm = ServerManager::Instance()) {
            sm->GetRecordsTimes();
            sm->GetRecords();
        }
        isWaitingForNewRound = true;
        isLoadedRecords = isRecordsShow = false;
    }
}

void DailyRecordsUI::putRecordsList() {
    GameManager* gm = GameManager::Instance();
    // FixedUpdate calls this on every step while time is left, so isRecordsShow keeps the rows
    // from being rebuilt each time.
    if (isRecordsShow || !gm || !listRecordsContent) return;
    // Walks a copy of the child list, because destroying a child may change the original during
    // the loop.
    for (Transform* child : std::vector<Transform*>(listRecordsContent->transform.children()))
        world().Destroy(child->gameObject);
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    for (size_t id = 0; id < gm->gameFish.size(); ++id) {
        const GameFish& fish = gm->gameFish[id];
        GameObject* row = K::ListRow(&listRecordsContent->transform, "Record" + std::to_string(id), 76);
        Transform* t = &row->transform;
        K::Rect(t, "Back", {0, 0}, {1400, 76}, P::Row, Sprite("ui/panel"));
        K::Icon(t, "FishImage", fish.image, {12, 0}, {100, 66}, A::Left);
        K::Label(t, "FishName", LanguageManager::ToUpper(GameManager::GetText(fish.name_language_key)), 26, {130, 0},
                 {300, 70}, TextAnchor::MiddleLeft, P::TextMain, A::Left)
            ->fontStyle = Text::FontStyle::Bold;
        K::Label(t, "FishWeight", "-", 28, {440, 0}, {180, 70}, TextAnchor::MiddleCenter, P::Accent, A::Left);
        K::Icon(t, "BaitImage", {}, {650, 0}, {60, 60}, A::Left)->gameObject->SetActive(false);
        K::Label(t, "LocationName", "", 24, {730, 0}, {260, 70}, TextAnchor::MiddleLeft, P::TextDim, A::Left);
        K::Label(t, "PlayerName", "", 26, {20, 0}, {380, 70}, TextAnchor::MiddleRight, P::TextMain, A::Right);
        // The index in gameFish is the species id that records carry as fishID; a row without a
        // record keeps its dash and hidden bait picture.
        checkRecord(static_cast<int>(id), row);
    }
    isRecordsShow = true;
}

bool DailyRecordsUI::checkRecord(int fishId, GameObject* row) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !row) return false;
    const PlayerData& pd = gm->_playerData;
    const PlayerData::CDailyRecords* rec = nullptr;
    for (const auto& r : pd.DailyRecords)
        if (r.fishID == fishId) {
            rec = &r;
            break;
        }
    if (!rec) return false;
    // Indices from the server pick a picture or a name only when the catalog has them.
    if (rec->baitID >= 0 && size_t(rec->baitID) < gm->gameBaits.size())
        if (Transform* b = row->transform.Find("BaitImage")) {
            b->gameObject->GetComponent<Image>()->sprite = gm->gameBaits[size_t(rec->baitID)].image;
            b->gameObject->SetActive(true);
        }
    if (Text* name = TextIn(row, "PlayerName")) {
        name->text = rec->playerName;
        name->color = rec->playerID == pd.playerID ? ownRecordColor : Color(1, 1, 1, 1);
    }
    if (Text* map = TextIn(row, "LocationName"))
        map->text = rec->mapID >= 0 && size_t(rec->mapID) < gm->locationsData.size()
                        ? LanguageManager::ToUpper(gm->locationsData[size_t(rec->mapID)].name)
                        : std::string();
    if (Text* w = TextIn(row, "FishWeight")) w->text = gm->ConvertWeight(rec->weight);
    return true;
}

GameObject* DailyRecordsUI::Build(World&, Transform* parent) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    GameObject* card = K::Panel(parent, "DailyRecordsPanel", {1480, 860}, "DAILY_RECORDS", {0, -50});
    auto* ui = card->AddComponent<DailyRecordsUI>();
    Transform* c = &card->transform;
    AddBackButton(c);
    ui->timeText = K::Label(c, "Time", "", 30, {30, 20}, {600, 64}, TextAnchor::MiddleRight, P::Accent, A::TopRight);
    ui->listRecordsContent = K::List(c, "List", {0, 110}, {1400, 720}, 6, A::Top);
    return card;
}

}  // namespace lakeside
