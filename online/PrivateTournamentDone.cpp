/*
 * Shows how a private match ended and, on a win, pays it out before returning to the menu. Build
 * lays out the three possible results in one place, Start takes the outcome from the tracker and
 * shows the matching one, and FixedUpdate holds back closing until a short timer has run out. A
 * click and Esc both go through closeByTouch to addPrizes, which may pay and then loads the main
 * scene.
 */
#include "online/PrivateTournamentDone.h"

#include <algorithm>

#include "core/GameManager.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "online/PrivateTournamentInScene.h"
#include "online/PrivateTournamentRules.h"
#include "online/ServerManager.h"
#include "online/TournamentDonePanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

void PrivateTournamentDone::Start() {
    GameManager* gm = GameManager::Instance();
    PrivateTournamentInScene* t = privateTournamentInScene;
    if (!gm || !t) return;
    // The outcome is copied once, so an answer that reaches the tracker later changes neither the
    // panel nor the payment.
    myPosition = t->getMyPosition();
    verdict = t->verdictKnown();
    // The points depend on the other player's level: side 0, the creator, takes the opponent's,
    // and otherwise the creator's level is used.
    int other = t->getPlayerType() == 0 ? t->oponentLevel : t->playerLevel;
    points = PrivateTournamentRules::WinPoints(other);
    // Without a verdict the pool of entry fees is only a figure to show, since addPrizes pays
    // nothing then.
    prize = verdict ? t->last.PRIZE : t->prizepool;
    if (winnerContent) winnerContent->SetActive(myPosition == 1);
    if (looserContent) looserContent->SetActive(myPosition == 2);
    // The tracker also gives 0 when no answer ever came, so that case lands in the draw box too.
    if (drawContent) drawContent->SetActive(myPosition == 0);
    if (winerPrizeText) winerPrizeText->text = "+ " + std::to_string(prize);
    if (winerPointsText) winerPointsText->text = "+ " + std::to_string(points);
    if (pendingText) pendingText->gameObject->SetActive(!verdict);
    if (closeText) closeText->gameObject->SetActive(false);
    if (myPosition == 1)
        if (auto* sound = GetComponent<AudioSource>()) sound->Play();
}

void PrivateTournamentDone::FixedUpdate() {
    if (closeTimer <= 0) return;
    // Takes off 0.02 a step, so a timer of 3 lasts about 150 steps. Once it stops at 0 the first
    // line returns early, and the hint is switched on just once.
    closeTimer = std::max(0.f, closeTimer - 0.02f);
    if (closeTimer <= 0 && closeText) closeText->gameObject->SetActive(true);
}

void PrivateTournamentDone::closeByTouch() {
    // Early presses are dropped, so a click left over from fishing does not close the result
    // unseen.
    if (closeTimer > 0) return;
    addPrizes();
}

void PrivateTournamentDone::addPrizes() {
    GameManager* gm = GameManager::Instance();
    // A win is paid only on a server verdict, and prizeGate lets just the first call try it.
    // Whatever happens here, the call still ends in ExitToMainmenu.
    if (gm && myPosition == 1 && verdict && !prizeGate) {
        PlayerData& pd = gm->_playerData;
        int id = pd.CurrentLocationInfo.tournamentID;
        prizeGate = true;
        // Paid once per match on this installation, however often its result is shown.
        if (!TournamentDonePanel::PrizePaid(id, kPaidKey)) {
            // Marked before the coins are added, so a break in between could cost the prize but
            // not pay it twice.
            TournamentDonePanel::MarkPaid(id, kPaidKey);
            pd.playerPoints += points;
            pd.AddCoins(0, prize, true);
            if (ServerManager* sm = ServerManager::Instance()) sm->SendRankingPoint(points, false);
            Log::Info("private tournament {} won: {} silver, {} points", id, prize, points);
        }
    }
    prizeGate = true;
    ExitToMainmenu();
}

