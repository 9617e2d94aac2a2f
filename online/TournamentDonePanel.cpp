/*
 * Builds the results screen of a finished tournament, fills it from the tracker's list and pays
 * the player's prize when the screen is closed. Build creates the widgets and stores the tracker,
 * which Start needs to find the player's place and write the rows. FixedUpdate runs a timer down,
 * and closeByTouch ignores clicks until it reaches zero. The first accepted click leads through
 * delayed calls to addPrizes and then ExitToMainmenu. Start sets myPosition and prizepool, which
 * feed both the rows and the payment. Ids of paid tournaments stay in PlayerPrefs as
 * comma-separated text.
 */
#include "online/TournamentDonePanel.h"

#include <algorithm>
#include <sstream>

#include "core/GameManager.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "online/CompetitionRules.h"
#include "online/ServerManager.h"
#include "online/TournamentInScene.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
constexpr size_t kPaidKept = 64;  // recent tournaments remembered as paid

// Splits the stored text at commas and skips empty pieces: "12,,15" gives 12 and 15. The ids come
// out oldest first, because MarkPaid appends at the end.
std::vector<int> PaidIds(const char* key) {
    std::vector<int> ids;
    std::stringstream in(PlayerPrefs::GetString(key));
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) ids.push_back(std::atoi(item.c_str()));
    return ids;
}
}  // namespace

bool TournamentDonePanel::PrizePaid(int tournamentId, const char* key) {
    auto ids = PaidIds(key);
    return std::find(ids.begin(), ids.end(), tournamentId) != ids.end();
}

void TournamentDonePanel::MarkPaid(int tournamentId, const char* key) {
    auto ids = PaidIds(key);
    ids.push_back(tournamentId);
    // Drops ids from the front, the oldest: of 65, one goes and 64 stay. The size check must come
    // first, since end() - kPaidKept would point before the start of a shorter list.
    if (ids.size() > kPaidKept) ids.erase(ids.begin(), ids.end() - kPaidKept);
    std::string text;
    for (int id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    PlayerPrefs::SetString(key, text);
}

void TournamentDonePanel::Start() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !tournamentInScene) return;
    const PlayerData& pd = gm->_playerData;
    // People only: rivals stand in the list but take no place and no prize.
    std::vector<const protocol::CParticipants*> people;
    // The pointers lead into the tracker's vector, which PutParticipantsToList replaces with each
    // new answer, so they must not be kept beyond this call.
    for (auto& e : tournamentInScene->participants)
        if (!e.isRival) people.push_back(&e);
    // The tracker skips rivals in the same order as the loop above, so a place above 0 is the
    // player's index in people plus one.
    myPosition = tournamentInScene->getMyPrizePlace();
    // Every person adds one entry fee and rivals add none: a fee of 50 with 6 people and 2 rivals
    // gives 300.
    prizepool = pd.CurrentLocationInfo.entryFee * static_cast<int>(people.size());
    if (yourPosition) yourPosition->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        if (nameTexts[i]) nameTexts[i]->text = "-";
        if (pointsTexts[i]) pointsTexts[i]->text = "-";
        if (prizeTexts[i]) prizeTexts[i]->text = "-";
    }
    // Slots 0 to 2 are the podium rows and slot 3 is the player's own row, so these arrays are one
    // longer than those for names, points and prizes.
    for (int i = 0; i < 4; ++i) {
        if (playerValuesText[i]) playerValuesText[i]->text.clear();
        if (playerBestFishImages[i]) playerBestFishImages[i]->gameObject->SetActive(false);
    }
    if (wonTextImage) wonTextImage->SetActive(myPosition == 1);
    int type = pd.CurrentLocationInfo.typeID;
    // Writes one slot's result by tournament type: the number of fish for 0, their total weight
    // for 1, the best fish's weight for 2. Another type leaves the line empty.
    auto valueLine = [&](int slot, const protocol::CParticipants& e) {
        std::string line;
        if (type == 0) line = GameManager::GetText("TOTAL_AMOUNT_FISH") + ": <color=#94E202>" + tournamentInScene->ValueText(e) + "</color>";
        else if (type == 1) line = GameManager::GetText("TOTAL_AMOUNT_FISH_WEIGHT") + " " + gm->ConvertWeight(e.value);
        else if (type == 2) line = GameManager::GetText("BEST_FISH") + " " + gm->ConvertWeight(e.value);
        if (playerValuesText[slot]) playerValuesText[slot]->text = line;
        // The best fish's picture, for a fish the catalog knows.
        if (type == 2 && playerBestFishImages[slot] && e.fishID >= 0 && size_t(e.fishID) < gm->gameFish.size()) {
            playerBestFishImages[slot]->sprite = gm->gameFish[size_t(e.fishID)].image;
            playerBestFishImages[slot]->gameObject->SetActive(true);
        }
    };
    // With fewer than three people the remaining rows keep the dashes set above.
    for (size_t i = 0; i < std::min<size_t>(3, people.size()); ++i) {
        const auto& e = *people[i];
        int place = static_cast<int>(i) + 1;
        if (nameTexts[i]) {
            nameTexts[i]->text = e.playerName;
            if (e.playerID == pd.playerID) nameTexts[i]->color = ownNameColor;
        }
        if (pointsTexts[i]) pointsTexts[i]->text = "+ " + std::to_string(CompetitionRules::PlacePoints(place, pointsPrize));
        if (prizeTexts[i]) prizeTexts[i]->text = std::to_string(CompetitionRules::Prize(place, prizepool));
        valueLine(static_cast<int>(i), e);
    }
    // A place below the podium gets the fourth row. Place 5 reads people[4], which exists because
    // myPosition was counted over the same entries.
    if (myPosition > 3) {
        if (yourPosition) yourPosition->SetActive(true);
        if (yourPositionText) yourPositionText->text = std::to_string(myPosition);
        const auto& own = *people[size_t(myPosition - 1)];
        // A best-fish entry with a negative fishID has no fish to show, so slot 3 stays as cleared
        // above.
        if (type != 2 || own.fishID >= 0) valueLine(3, own);
    } else if (myPosition == 0 && yourPosition) {
        // Not in the list: no place, and nothing to collect.
        yourPosition->SetActive(true);
        if (yourPositionText) yourPositionText->text = "-";
    }
    if (closeText) closeText->gameObject->SetActive(false);
    if (myPosition == 1)
        if (auto* sound = GetComponent<AudioSource>()) sound->Play();
}

