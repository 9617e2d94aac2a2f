/*
 * Shows the server's ranking one page at a time and turns pages by button or arrow key. Opening
 * the panel or turning a page resets the page flags and sends a request. PutRankingPage and
 * SetMyRanking only store the answers; FixedUpdate builds the rows once the page and a non-zero
 * user count are both in. The offset of each request waits in asked_, so the answers have to
 * arrive in the order asked. Page numbers count from zero inside and are shown from one.
 */
#include "online/RankingsUI.h"

#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "online/OnlineTemplates.h"
#include "online/CompetitionRules.h"
#include "online/ServerManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
// Mostly transparent tint that takes the place of the usual row colour behind the player's own
// row.
constexpr Color kOwnRow{0.96f, 0.66f, 0.2f, 0.35f};

// Destroys the children of content; null is allowed. The loop walks a copy of the child list, so
// removing a child cannot disturb the iteration.
void Empty(GameObject* content) {
    if (!content) return;
    for (Transform* child : std::vector<Transform*>(content->transform.children())) content->world().Destroy(child->gameObject);
}
}  // namespace

void RankingsUI::OnEnable() {
    // With site and siteTotal both 0 the two arrows stay disabled until putRankingList has worked
    // out the last page.
    offset = site = siteTotal = 0;
    rankingCurrentList.clear();
    isRankingLoaded = isMineInRanking = pageArrived = false;
    asked_.clear();
    myPositionItem.reset();
    // Zero means the answer with the player's own position has not come yet, and FixedUpdate waits
    // for it.
    totalUsers = 0;
    Empty(listContent.get());
    if (listCounterText) listCounterText->text = "0 / 0";
    if (stateText) {
        bool online = ServerManager::Instance() && ServerManager::Instance()->isLogged;
        stateText->text = GameManager::GetText(online ? "LOADING" : "NO_CONNECTION");
        stateText->gameObject->SetActive(true);
    }
    arrowsUpdate();
    // Asked once per opening; page turns go on using the stored row and user count.
    if (ServerManager* sm = ServerManager::Instance()) sm->GetMyRanking();
    RequestPage();
}

void RankingsUI::RequestPage() {
    // PutRankingPage gets rows without an offset, so the order of this queue is the only link
    // between a request and its answer.
    asked_.push_back(offset);
    if (ServerManager* sm = ServerManager::Instance()) sm->GetRanking(offset, maxItemsView);
}

void RankingsUI::PutRankingPage(const std::vector<CRankings>& rows) {
    // Answers come in the order asked; one for a page left meanwhile is dropped.
    int answered = asked_.empty() ? offset : asked_.front();
    // With pages 0 and 20 asked for and offset now 20, the first answer takes 0 off the queue and
    // is dropped, and the second takes 20 and is kept.
    if (!asked_.empty()) asked_.pop_front();
    if (answered != offset) return;
    rankingCurrentList = rows;
    pageArrived = true;
}

void RankingsUI::SetMyRanking(const CRankings& mine, int users) {
    myPositionItem = mine;
    totalUsers = users;
}

void RankingsUI::Update() {
    // The arrow keys turn the pages as the arrow buttons do.
    if (Input::GetKeyDown(KeyCode::LeftArrow) && site > 0) NextSiteButton(-1);
    if (Input::GetKeyDown(KeyCode::RightArrow) && site < siteTotal) NextSiteButton(1);
}

void RankingsUI::FixedUpdate() {
    // Tests pageArrived and not the list, so that an empty page is also built and replaces the
    // loading text.
    if (isRankingLoaded || totalUsers == 0 || !pageArrived) return;
    putRankingList();
    isRankingLoaded = true;
}

// The cells use the same x and width as the headings in Build, and must change together with them.
// Only the last column differs, and it keeps its middle: 1240 + 150 / 2 and 1230 + 170 / 2 are
// both 1315.
void RankingsUI::AddRow(const CRankings& r, int position, bool own, bool onTop) {
    GameManager* gm = GameManager::Instance();
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    GameObject* row = K::ListRow(&listContent->transform, "Row" + std::to_string(position), 44);
    if (onTop) row->transform.SetAsFirstSibling();
    Transform* t = &row->transform;
    K::Rect(t, "Back", {0, 0}, {1384, 44}, own ? kOwnRow : P::Row, Sprite("ui/panel"));
    auto cell = [&](const char* name, const std::string& text, float x, float w, TextAnchor align, Color c = P::TextMain) {
        return K::Label(t, name, text, 22, {x, 0}, {w, 42}, align, c, A::Left);
    };
    cell("Position", std::to_string(position), 10, 100, TextAnchor::MiddleCenter, own ? P::Accent : P::TextMain)->fontStyle =
        Text::FontStyle::Bold;
    cell("Level", std::to_string(r.level), 120, 100, TextAnchor::MiddleCenter);
    cell("Name", r.name, 240, 460, TextAnchor::MiddleLeft, own ? P::Accent : P::TextMain);
    cell("Points", std::to_string(r.points), 710, 160, TextAnchor::MiddleCenter);
    cell("FishCaught", std::to_string(r.fishCaught), 880, 160, TextAnchor::MiddleCenter);
    cell("Weight", gm ? gm->ConvertWeight(r.weightOfFish) : std::to_string(r.weightOfFish), 1050, 180,
         TextAnchor::MiddleCenter);
    cell("TournamentsWon", std::to_string(r.tournamentsWon), 1240, 150, TextAnchor::MiddleCenter);
}

