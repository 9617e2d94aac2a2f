/*
 * Runs one quest task during a trip: it counts catches, runs the clock and pays out on success.
 * Start copies the task's targets from the trip stored in the player data; catches then arrive
 * through updateQuestValues, and time passes through FixedUpdate. Either ending just raises
 * endPending_, and FixedUpdate opens the dialog once the catch panel is gone. A next task or a
 * retry does not reset this object: a new tracker replaces it and reads the trip again.
 */
#include "progression/QuestInGame.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/ILocationSession.h"
#include "core/IOnlineReporter.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "localisation/LanguageManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/PlayerHeader.h"
#include "progression/QuestRules.h"

namespace lakeside {

namespace {

constexpr Color kRed{1, 0, 0, 1};

}  // namespace

// Looks the task up from the two ids on each call instead of keeping a pointer. The callers treat
// null as having no task and do nothing.
const GameQuests::Task* QuestInGame::task() const { return QuestRules::FindTask(quest_id, task_id); }

void QuestInGame::Start() {
    if (transform->parent()) transform->SetSiblingIndex(4);
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const auto& trip = gm->_playerData.CurrentLocationInfo;
    quest_id = trip.questID;
    task_id = trip.taskID;
    const GameQuests::Task* t = task();
    if (!t) return;
    // Set once the task is known. Without it updateQuestValues and calculateTimeEnd return at
    // once, so a tracker with no task stays idle.
    started_ = true;
    // The clock text is rebuilt every fixed step, so its words are looked up once here.
    minutesWord_ = GameManager::GetText("QUEST_MINUTES");
    secondsWord_ = GameManager::GetText("QUEST_SECONDS");
    timesUpText_ = GameManager::GetText("QUEST_TIME_UP");
    targetFishAmount = t->amountFish;
    targetFishWeight = t->amountFishTotalWeight;
    targetFishID = t->fishID;
    currentTimeToEnd = static_cast<float>(t->durationTime);
    const std::string& country = gm->gameQuests[static_cast<size_t>(quest_id)].country;
    if (questTitleText) questTitleText->text = LanguageManager::ToUpper(GameManager::GetText("QUEST_TITLE", country));
    if (questTaskText)
        questTaskText->text =
            QuestRules::getTaskText(quest_id, task_id, targetFishID, targetFishAmount, targetFishWeight);
    if (questRankingPointsText) questRankingPointsText->text = std::to_string(t->rankingPointsPrize);
    if (questCoinsText) questCoinsText->text = std::to_string(t->coinsPrize);
    // Draws the bar, the percentage and the clock now, without waiting for a catch or the next
    // fixed step.
    calculateTasksprogress();
    calculateTimeEnd();
}

// The dialog is a sibling of this card, not a child, so it would outlive the tracker, with buttons
// still pointing at it.
void QuestInGame::OnDestroy() {
    if (doneDialog) world().Destroy(doneDialog.get());
}

// Finds the panel by its object name. One that is already marked destroyed counts as closed, so
// the end dialog is not held back by it.
bool QuestInGame::CatchPanelOpen() const {
    GameObject* panel = world().Find("CatchFishInfoPanel");
    return panel && !panel->IsDestroyed();
}

void QuestInGame::FixedUpdate() {
    // The end waits for the fish in hand to be sold or released: the dialog would cover its
    // buttons, and the return to the menu would take the sale away.
    if (endPending_ && !CatchPanelOpen()) {
        // Cleared before the dialog opens, so it is shown once and not again on each later step.
        endPending_ = false;
        ShowEnd(isTaskCompleted);
        // Success returns to the menu by itself after the delay. A failed task has no timer and
        // waits for the player's answer.
        if (isTaskCompleted) Invoke(kCloseAfterSeconds, [this] { noButton(); });
    }
    PlayerData* pd = GameManager::Profile();
    if (pd && pd->CurrentLocationInfo.locationType == PlayerData::CCurrentLocation::Quest) calculateTimeEnd();
}

void QuestInGame::updateQuestValues(int fishID, float fishWeight) {
    // A quest pays once: nothing counts after the task has ended either way.
    if (!started_ || ended()) return;
    const GameQuests::Task* t = task();
    // Count receives both totals to update; when it returns false the catch does not matter to
    // this task and nothing is redrawn.
    if (!t || !QuestRules::Count(*t, fishID, fishWeight, totalFish, totalWeight)) return;
    checkTaskReached();
}

// The task line shows what is still to catch, not the original target, so it shrinks with each
// catch that counts.
void QuestInGame::calculateTasksprogress() {
    const GameQuests::Task* t = task();
    if (!t) return;
    QuestRules::Progress p = QuestRules::Compute(*t, totalFish, totalWeight);
    if (questValueProgressImage) questValueProgressImage->fillAmount = std::clamp(p.fill, 0.f, 1.f);
    if (questTaskText) questTaskText->text = QuestRules::getTaskText(quest_id, task_id, targetFishID, p.fishLeft, p.weightLeft);
    if (questValueText) questValueText->text = std::to_string(p.percent) + "%";
}

// The redraw has to come first: taskCompleted replaces the task line with the done message, and a
// redraw after it would write the remaining amounts over that.
void QuestInGame::checkTaskReached() {
    calculateTasksprogress();
    const GameQuests::Task* t = task();
    if (t && QuestRules::Reached(*t, totalFish, totalWeight)) taskCompleted();
}

// Takes one step off the clock and updates all that depends on it: bar, text, colour, the offer of
// more time and the failure at zero. It stops once the task is completed and holds still while the
// quest time is paused.
void QuestInGame::calculateTimeEnd() {
    if (!started_ || isTaskCompleted) return;
    if (ILocationSession* location = ILocationSession::Current(); location && location->QuestTimePaused()) return;
    const GameQuests::Task* t = task();
    if (!t) return;
    currentTimeToEnd = std::max(0.f, currentTimeToEnd - Time::deltaTime());
    // The bar shows the elapsed share: with 75 of 300 seconds left it is 1 - 0.25 = 0.75. Bought
    // time can lift the remainder above the task's duration, which would give a negative share,
    // hence the clamp. The lower limit of 1 avoids dividing by zero.
    if (questTimeProgressImage)
        questTimeProgressImage->fillAmount =
            std::clamp(1.f - currentTimeToEnd / static_cast<float>(std::max(1, t->durationTime)), 0.f, 1.f);
    QuestRules::TimeLine line = QuestRules::TimeText(currentTimeToEnd, minutesWord_, secondsWord_, timesUpText_);
    timeRed_ = timeRed_ || line.red;  // once red, it stays red for the trip
    if (questTimeText) {
        if (questTimeText->text != line.text) questTimeText->text = line.text;
        if (timeRed_) questTimeText->color = kRed;
    }
    if (moreTimePanel) {
        // Once the task has failed the offer stays hidden, even though this method keeps running
        // with the clock at 0.
        bool offer = !isTaskFailed && QuestRules::MoreTimeOffered(currentTimeToEnd);
        if (moreTimePanel->activeSelf() != offer) moreTimePanel->SetActive(offer);
    }
    if (currentTimeToEnd <= 0 && !isTaskFailed) taskFailed();
}

void QuestInGame::BuyMoreTime() {
    PlayerData* pd = GameManager::Profile();
    if (!pd || ended()) return;
    // Here 1 selects the gold purse; taskCompleted passes 0 for silver. The notice names the
    // shortfall, so a price of 5 with 3 in the purse would read 2.
    if (pd->playerGoldCoins < QuestRules::kMoreTimeGold || !pd->SubCoins(1, QuestRules::kMoreTimeGold)) {
        // Nothing changes; the player is told why the press did nothing.
        if (GameManager* gm = GameManager::Instance())
            gm->ShowQuickNotificationBox(pd->icons.goldCoins,
                                         GameManager::GetText("NEED_MORE_GOLD_COINS",
                                                                  std::to_string(QuestRules::kMoreTimeGold - pd->playerGoldCoins)));
        return;
    }
    currentTimeToEnd += QuestRules::kMoreTimeSeconds;
    // Shows the added time at once and withdraws the offer if enough is now left.
    calculateTimeEnd();
}

// One dialog serves both endings; the flag picks its picture, headline and question. The headline
// is found by path, so the names "Card" and "Headline" given in Build must stay as they are.
void QuestInGame::ShowEnd(bool success) {
    if (doneImage) doneImage->sprite = success ? successSprite : failSprite;
    if (questionText)
        questionText->text = GameManager::GetText(success ? "QUEST_NEXT_QUESTION" : "QUEST_RESTART_QUESTION");
    if (doneDialog) {
        if (Transform* title = doneDialog->transform.Find("Card/Headline"))
            if (auto* text = title->gameObject->GetComponent<Text>())
                text->text = GameManager::GetText(success ? "QUEST_COMPLETED" : "QUEST_FAILED");
        doneDialog->SetActive(true);
    }
    if (sound) sound->Play();
}

// Just marks the ending; FixedUpdate shows the dialog. Whichever ending comes first stands, so a
// task already completed cannot fail afterwards.
void QuestInGame::taskFailed() {
    if (isTaskCompleted || isTaskFailed) return;
    isTaskCompleted = false;
    isTaskFailed = true;
    if (moreTimePanel) moreTimePanel->SetActive(false);
    endPending_ = true;
}

void QuestInGame::taskCompleted() {
    // Runs once, however many catches arrive before the trip closes.
    if (isTaskCompleted || isTaskFailed) return;
    GameManager* gm = GameManager::Instance();
    const GameQuests::Task* t = task();
    if (!gm || !t) return;
    // This flag also stops the clock in calculateTimeEnd, so time cannot run out on a finished
    // task.
    isTaskCompleted = true;
    if (moreTimePanel) moreTimePanel->SetActive(false);
    if (questTaskText) questTaskText->text = GameManager::GetText("QUEST_TASK_DONE");
    endPending_ = true;

    PlayerData& pd = gm->_playerData;
    pd.playerPoints += t->rankingPointsPrize;
    pd.AddCoins(0, t->coinsPrize, true);
    // The task must be marked as done before checkQuestReached below, or the quest's last task
    // would not count towards finishing the quest.
    pd.TaskQuestReached(quest_id, task_id);
    if (IOnlineReporter* online = IOnlineReporter::Current()) online->SendRankingPoint(t->rankingPointsPrize, false);

    if (pd.checkQuestReached(quest_id)) {
        int next = QuestRules::NextMapAfter(quest_id);
        int quests = static_cast<int>(gm->gameQuests.size());
        // A quest id is also a map id, so finishing a quest can grant the licence for another map.
        // The last quest grants nothing: with 10 quests, id 9 fails the first test. A licence
        // already held is not added again.
        if (quest_id < quests - 1 && next < quests && !pd.checkPlayerLicense(next))
            pd.AddLicense(next, gm->gameQuests[static_cast<size_t>(next)].country);
    }
    // Saved once at the end, so that points, coins, the finished task and any new licence are
    // stored together.
    pd.SavePlayerData();
    // The return to the menu is timed from the dialog; the timer dies with this panel, so a
    // next task or a restart cancels it.
}

// Yes means the next task after a success and the same task again after a failure. The header is
// preferred when there is one; the static methods do the same work without it. If no task is left
// to load, the return timer started after the success keeps running.
void QuestInGame::yesButton() {
    PlayerHeader* header = PlayerHeader::Find();
    if (isTaskCompleted) {
        if (header) header->loadNewQuest(quest_id);
        else LoadNewQuest(quest_id);
    } else if (isTaskFailed) {
        if (header) header->restartQuest();
        else RestartQuest();
    }
}

void QuestInGame::ShowPanel(World& world) {
    if (PlayerHeader* header = PlayerHeader::Find()) {
        header->ShowQuestPanel();
        return;
    }
    GameManager* gm = GameManager::Instance();
    // Without a header the same conditions are checked here: the trip must be a quest and the
    // location must have an angler.
    if (!gm || gm->_playerData.CurrentLocationInfo.locationType != PlayerData::CCurrentLocation::Quest) return;
    if (!ILocationSession::Current() || !ILocationSession::Current()->HasAngler()) return;
    GameObject* canvas = world.Find("Canvas");
    Template t = Template::Find(kTemplate);
    if (!canvas || !t) return;
    // Old trackers go first, inactive ones included, so that two of them do not count the same
    // catch. Their dialogs go with them through OnDestroy.
    for (QuestInGame* old : world.FindObjectsOfType<QuestInGame>(true)) world.Destroy(old->gameObject);
    t.Instantiate(&canvas->transform);
}

void QuestInGame::LoadNewQuest(int questID) {
    GameManager* gm = GameManager::Instance();
    World* w = World::Current();
    if (!gm || !w || questID < 0 || static_cast<size_t>(questID) >= gm->gameQuests.size()) return;
    // A negative result means every task of this quest is done; the current card then stays as it
    // is.
    int next = QuestRules::FirstOpenTask(gm->_playerData, questID, gm->gameQuests[static_cast<size_t>(questID)]);
    if (next < 0) return;
    // Must be written before the panel is built, because the new tracker's Start reads its task
    // from here. The trip's questID is left alone, which fits yesButton passing the quest already
    // under way.
    gm->_playerData.CurrentLocationInfo.taskID = next;
    ShowPanel(*w);
}

// The trip still holds the same quest and task ids, so a new tracker is enough to bring back the
// full time and zero counts.
void QuestInGame::RestartQuest() {
    if (World* w = World::Current()) ShowPanel(*w);
}

// Leaves for the menu. The No button, Esc and the timer after a success all end here. The loading
// panel is optional, and the scene change goes ahead without it.
void QuestInGame::noButton() {
    if (World* w = World::Current()) {
        if (GameObject* loading = w->Find("LoadingPanel")) loading->SetActive(true);
        w->LoadScene("MainScene");
    }
}

GameObject* QuestInGame::Build(World&, Transform* parent) {
    using K = UiKit;
    using P = UiKit::Palette;
    using A = UiKit::Anchor;
    GameObject* root = K::Box(parent, kObjectName, {30, 190}, {520, 330}, A::TopLeft);
    auto* q = root->AddComponent<QuestInGame>();
    Transform* t = &root->transform;
    K::Rect(t, "Back", {0, 0}, {520, 330}, P::Card);
    K::Rect(t, "Stripe", {0, 0}, {520, 10}, P::Accent, Sprite(), A::Top);
    q->questTitleText = K::Label(t, "Title", "", 28, {0, 20}, {480, 40}, TextAnchor::MiddleLeft, P::Accent, A::Top);
    q->questTitleText->fontStyle = Text::FontStyle::Bold;
    q->questTaskText = K::Label(t, "Task", "", 24, {0, 62}, {480, 66}, TextAnchor::UpperLeft, P::TextMain, A::Top);

    // Progress with its percentage, then the clock with the elapsed-time bar.
    q->questValueProgressImage = K::Bar(t, "ProgressBar", {20, 140}, {370, 26}, P::Good, A::TopLeft);
    q->questValueText = K::Label(t, "Progress", "0%", 26, {20, 138}, {100, 30}, TextAnchor::MiddleRight, P::TextMain,
                                 A::TopRight);
    q->questValueText->fontStyle = Text::FontStyle::Bold;
    q->questTimeText = K::Label(t, "Time", "", 24, {20, 180}, {480, 34}, TextAnchor::MiddleLeft, P::TextDim, A::TopLeft);
    q->questTimeProgressImage = K::Bar(t, "TimeBar", {20, 220}, {480, 14}, P::Secondary, A::TopLeft);

    // Rewards: ranking points and silver coins.
    K::LocLabel(t, "RewardLabel", "REWARD", 22, {20, 16}, {150, 36}, TextAnchor::MiddleLeft, false, P::TextDim,
                A::BottomLeft);
    K::Label(t, "PointsStar", "\u2605", 26, {170, 16}, {34, 36}, TextAnchor::MiddleCenter, P::Gold, A::BottomLeft);
    q->questRankingPointsText =
        K::Label(t, "Points", "", 24, {206, 16}, {90, 36}, TextAnchor::MiddleLeft, P::TextMain, A::BottomLeft);
    K::Icon(t, "CoinIcon", Sprite("coin/silver"), {300, 18}, {32, 32}, A::BottomLeft)->color = P::Silver;
    q->questCoinsText = K::Label(t, "Coins", "", 24, {340, 16}, {160, 36}, TextAnchor::MiddleLeft, P::TextMain,
                                 A::BottomLeft);

    // The offer of more time, under the card while little is left.
    Button* more = K::MakeButton(t, "MoreTime", "QUEST_MORE_TIME", {0, -84}, {520, 70}, [q] { q->BuyMoreTime(); },
                                 UiKit::ButtonStyle::Primary, A::Bottom);
    q->moreTimePanel = more->gameObject;
    // Starts hidden; calculateTimeEnd shows it when the remaining time calls for it.
    q->moreTimePanel->SetActive(false);

    // The end dialog.
    // Over the whole screen, so it lives beside the card; the tracker takes it along when it goes.
    GameObject* dialog = K::Backdrop(parent, "QuestDone");
    GameObject* card = K::Panel(&dialog->transform, "Card", {760, 500});
    UiKit::Animate(card, 0.3f);
    K::Label(&card->transform, "Headline", "", 40, {0, 30}, {700, 56}, TextAnchor::MiddleCenter, P::Accent, A::Top)
        ->fontStyle = Text::FontStyle::Bold;
    q->doneImage = K::Icon(&card->transform, "Picture", q->successSprite, {0, 40}, {150, 150});
    q->questionText = K::Label(&card->transform, "Question", "", 30, {0, -80}, {680, 80});
    K::MakeButton(&card->transform, "YesButton", "YES", {-150, 40}, {260, 80}, [q] { q->yesButton(); },
                  UiKit::ButtonStyle::Primary, A::Bottom);
    K::MakeButton(&card->transform, "NoButton", "NO", {150, 40}, {260, 80}, [q] { q->noButton(); },
                  UiKit::ButtonStyle::Secondary, A::Bottom);
    // Esc counts as No, so it leaves the location instead of just hiding the dialog.
    dialog->AddComponent<EscapeClose>([q] { q->noButton(); });
    q->doneDialog = dialog;
    dialog->SetActive(false);

    // ShowEnd plays this sound for success and failure alike.
    auto* audio = root->AddComponent<AudioSource>();
    audio->clip = "bell";
    q->sound = audio;
    return root;
}

// ShowPanel looks the template up under the same constant, so this has to run before a tracker can
// be opened that way.
void QuestInGame::RegisterTemplate() { Template::Register(Template(kTemplate, &QuestInGame::Build)); }

}  // namespace lakeside
