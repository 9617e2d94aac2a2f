/*
 * Builds and drives the quest screen: a list of maps with a button per task, beside a panel with
 * the chosen task's details. ShowTaskDetails stores the selection in quest_ID and task_ID, and
 * StartButton and buyQuest act on that pair, so a task has to be shown before either does
 * anything. Progress, licences and the trip live in the player data, which is read again at each
 * step rather than copied here. Build has to run first, as it creates the widgets and fills
 * buttons_.
 */
#include "progression/QuestsUI.h"

#include "core/GameManager.h"
#include "gameui/FloatingValue.h"
#include "gameui/UiKit.h"
#include "localisation/LanguageManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/QuestButton.h"
#include "progression/QuestRules.h"

namespace lakeside {

namespace {
constexpr int kNoMoreCoinsAddCoins = 1;  // the message type that offers more coins

const GameQuests::Task* TaskOf(int questID, int taskID) { return QuestRules::FindTask(questID, taskID); }
}  // namespace

void QuestsUI::Start() {
    // A negative quest_ID means that nothing has been chosen; a selection made before Start keeps
    // its details on show.
    if (quest_ID < 0) {
        if (detailsContent) detailsContent->SetActive(false);
        if (detailsReachedImage) detailsReachedImage->SetActive(false);
    }
}

void QuestsUI::OnEnable() {
    // Licences and progress may have changed while the screen was away.
    refreshButtonsQuest();
    // The kept selection is drawn again, because a task done or a licence gained meanwhile changes
    // which of its buttons and notes apply.
    if (quest_ID >= 0) ShowTaskDetails(quest_ID, task_ID);
    // Drops a reselection still waiting from an earlier opening, so that it cannot override the
    // one set up below.
    CancelInvoke();
    // The trip that brought the player here, read now: the menu puts the trip back to the start.
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->_playerData.CurrentLocationInfo.locationType != PlayerData::CCurrentLocation::Quest) return;
    int quest = gm->_playerData.CurrentLocationInfo.questID, task = gm->_playerData.CurrentLocationInfo.taskID;
    // Quest and task are captured by value, so the delayed call still selects the right button
    // after the trip in the player data has been reset.
    Invoke(kReselectDelay, [this, quest, task] { showCurrentTaskAndQuestDetails(quest, task); });
}

bool QuestsUI::checkIsQuestTaskReached(int questID, int taskID) const {
    GameManager* gm = GameManager::Instance();
    return gm && gm->_playerData.checkIsQuestTaskReached(questID, taskID);
}

// Matches the map and task indexes that Build gave each button; null when the list has no such
// button.
QuestButton* QuestsUI::ButtonFor(int questID, int taskIndex) const {
    for (QuestButton* b : buttons_)
        if (b->licenceMapID == questID && b->indexTask == taskIndex) return b;
    return nullptr;
}

// Selects a task and fills the panel from it. A task outside the catalog changes nothing, so the
// previous selection and its details stay.
void QuestsUI::ShowTaskDetails(int questID, int taskID) {
    GameManager* gm = GameManager::Instance();
    const GameQuests::Task* t = TaskOf(questID, taskID);
    if (!gm || !t) return;
    quest_ID = questID;
    task_ID = taskID;
    // Needs no range check of its own: TaskOf found a task, so questID lies within gameQuests.
    const GameQuests& quest = gm->gameQuests[static_cast<size_t>(questID)];
    if (detailsContent) detailsContent->SetActive(true);
    if (detailsHint) detailsHint->SetActive(false);
    if (detailsFlagImage) detailsFlagImage->sprite = quest.flagSprite;
    if (detailsCountryText) detailsCountryText->text = LanguageManager::ToUpper(quest.country);
    if (detailsTaskText)
        detailsTaskText->text = QuestRules::getTaskText(questID, taskID, t->fishID, t->amountFish, t->amountFishTotalWeight);
    // Whole minutes by integer division, the rest dropped: a durationTime of 630 shows as 10.
    if (detailsTimeText)
        detailsTimeText->text = std::to_string(t->durationTime / 60) + " " + GameManager::GetText("QUEST_MINUTES");
    if (detailsrewardsRankingPointsText) detailsrewardsRankingPointsText->text = std::to_string(t->rankingPointsPrize);
    if (detailsCoinsPrizeText) detailsCoinsPrizeText->text = std::to_string(t->coinsPrize);

    // These two flags decide the lower half of the panel. A done task shows the tick and the done
    // note, with no skip and a disabled start, whatever the licence. An open task offers start and
    // skip with a licence, or only the licence note without one.
    bool done = checkIsQuestTaskReached(questID, taskID);
    bool licensed = gm->_playerData.checkPlayerLicense(questID);
    if (detailsReachedImage) detailsReachedImage->SetActive(done);
    if (startButton) startButton->interactable = !done && licensed;
    if (startButtonText) startButtonText->text = LanguageManager::ToUpper(GameManager::GetText("START"));
    if (buyButton) {
        // Read before SetActive overwrites it. Going from one open task to another leaves the
        // button shown, so the price then moves on from the old value instead of restarting at 0.
        bool wasShown = buyButton->gameObject->activeSelf();
        buyButton->gameObject->SetActive(!done && licensed);
        if (!done && licensed && buyButtonValue) {
            // The price counts up from 0 each time the skip button appears.
            if (!wasShown) buyButtonValue->SetValue(0, false);
            buyButtonValue->SetValue(t->coinsBuyQuest, true);
        }
    }
    if (detailsNoteText)
        detailsNoteText->text = done ? GameManager::GetText("QUEST_TASK_DONE")
                                : licensed ? ""
                                           : GameManager::GetText("QUEST_NEEDS_LICENCE");
}