void RankingsUI::putRankingList() {
    GameManager* gm = GameManager::Instance();
    Empty(listContent.get());
    if (stateText) stateText->gameObject->SetActive(rankingCurrentList.empty());
    if (stateText && rankingCurrentList.empty()) stateText->text = GameManager::GetText("RANKING_PAGE_EMPTY");
    std::string mine = gm ? gm->_playerData.playerID : std::string();
    for (size_t i = 0; i < rankingCurrentList.size(); ++i) {
        // Without a GameManager the id is empty; the check keeps rows with an empty id from
        // passing as the player's.
        bool own = !mine.empty() && rankingCurrentList[i].id == mine;
        if (own) isMineInRanking = true;
        // The position follows from the place in the page: index 4 on site 2 with 20 rows a page
        // gives 4 + 40 + 1 = 45.
        AddRow(rankingCurrentList[i], getPosition(static_cast<int>(i)), own, false);
    }
    // Uses the position the server reported, since the index rule only fits rows of this page. A
    // position of 0 or less adds no row.
    if (!isMineInRanking && myPositionItem && myPositionItem->position > 0)
        AddRow(*myPositionItem, myPositionItem->position, true, true);
    siteTotal = CompetitionRules::LastPage(totalUsers, maxItemsView);
    Log::Info("totalUsers: " + std::to_string(totalUsers) + " siteTotal: " + std::to_string(siteTotal));
    // Both values count from zero, so site 0 with siteTotal 3 reads 1 / 4.
    if (listCounterText) listCounterText->text = std::to_string(site + 1) + " / " + std::to_string(siteTotal + 1);
    arrowsUpdate();
}

void RankingsUI::arrowsUpdate() {
    const Color on{1, 1, 1, 1}, off{0.5f, 0.5f, 0.5f, 1};
    bool usable[2] = {site > 0, site < siteTotal};
    for (int i = 0; i < 2; ++i) {
        if (arrowPage[i]) arrowPage[i]->interactable = usable[i];
        if (arrowPageImage[i]) arrowPageImage[i]->color = usable[i] ? on : off;
    }
}

void RankingsUI::NextSiteButton(int val) {
    // Clamped to 0..siteTotal, so a step past either end leaves site unchanged and sends no
    // request.
    int next = std::min(std::max(site + val, 0), siteTotal);
    if (next == site) return;
    site = next;
    arrowsUpdate();
    offset = site * maxItemsView;
    // Only the stored rows are cleared; those on screen stay until putRankingList replaces them
    // with the new page.
    rankingCurrentList.clear();
    isRankingLoaded = isMineInRanking = pageArrived = false;
    RequestPage();
}

GameObject* RankingsUI::Build(World&, Transform* parent) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    GameObject* card = K::Panel(parent, "RankingsPanel", {1480, 860}, "RANKING", {0, -50});
    auto* ui = card->AddComponent<RankingsUI>();
    Transform* c = &card->transform;
    AddBackButton(c);
    // Column headings over the rows.
    GameObject* head = K::Box(c, "Headings", {0, 100}, {1400, 40}, A::Top);
    auto heading = [&](const char* name, const char* key, float x, float w, TextAnchor align) {
        K::LocLabel(&head->transform, name, key, 20, {x, 0}, {w, 40}, align, false, P::TextDim, A::Left);
    };
    heading("Position", "POSITION", 10, 100, TextAnchor::MiddleCenter);
    heading("Level", "LEVEL", 120, 100, TextAnchor::MiddleCenter);
    heading("Name", "PLAYER", 240, 460, TextAnchor::MiddleLeft);
    heading("Points", "POINTS", 710, 160, TextAnchor::MiddleCenter);
    heading("FishCaught", "FISH_CAUGHT", 880, 160, TextAnchor::MiddleCenter);
    heading("Weight", "TOTAL_WEIGHT", 1050, 180, TextAnchor::MiddleCenter);
    heading("TournamentsWon", "TOURNAMENTS_WON", 1230, 170, TextAnchor::MiddleCenter);
    ui->listContent = K::List(c, "List", {0, 146}, {1400, 590}, 4, A::Top);
    ui->stateText = K::LocLabel(c, "State", "LOADING", 32, {0, 0}, {1200, 60}, TextAnchor::MiddleCenter, false, P::TextDim);
    for (int i = 0; i < 2; ++i) {
        // The callback holds i by value, so each button keeps its own direction after the loop has
        // ended.
        ui->arrowPage[i] = K::MakeButton(c, i == 0 ? "PreviousButton" : "NextButton", "", {i == 0 ? -240.f : 240.f, 24},
                                         {160, 70}, [ui, i] { ui->NextSiteButton(i == 0 ? -1 : 1); },
                                         UiKit::ButtonStyle::Secondary, A::Bottom, i == 0 ? "<" : ">");
        ui->arrowPageImage[i] = ui->arrowPage[i]->GetComponent<Image>();
    }
    ui->listCounterText = K::Label(c, "Counter", "0 / 0", 32, {0, 24}, {300, 70}, TextAnchor::MiddleCenter, P::TextMain,
                                   A::Bottom);
    return card;
}

}  // namespace lakeside