void TournamentDonePanel::FixedUpdate() {
    // After the timer has run out every later step returns here, so the closing hint is switched
    // on just once.
    if (closeTimer <= 0) return;
    // The starting value of 3 lasts about 150 steps of 0.02, and max stops it at exactly zero.
    closeTimer = std::max(0.f, closeTimer - 0.02f);
    if (closeTimer <= 0 && closeText) closeText->gameObject->SetActive(true);
}

void TournamentDonePanel::closeByTouch() {
    // The closing flag lets one click through. Without it, each further click during the closing
    // delay would schedule addPrizes and the scene change again.
    if (closeTimer > 0 || closing) return;
    closing = true;
    if (auto* anim = GetComponent<Animator>()) anim->SetTrigger("Close");
    // The delay equals the 0.3 s given to Animate in Build; the prize is paid only after it.
    Invoke(0.3f, [this] { addPrizes(); });
}

void TournamentDonePanel::addPrizes() {
    GameManager* gm = GameManager::Instance();
    if (gm) {
        PlayerData& pd = gm->_playerData;
        int tournamentId = pd.CurrentLocationInfo.tournamentID;
        // Paid once per tournament, however often the results are shown.
        if (myPosition >= 1 && myPosition <= 3 && !PrizePaid(tournamentId)) {
            // The id is stored before anything is added, so a later call for the same tournament
            // fails the PrizePaid test.
            MarkPaid(tournamentId);
            int points = CompetitionRules::PlacePoints(myPosition, pointsPrize);
            if (myPosition == 1) pd.playerTotalGoldAwards += 1;
            else if (myPosition == 2) pd.playerTotalSilverAwards += 1;
            else pd.playerTotalBronzeAwards += 1;
            pd.playerPoints += points;
            // The server hears the points the game added, not the first place's.
            if (ServerManager* sm = ServerManager::Instance()) sm->SendRankingPoint(points, myPosition == 1);
            // The prize goes in the second argument, the silver amount, and is worked out from the
            // same place and pool as the figure in the row.
            pd.AddCoins(0, CompetitionRules::Prize(myPosition, prizepool), true);
            Log::Info("tournament {}: place {}, {} points, {} silver", tournamentId, myPosition, points,
                      CompetitionRules::Prize(myPosition, prizepool));
        }
    }
    // Stands outside the prize checks, so a player without a prize, or one already paid, returns
    // to the menu too.
    Invoke(2.f, [this] { ExitToMainmenu(); });
}

void TournamentDonePanel::ExitToMainmenu() { world().LoadScene("MainScene"); }