// Goes through the button rather than straight to ShowTaskDetails, so the list takes part in the
// selection; without a matching button nothing happens.
void QuestsUI::showCurrentTaskAndQuestDetails(int questID, int taskID) {
    if (QuestButton* b = ButtonFor(questID, taskID)) b->SelectButton();
}

void QuestsUI::refreshButtonsQuest() {
    for (QuestButton* b : buttons_) b->checkButtonByLicence();
}

void QuestsUI::StartButton() {
    GameManager* gm = GameManager::Instance();
    // The quest number also indexes locationsData, a separate list with its own length, hence the
    // second check. TaskOf comes first and rules out a negative number before the cast.
    if (!gm || !TaskOf(quest_ID, task_ID) || static_cast<size_t>(quest_ID) >= gm->locationsData.size()) return;
    // The same conditions that enable the button, tested again on the current player data before
    // the trip is changed.
    if (checkIsQuestTaskReached(quest_ID, task_ID) || !gm->_playerData.checkPlayerLicense(quest_ID)) return;
    auto& trip = gm->_playerData.CurrentLocationInfo;
    // Map and quest share one number: the quest at an index of gameQuests belongs to the map at
    // that index.
    trip.mapID = quest_ID;
    trip.questID = quest_ID;
    trip.taskID = task_ID;
    trip.locationType = PlayerData::CCurrentLocation::Quest;
    using L = PlayerData::CCurrentLocation;
    trip.dayType = static_cast<L::DayType>(Random::Range(0, 2));  // sunset or noon, never dusk
    trip.weatherType = L::Clear;
    if (startButtonText) startButtonText->text = LanguageManager::ToUpper(GameManager::GetText("LOADING"));
    // Disabled before the load begins, so a second press cannot start the trip again.
    if (startButton) startButton->interactable = false;
    // Saved before the scene is requested, so the stored data already names this trip when the
    // location loads.
    gm->_playerData.SavePlayerData();
    const std::string& scene = gm->locationsData[static_cast<size_t>(quest_ID)].sceneName;
    if (!world().LoadScene(scene)) {
        Log::Error("map {} names the scene '{}', which is not registered", quest_ID, scene);
        ShowTaskDetails(quest_ID, task_ID);  // the button comes back as it was
    }
}

// Pays to have the selected task marked as done without playing it. The order matters: check, pay,
// mark, save, and only then redraw and look at the next licence.
void QuestsUI::buyQuest() {
    GameManager* gm = GameManager::Instance();
    const GameQuests::Task* t = TaskOf(quest_ID, task_ID);
    // A done task is turned away before the payment, so it is not charged again.
    if (!gm || !t || checkIsQuestTaskReached(quest_ID, task_ID)) return;
    PlayerData& pd = gm->_playerData;
    // When the payment is refused, the message is the only effect: no task is marked and nothing
    // is saved.
    if (!pd.SubCoins(1, t->coinsBuyQuest)) {
        gm->BuildMessage(kNoMoreCoinsAddCoins, "");
        return;
    }
    pd.TaskQuestReached(quest_ID, task_ID);
    pd.SavePlayerData();  // the gold just paid, stored with the task
    // Asks the player data again instead of assuming the mark was made, then redraws the panel in
    // its done state.
    if (checkIsQuestTaskReached(quest_ID, task_ID)) ShowTaskDetails(quest_ID, task_ID);
    int quests = static_cast<int>(gm->gameQuests.size());
    // Skipping the last open task of a quest also grants the next map's licence, unless the player
    // has it. The bound keeps quest_ID + 1 inside the catalog: with 10 quests, number 9 has no
    // successor.
    if (pd.checkQuestReached(quest_ID) && quest_ID < quests - 1 && !pd.checkPlayerLicense(quest_ID + 1))
        pd.AddLicense(quest_ID + 1, gm->gameQuests[static_cast<size_t>(quest_ID + 1)].country);
    // Comes last, so the buttons reflect both the finished task and a licence just added.
    refreshButtonsQuest();
}