void PrivateTournamentDone::ExitToMainmenu() {
    // A scene change already pending is left alone, so repeated presses don't request the menu
    // again.
    if (world().pendingScene().empty()) world().LoadScene("MainScene");
}

PrivateTournamentDone* PrivateTournamentDone::Build(Transform* parent, PrivateTournamentInScene* tracker) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    GameObject* root = K::Backdrop(parent, "PrivateTournamentDone");
    auto* d = root->AddComponent<PrivateTournamentDone>();
    root->AddComponent<AudioSource>()->clip = "coins";
    d->privateTournamentInScene = tracker;
    root->AddComponent<EscapeClose>([d] { d->closeByTouch(); });
    auto* tap = root->AddComponent<Button>();
    tap->onClick.AddListener([d] { d->closeByTouch(); });
    GameObject* card = K::Panel(&root->transform, "Card", {1000, 560}, "TOURNAMENT_RESULTS");
    UiKit::Animate(root, 0.3f);
    Transform* c = &card->transform;

    // The three boxes share one position, and Start leaves visible only the one that matches
    // myPosition.
    GameObject* win = K::Box(c, "WinnerContent", {0, -10}, {900, 300});
    K::LocLabel(&win->transform, "Title", "YOU_WON", 60, {0, 10}, {900, 80}, TextAnchor::MiddleCenter, true, P::Gold, A::Top)
        ->fontStyle = Text::FontStyle::Bold;
    K::LocLabel(&win->transform, "PrizeLabel", "PRIZE", 28, {-200, 130}, {300, 50}, TextAnchor::MiddleCenter, false, P::TextDim, A::Top);
    d->winerPrizeText = K::Label(&win->transform, "Prize", "", 44, {-200, 186}, {300, 70}, TextAnchor::MiddleCenter, P::Accent, A::Top);
    K::Icon(&win->transform, "Coin", Sprite("coin/silver"), {-30, 196}, {50, 50}, A::Top)->color = P::Silver;
    K::LocLabel(&win->transform, "PointsLabel", "POINTS", 28, {200, 130}, {300, 50}, TextAnchor::MiddleCenter, false, P::TextDim, A::Top);
    d->winerPointsText = K::Label(&win->transform, "Points", "", 44, {200, 186}, {300, 70}, TextAnchor::MiddleCenter, P::Good, A::Top);
    d->winnerContent = win;

    GameObject* lose = K::Box(c, "LooserContent", {0, -10}, {900, 300});
    K::LocLabel(&lose->transform, "Title", "YOU_LOST", 60, {0, 0}, {900, 90}, TextAnchor::MiddleCenter, true, P::TextMain)
        ->fontStyle = Text::FontStyle::Bold;
    K::LocLabel(&lose->transform, "Hint", "PRIVATE_LOST_HINT", 24, {0, -90}, {940, 50}, TextAnchor::MiddleCenter, false, P::TextDim, A::Bottom);
    d->looserContent = lose;

    GameObject* draw = K::Box(c, "DrawContent", {0, -10}, {900, 300});
    K::LocLabel(&draw->transform, "Title", "DRAW", 60, {0, 0}, {900, 90}, TextAnchor::MiddleCenter, true, P::Silver)
        ->fontStyle = Text::FontStyle::Bold;
    K::LocLabel(&draw->transform, "Hint", "PRIVATE_DRAW_HINT", 24, {0, -90}, {940, 50}, TextAnchor::MiddleCenter, false, P::TextDim, A::Bottom);
    d->drawContent = draw;

    d->pendingText = K::LocLabel(c, "Pending", "PRIVATE_RESULT_PENDING", 20, {0, 80}, {960, 40}, TextAnchor::MiddleCenter,
                                 false, P::Danger, A::Bottom);
    d->closeText = K::LocLabel(c, "CloseText", "TAP_TO_CLOSE", 26, {0, 24}, {900, 40}, TextAnchor::MiddleCenter, false,
                               P::TextDim, A::Bottom);
    return d;
}

}  // namespace lakeside