GameObject* TournamentDonePanel::Build(Transform* parent, TournamentInScene* tracker) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    GameObject* root = K::Backdrop(parent, "TournamentDonePanel");
    auto* d = root->AddComponent<TournamentDonePanel>();
    root->AddComponent<AudioSource>();
    // Must be set before Start runs, because Start returns at once without a tracker and
    // myPosition would stay 0, which pays nothing.
    d->tournamentInScene = tracker;
    // A click anywhere closes, once the results have been on screen a moment.
    root->AddComponent<EscapeClose>([d] { d->closeByTouch(); });
    // The button sits on the backdrop itself rather than on the card, and shares closeByTouch with
    // the escape handler, so both obey the same timer.
    auto* tap = root->AddComponent<Button>();
    tap->onClick.AddListener([d] { d->closeByTouch(); });
    GameObject* card = K::Panel(&root->transform, "Card", {1200, 800}, "TOURNAMENT_RESULTS");
    UiKit::Animate(root, 0.3f);
    Transform* c = &card->transform;
    GameObject* won = K::Box(c, "WonText", {0, 96}, {1000, 70}, A::Top);
    K::LocLabel(&won->transform, "Text", "YOU_WON", 54, {0, 0}, {1000, 70}, TextAnchor::MiddleCenter, true, P::Gold)->fontStyle =
        Text::FontStyle::Bold;
    d->wonTextImage = won;
    K::LocLabel(c, "PlayerHeader", "PLAYER", 22, {170, 180}, {300, 30}, TextAnchor::MiddleLeft, false, P::TextDim, A::TopLeft);
    K::LocLabel(c, "PointsHeader", "POINTS", 22, {250, 180}, {140, 30}, TextAnchor::MiddleCenter, false, P::TextDim, A::TopRight);
    K::LocLabel(c, "PrizeHeader", "PRIZE", 22, {60, 180}, {170, 30}, TextAnchor::MiddleCenter, false, P::TextDim, A::TopRight);
    const Color medals[3] = {P::Gold, P::Silver, P::Bronze};
    const char* names[4] = {"Gold", "Silver", "Bronze", "Own"};
    // Rows are 120 apart and 108 high, at y 220, 340, 460 and 580. The first three get medal,
    // name, points and prize; the fourth gets only the player's position.
    for (int i = 0; i < 4; ++i) {
        float y = 220.f + 120.f * float(i);
        std::string n = names[i];
        GameObject* row = K::Box(c, n + "Place", {40, y}, {1120, 108}, A::TopLeft);
        Transform* r = &row->transform;
        K::Rect(r, "Back", {0, 0}, {1120, 108}, i < 3 ? P::Row : P::CardLight, Sprite("ui/panel"));
        if (i < 3) {
            K::Rect(r, "Medal", {20, 0}, {80, 80}, medals[i], Sprite("ui/circle"), A::Left);
            K::Label(r, "Number", std::to_string(i + 1), 40, {20, 0}, {80, 80}, TextAnchor::MiddleCenter, P::TextDark, A::Left)
                ->fontStyle = Text::FontStyle::Bold;
            d->nameTexts[i] = K::Label(r, "Name", "-", 32, {130, 18}, {520, 50}, TextAnchor::MiddleLeft, P::TextMain, A::Left);
            d->pointsTexts[i] = K::Label(r, "Points", "-", 32, {210, 0}, {140, 60}, TextAnchor::MiddleCenter, P::Good, A::Right);
            d->prizeTexts[i] = K::Label(r, "Prize", "-", 32, {60, 0}, {150, 60}, TextAnchor::MiddleRight, P::Accent, A::Right);
            K::Icon(r, "Coin", Sprite("coin/silver"), {14, 0}, {40, 40}, A::Right)->color = P::Silver;
        } else {
            GameObject* own = K::Box(r, "YourPosition", {20, 0}, {520, 80}, A::Left);
            K::LocLabel(&own->transform, "Label", "YOUR_POSITION", 30, {0, 0}, {400, 80}, TextAnchor::MiddleLeft, false,
                        P::TextDim, A::Left);
            d->yourPositionText = K::Label(&own->transform, "Value", "", 40, {0, 0}, {110, 80}, TextAnchor::MiddleRight,
                                           P::Accent, A::Right);
            (void)own;
            d->yourPosition = row;  // the whole line shows only for a place below the podium
        }
        // Podium rows put the result under the name; the own row puts it at x 560, to the right of
        // the position box, which ends at 540.
        d->playerValuesText[i] = K::Label(r, "Value", "", 24, {i < 3 ? 130.f : 560.f, i < 3 ? -26.f : 0.f}, {480, 40},
                                          TextAnchor::MiddleLeft, P::TextDim, A::Left);
        // Created without a sprite; Start hides it and valueLine shows it again once a catalog
        // picture is set.
        d->playerBestFishImages[i] = K::Icon(r, "BestFish", {}, {i < 3 ? 400.f : 40.f, 0}, {120, 80}, A::Right);
    }
    d->closeText = K::LocLabel(c, "CloseText", "TAP_TO_CLOSE", 26, {0, 20}, {1000, 40}, TextAnchor::MiddleCenter, false,
                               P::TextDim, A::Bottom);
    return root;
}

}  // namespace lakeside