// Creates the whole screen under the parent and returns its root. It ends with the hint visible
// and the details hidden, the state that ShowTaskDetails reverses.
GameObject* QuestsUI::Build(World&, Transform* parent) {
    using K = UiKit;
    using P = UiKit::Palette;
    using A = UiKit::Anchor;
    GameObject* root = K::Fill(parent, "QuestsUI");
    // Added before the widgets, because the task buttons and the click handlers below hold this
    // pointer.
    auto* ui = root->AddComponent<QuestsUI>();
    Transform* r = &root->transform;
    GameManager* gm = GameManager::Instance();

    // The quest list: a row per map with its flag, its name and a button per task.
    GameObject* list = K::Panel(r, "List", {1130, 840}, "QUESTS", {50, 170}, A::TopLeft);
    float y = 96;
    // Without a game manager the list stays empty, but the details panel is still built.
    if (gm) {
        for (size_t m = 0; m < gm->gameQuests.size(); ++m) {
            const GameQuests& q = gm->gameQuests[m];
            GameObject* row = K::Box(&list->transform, "Row" + std::to_string(m), {0, y}, {1090, 70}, A::Top);
            K::Rect(&row->transform, "Back", {0, 0}, {1090, 70}, P::Row);
            K::Icon(&row->transform, "Flag", q.flagSprite, {12, 0}, {72, 48}, A::Left);
            K::Label(&row->transform, "Country", LanguageManager::ToUpper(q.country), 26, {96, 0}, {220, 60},
                     TextAnchor::MiddleLeft, P::TextMain, A::Left)
                ->fontStyle = Text::FontStyle::Bold;
            // Buttons begin at x 320, just past the country label that ends at 96 + 220 = 316, and
            // follow every 94 units: the third is at 508. Each is also kept in buttons_, which the
            // refresh and ButtonFor go through.
            for (size_t k = 0; k < q.tasks.size(); ++k)
                ui->buttons_.push_back(QuestButton::Build(&row->transform, ui, static_cast<int>(m), static_cast<int>(k),
                                                          {320.f + 94.f * static_cast<float>(k), 0}));
            // A row is 70 high, which leaves a gap of 4: the rows start at 96, 170, 244 and so on.
            y += 74;
        }
    }

    // The details of the chosen task.
    GameObject* side = K::Panel(r, "Details", {640, 840}, "", {50, 170}, A::TopRight);
    ui->detailsHint = K::LocLabel(&side->transform, "Hint", "QUEST_CHOOSE_TASK", 28, {0, 0}, {560, 200},
                                  TextAnchor::MiddleCenter, false, P::TextDim)
                          ->gameObject;
    GameObject* details = K::Fill(&side->transform, "Content");
    Transform* d = &details->transform;
    K::Rect(d, "Cover", {0, 0}, {640, 840}, P::Card);
    // The flag and the empty texts from here on are placeholders that ShowTaskDetails fills for
    // the chosen task.
    ui->detailsFlagImage = K::Icon(d, "Flag", Sprite(), {30, 30}, {120, 80}, A::TopLeft);
    ui->detailsCountryText = K::Label(d, "Country", "", 36, {170, 30}, {440, 80}, TextAnchor::MiddleLeft, P::Accent,
                                      A::TopLeft);
    ui->detailsCountryText->fontStyle = Text::FontStyle::Bold;
    K::LocLabel(d, "TaskLabel", "QUEST_TASK", 24, {30, 140}, {580, 34}, TextAnchor::MiddleLeft, true, P::TextDim,
                A::TopLeft);
    ui->detailsTaskText = K::Label(d, "Task", "", 30, {30, 180}, {580, 110}, TextAnchor::UpperLeft, P::TextMain,
                                   A::TopLeft);
    K::LocLabel(d, "TimeLabel", "QUEST_TIME_LIMIT", 24, {30, 300}, {300, 40}, TextAnchor::MiddleLeft, true, P::TextDim,
                A::TopLeft);
    ui->detailsTimeText = K::Label(d, "Time", "", 30, {330, 300}, {280, 40}, TextAnchor::MiddleRight, P::TextMain,
                                   A::TopLeft);
    K::LocLabel(d, "RewardLabel", "REWARD", 24, {30, 360}, {300, 40}, TextAnchor::MiddleLeft, true, P::TextDim,
                A::TopLeft);
    K::Label(d, "PointsStar", "\u2605", 30, {330, 360}, {40, 40}, TextAnchor::MiddleCenter, P::Gold, A::TopLeft);
    ui->detailsrewardsRankingPointsText =
        K::Label(d, "Points", "", 30, {375, 360}, {80, 40}, TextAnchor::MiddleLeft, P::TextMain, A::TopLeft);
    K::Icon(d, "CoinIcon", Sprite("coin/silver"), {460, 362}, {36, 36}, A::TopLeft)->color = P::Silver;
    ui->detailsCoinsPrizeText =
        K::Label(d, "Coins", "", 30, {502, 360}, {110, 40}, TextAnchor::MiddleLeft, P::TextMain, A::TopLeft);

    GameObject* reached = K::Box(d, "Reached", {0, 440}, {400, 100}, A::Top);
    K::Rect(&reached->transform, "Back", {0, 0}, {400, 100}, Color(0.35f, 0.82f, 0.42f, 0.25f));
    K::Label(&reached->transform, "Tick", "\u2713", 56, {20, 0}, {70, 90}, TextAnchor::MiddleCenter, P::Good, A::Left);
    K::LocLabel(&reached->transform, "Text", "QUEST_TASK_DONE", 30, {90, 0}, {300, 90}, TextAnchor::MiddleLeft, false,
                P::Good, A::Left);
    ui->detailsReachedImage = reached;
    reached->SetActive(false);

    // Stacked from the bottom edge: skip covers 40 to 120, start 150 to 240, and the note begins
    // at 250.
    ui->detailsNoteText = K::Label(d, "Note", "", 24, {0, 250}, {580, 60}, TextAnchor::MiddleCenter, P::TextDim, A::Bottom);
    ui->startButton = K::MakeButton(d, "StartButton", "START", {0, 150}, {560, 90}, [ui] { ui->StartButton(); },
                                    UiKit::ButtonStyle::Primary, A::Bottom);
    // Relies on MakeButton naming its text child "Label"; the result is used without a null check.
    // The text is kept because it switches between the start and loading words.
    ui->startButtonText = ui->startButton->transform->Find("Label")->gameObject->GetComponent<Text>();

    // The skip: its price counts up in gold.
    Button* buy = K::MakeButton(d, "SkipButton", "", {0, 40}, {560, 80}, [ui] { ui->buyQuest(); },
                                UiKit::ButtonStyle::Secondary, A::Bottom);
    Text* buyLabel = buy->transform->Find("Label")->gameObject->GetComponent<Text>();
    // The button's own label is hidden, as the caption, coin and price below take its place.
    buyLabel->gameObject->SetActive(false);
    K::LocLabel(buy->transform, "Caption", "QUEST_SKIP", 28, {24, 0}, {380, 70}, TextAnchor::MiddleLeft, true,
                P::TextMain, A::Left)
        ->fontStyle = Text::FontStyle::Bold;
    K::Icon(buy->transform, "GoldIcon", Sprite("coin/gold"), {24, 0}, {48, 48}, A::Right)->color = P::Gold;
    // Offset 82 from the right edge clears the coin, which takes up 24 to 72.
    Text* price = K::Label(buy->transform, "Price", "0", 32, {82, 0}, {80, 70}, TextAnchor::MiddleRight, P::Gold, A::Right);
    price->fontStyle = Text::FontStyle::Bold;
    ui->buyButtonValue = price->gameObject->AddComponent<FloatingValue>();
    ui->buyButtonValue->speed = 20;
    ui->buyButton = buy;
    // Hidden from the start, so the first open task shown counts its price up from 0.
    buy->gameObject->SetActive(false);

    ui->detailsContent = details;
    details->SetActive(false);
    return root;
}

// Has to run before the screen is created by its template name.
void QuestsUI::RegisterTemplate() { Template::Register(Template(kTemplate, &QuestsUI::Build)); }

}  // namespace lakeside
