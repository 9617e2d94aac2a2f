/*
 * Lays out the profile card and fills it from the game manager's player data. Build creates the
 * widgets with blank texts and hands their pointers to the component; Start writes the figures,
 * and FixedUpdate then keeps the name and the two purses current. The licence and record lists are
 * rebuilt from scratch by ShowLicences and ShowRecords. Both rely on licenceLocation, so that
 * vector has to be filled before either runs. The card also holds the quest clock: Start pauses
 * it, and closing or destroying the card resumes it.
 */
#include "progression/PlayerProfile.h"

#include "core/GameManager.h"
#include "core/ILocationSession.h"
#include "localisation/LanguageManager.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/BoostProfile.h"
#include "gameui/EscapeClose.h"
#include "progression/LicenceProfile.h"
#include "progression/PersonalRecordProfile.h"
#include "progression/PlayerHeader.h"
#include "progression/TransferPanel.h"
#include "gameui/UiKit.h"

namespace lakeside {

namespace {
std::string Upper(const std::string& s) { return LanguageManager::ToUpper(s); }
}  // namespace

// Without a game manager the card keeps its blank texts, the lists stay empty and the quest clock
// is not paused.
void PlayerProfile::Start() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& pd = gm->_playerData;
    // A list that already has entries is kept. The position in the vector doubles as the map id,
    // both for the licence check in ShowLicences and for the lookup in MapName, so entries must
    // stay in locationsData order.
    if (licenceLocation.empty())
        for (size_t i = 0; i < gm->locationsData.size(); ++i)
            licenceLocation.push_back({Sprite("flag/" + gm->locationsData[i].name), gm->LocationName(static_cast<int>(i))});
    if (playerIdText) playerIdText->text = "Your ID: <b>" + pd.playerID + "</b>";
    if (playerNameText) playerNameText->text = GameManager::ShownPlayerName(pd.playerName);
    if (playerLevelText) playerLevelText->text = std::to_string(pd.playerLevel);
    int max = gm->GetMaxExpLevel();
    if (playerExpText) playerExpText->text = std::to_string(pd.playerExp) + " / " + std::to_string(max);
    // The cast keeps the fraction: 150 of 600 gives 0.25, a quarter of the ring, where integer
    // division would give 0. A maximum of 0 leaves the ring empty instead of dividing by zero.
    if (expProgressCircle)
        expProgressCircle->fillAmount = max > 0 ? Mathf::Clamp01(static_cast<float>(pd.playerExp) / max) : 0.f;
    if (playerGoldAwardsText) playerGoldAwardsText->text = std::to_string(pd.playerTotalGoldAwards);
    if (playerSilverAwardsText) playerSilverAwardsText->text = std::to_string(pd.playerTotalSilverAwards);
    if (playerBronzeAwardsText) playerBronzeAwardsText->text = std::to_string(pd.playerTotalBronzeAwards);
    if (playerAmountFishText) playerAmountFishText->text = std::to_string(pd.playerTotalFish);
    if (playerTotalWeightText) playerTotalWeightText->text = gm->ConvertWeight(pd.playerTotalFishWeight);
    if (playerRankingPointsText) playerRankingPointsText->text = std::to_string(pd.playerPoints);
    ShowPurses();
    ShowLicences();
    ShowRecords();
    // QuestInGame::calculateTimeEnd reads this flag and takes no time off while it is set, so
    // reading the card costs the player nothing. CloseButton and OnDestroy clear it again.
    if (ILocationSession* location = ILocationSession::Current()) location->SetQuestTimePaused(true);
}

// Polls the values that can change while the card is open, the name for instance through the
// rename panel this card opens. Level, experience, medals and totals keep what Start wrote.
void PlayerProfile::FixedUpdate() {
    GameManager* gm = GameManager::Instance();
    if (gm && playerNameText) {
        std::string shown = GameManager::ShownPlayerName(gm->_playerData.playerName);
        if (playerNameText->text != shown) playerNameText->text = std::move(shown);
    }
    ShowPurses();
}

void PlayerProfile::ShowPurses() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Comparing first means the label is written when the number has changed, not on every fixed
    // step.
    auto show = [](Text* text, int value) {
        if (!text) return;
        std::string shown = std::to_string(value);
        if (text->text != shown) text->text = shown;
    };
    show(silverCoinsText, gm->_playerData.playerSilverCoins);
    show(goldCoinsText, gm->_playerData.playerGoldCoins);
}

void PlayerProfile::OnDestroy() {
    // However the card goes away, the quest clock must not stay paused.
    if (ILocationSession* location = ILocationSession::Current()) location->SetQuestTimePaused(false);
}

// Clears a list before its rows are built again; without this a second ShowLicences or ShowRecords
// would append a duplicate set under the same row names.
void PlayerProfile::Empty(GameObject* content) {
    if (!content) return;
    for (Transform* child : content->transform.children()) {
        // Leave the list at once, so rows built this step do not sit behind departing ones.
        child->gameObject->SetActive(false);
        content->world().Destroy(child->gameObject);
    }
}

// Gives the upper-cased map name for a record row. An id outside the list yields a dash: with 10
// maps, 0 to 9 are names, while -1 and 10 are dashes.
std::string PlayerProfile::MapName(int mapId) const {
    if (mapId < 0 || static_cast<size_t>(mapId) >= licenceLocation.size()) return " - ";
    return Upper(licenceLocation[static_cast<size_t>(mapId)].locationName);
}

// Builds one row per entry of licenceLocation, whether or not the player holds the licence, so an
// empty vector gives an empty list.
void PlayerProfile::ShowLicences() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !LicencesContent) return;
    Empty(LicencesContent.get());
    using K = UiKit;
    for (size_t i = 0; i < licenceLocation.size(); ++i) {
        GameObject* row = K::ListRow(&LicencesContent->transform, "Licence" + std::to_string(i), 64);
        auto* view = row->AddComponent<LicenceProfile>();
        view->flagImage = K::Icon(&row->transform, "Flag", licenceLocation[i].flagSprite, {12, 0}, {64, 44},
                                  UiKit::Anchor::Left);
        view->locationNameText = K::Label(&row->transform, "Name", Upper(licenceLocation[i].locationName), 26,
                                          {90, 0}, {200, 56}, TextAnchor::MiddleLeft, UiKit::Palette::TextMain,
                                          UiKit::Anchor::Left);
        view->licenceIconImage = K::Icon(&row->transform, "LicenceIcon", gm->_playerData.icons.licence, {14, 0}, {48, 48},
                                         UiKit::Anchor::Right);
        // The picture is the same on every row; the tint alone tells a held licence from a missing
        // one. The two colours come from the row's own LicenceProfile.
        view->licenceIconImage->color =
            gm->_playerData.checkPlayerLicense(static_cast<int>(i)) ? view->activeLicence : view->deactiveLicence;
    }
}

// Builds a row for every species in gameFish, including those with no record yet, which show
// dashes for map and weight and no bait.
void PlayerProfile::ShowRecords() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !recordsContent) return;
    Empty(recordsContent.get());
    using K = UiKit;
    using A = UiKit::Anchor;
    for (size_t f = 0; f < gm->gameFish.size(); ++f) {
        const GameFish& fish = gm->gameFish[f];
        GameObject* row = K::ListRow(&recordsContent->transform, "Record" + std::to_string(f), 76);
        auto* view = row->AddComponent<PersonalRecordProfile>();
        Transform* t = &row->transform;
        view->fishImage = K::Icon(t, "FishImage", fish.image, {10, 0}, {96, 64}, A::Left);
        view->fishNameText = K::Label(t, "FishName", GameManager::GetText(fish.name_language_key), 26, {118, 0},
                                      {230, 64}, TextAnchor::MiddleLeft, UiKit::Palette::TextMain, A::Left);
        const PlayerData::CPersonalRecords* rec = nullptr;
        // A record belongs to a species when its fishID equals the species' index in gameFish. The
        // loop runs to the end, so with two records for one fish the later one is shown. The
        // reference matters: rec must point into the stored records, not at a loop copy that would
        // be gone afterwards.
        for (const auto& r : gm->_playerData.PlayerPersonalRecords)
            if (r.fishID == static_cast<int>(f)) rec = &r;
        view->locationNameText = K::Label(t, "Location", rec ? MapName(rec->map_id) : " - ", 22, {350, 0}, {140, 64},
                                          TextAnchor::MiddleLeft, UiKit::Palette::TextDim, A::Left);
        view->baitImage = K::Icon(t, "BaitImage", {}, {150, 0}, {56, 56}, A::Right);
        // A bait id outside gameBaits leaves the sprite empty, and the next step then hides the
        // icon.
        if (rec && rec->baitId >= 0 && static_cast<size_t>(rec->baitId) < gm->gameBaits.size())
            view->baitImage->sprite = gm->gameBaits[static_cast<size_t>(rec->baitId)].image;
        // Hidden when there is no record, the bait id is out of range or the bait has no picture,
        // so the row shows no blank square.
        view->baitImage->gameObject->SetActive(rec && view->baitImage->sprite);
        view->fishWeightText = K::Label(t, "Weight", rec ? gm->ConvertWeight(rec->weight) : " - ", 26, {12, 0},
                                        {130, 64}, TextAnchor::MiddleRight, UiKit::Palette::Accent, A::Right);
        view->fishWeightText->fontStyle = Text::FontStyle::Bold;
    }
}

// Shared by the cross and Esc. The clock resumes here at once instead of waiting for the object's
// destruction, when OnDestroy clears the pause again.
void PlayerProfile::CloseButton() {
    if (ILocationSession* location = ILocationSession::Current()) location->SetQuestTimePaused(false);
    world().Destroy(gameObject);
}

void PlayerProfile::ShowTransfer() {
    // Over the card, on the same canvas, so Esc closes the transfer panel first.
    TransferPanel::Open(transform->parent());
}

void PlayerProfile::showEditPlayerName() {
    // On the start menu the header is hidden but still there: the card was opened through it too.
    PlayerHeader* header = PlayerHeader::Find();
    // The argument true takes inactive objects into the search, which is what finds the hidden
    // header. With no header at all the press does nothing.
    if (!header) header = world().FindObjectOfType<PlayerHeader>(true);
    if (header) header->OpenPlayerChangeNamePanel();
}

// Stores a pointer to each widget that is written later. Siblings created later are drawn over
// earlier ones, so the order of the calls is part of the layout.
GameObject* PlayerProfile::Build(World&, Transform* parent) {
    using K = UiKit;
    using P = UiKit::Palette;
    using A = UiKit::Anchor;
    GameObject* root = K::Backdrop(parent, "ProfilePanel");
    auto* p = root->AddComponent<PlayerProfile>();
    // The callbacks capture a raw pointer to the component. That holds because the buttons and the
    // Esc handler sit under the same root and go away with it.
    root->AddComponent<EscapeClose>([p] { p->CloseButton(); });
    GameObject* card = K::Panel(&root->transform, "Card", {1760, 880}, "PROFILE");
    UiKit::Animate(card, 0.3f);
    K::CloseButton(&card->transform, [p] { p->CloseButton(); });
    Transform* c = &card->transform;
    K::MakeButton(c, "TransferButton", "TRANSFER_TITLE", {24, 12}, {600, 60}, [p] { p->ShowTransfer(); },
                  UiKit::ButtonStyle::Secondary, A::TopLeft);

    // Left column: who the player is.
    GameObject* left = K::Box(c, "Summary", {40, -20}, {560, 740}, A::Left);
    // This replaces the vertical offset passed to Box above, so it is the value to change when
    // moving the column.
    RectTransform::Of(left)->anchoredPosition.y = -40;
    Transform* l = &left->transform;
    K::Rect(l, "Back", {0, 0}, {560, 740}, P::CardLight);
    // The experience ring is three stacked discs: a 150 wide back, a coloured disc of the same
    // size shown as a sector, and a 126 wide cover. What stays visible is a band of (150 - 126) /
    // 2 = 12. The cover starts 12 lower, at 28 instead of 16, so that all three share the centre
    // at 91.
    Image* ring = K::Rect(l, "ExpRing", {0, 16}, {150, 150}, P::BarBack, Sprite("ui/circle"), A::Top);
    (void)ring;
    p->expProgressCircle = K::Rect(l, "ExpCircle", {0, 16}, {150, 150}, P::Good, Sprite("ui/circle"), A::Top);
    // Start drives this disc through fillAmount; the filled type with a radial method is what
    // turns that fraction into a sector.
    p->expProgressCircle->type = Image::Type::Filled;
    p->expProgressCircle->fillMethod = Image::FillMethod::Radial360;
    p->expProgressCircle->fillOrigin = 2;
    K::Rect(l, "LevelDisc", {0, 28}, {126, 126}, P::Card, Sprite("ui/circle"), A::Top);
    p->playerLevelText = K::Label(l, "Level", "", 56, {0, 28}, {126, 126}, TextAnchor::MiddleCenter, P::Accent, A::Top);
    p->playerLevelText->fontStyle = Text::FontStyle::Bold;
    p->playerExpText = K::Label(l, "Exp", "", 22, {0, 172}, {400, 30}, TextAnchor::MiddleCenter, P::TextDim, A::Top);
    p->playerNameText = K::Label(l, "Name", "", 34, {0, 206}, {500, 44}, TextAnchor::MiddleCenter, P::TextMain, A::Top);
    p->playerNameText->fontStyle = Text::FontStyle::Bold;
    p->playerIdText = K::Label(l, "Id", "", 20, {0, 252}, {500, 26}, TextAnchor::MiddleCenter, P::TextDim, A::Top);
    // A worded button: a bare arrow by the name read as "refresh", not "rename".
    K::MakeButton(l, "ChangeNameButton", "CHANGE_NAME", {0, 286}, {300, 48}, [p] { p->showEditPlayerName(); },
                  UiKit::ButtonStyle::Secondary, A::Top);

    // One row per figure: what it is on the left, the figure on the right.
    constexpr float kRowHeight = 40;
    // Takes the row's object name, its language key and its top offset. The label needs no pointer
    // kept, since its text comes from the key and does not change with the player.
    auto caption = [&](const char* name, const char* key, float y) {
        K::LocLabel(l, std::string(name) + "Label", key, 24, {30, y}, {300, kRowHeight}, TextAnchor::MiddleLeft, false,
                    P::TextDim, A::TopLeft);
    };
    // Puts the caption and its figure at the same height and returns the figure, which Start fills
    // in.
    auto stat = [&](const char* name, const char* key, float y) {
        caption(name, key, y);
        return K::Label(l, std::string(name) + "Value", "", 26, {30, y}, {220, kRowHeight}, TextAnchor::MiddleRight,
                        P::TextMain, A::TopRight);
    };

    // Medals won in tournaments: gold, silver, bronze discs, each with its count.
    K::LocLabel(l, "MedalsLabel", "MEDALS", 24, {30, 344}, {200, kRowHeight}, TextAnchor::MiddleLeft, false, P::TextDim,
                A::TopLeft);
    // The parameter right is the count's distance from the column's right edge. The count is 46
    // wide and the disc begins 50 in, so for gold at 210 the count covers 210 to 256 and the disc
    // 260 to 292. One group is 82 wide and the groups are 90 apart, which leaves 8 between them.
    auto medal = [&](const char* name, Color color, float right) {
        K::Rect(l, std::string(name) + "Medal", {right + 50, 348}, {32, 32}, color, Sprite("ui/circle"), A::TopRight);
        return K::Label(l, std::string(name) + "Awards", "0", 26, {right, 344}, {46, kRowHeight},
                        TextAnchor::MiddleLeft, P::TextMain, A::TopRight);
    };
    p->playerGoldAwardsText = medal("Gold", P::Gold, 210);
    p->playerSilverAwardsText = medal("Silver", P::Silver, 120);
    p->playerBronzeAwardsText = medal("Bronze", P::Bronze, 30);

    // The purses, as the header shows them.
    auto purse = [&](const char* name, const char* key, const char* icon, Color tint, float y) {
        caption(name, key, y);
        Text* value = K::Label(l, std::string(name) + "Value", "", 26, {30, y}, {120, kRowHeight},
                               TextAnchor::MiddleRight, P::TextMain, A::TopRight);
        value->fontStyle = Text::FontStyle::Bold;
        // The figure covers 30 to 150 from the right edge, so the icon at 156 clears it by 6. The
        // extra 3 centres a 34 high icon in a 40 high row.
        K::Icon(l, std::string(name) + "Icon", Sprite(icon), {156, y + 3}, {34, 34}, A::TopRight)->color = tint;
        return value;
    };
    // Rows continue below the medals at 344 in steps of 42, the row height plus 2: 386, 428, 470,
    // 512, 554. A row added in between means moving the ones below it.
    p->silverCoinsText = purse("SilverCoins", "ADD_SILVER_COINS", "coin/silver", P::Silver, 386);
    p->goldCoinsText = purse("GoldCoins", "ADD_GOLD_COINS", "coin/gold", P::Gold, 428);

    p->playerAmountFishText = stat("TotalFish", "FISH_CAUGHT", 470);
    p->playerTotalWeightText = stat("TotalWeight", "TOTAL_WEIGHT", 512);
    p->playerRankingPointsText = stat("RankingPoints", "POINTS", 554);
    BoostProfile::Build(l, {0, 0});
    // The block is moved after it is built, by looking it up under its name, so
    // BoostProfile::Build has to keep calling its object "Boosts".
    RectTransform::Of(l->Find("Boosts")->gameObject)->anchoredPosition = {0, -300};

    // Right column: licences and records.
    K::LocLabel(c, "LicencesTitle", "LICENSE", 28, {630, 104}, {360, 40}, TextAnchor::MiddleLeft, true, P::Accent,
                A::TopLeft);
    // The columns are 30 apart: the summary ends at 40 + 560 = 600, the licences run from 630 to
    // 990 and the records start at 1020.
    p->LicencesContent = K::List(c, "Licences", {630, 150}, {360, 690}, 6, A::TopLeft);
    K::LocLabel(c, "RecordsTitle", "PERSONAL_RECORDS", 28, {1020, 104}, {700, 40}, TextAnchor::MiddleLeft, true,
                P::Accent, A::TopLeft);
    // This offset counts from the right edge of the 1760 wide card: 1760 - 40 - 700 = 1020, in
    // line with the title above, which is placed from the left.
    p->recordsContent = K::List(c, "Records", {40, 150}, {700, 690}, 6, A::TopRight);
    (void)p;
    return root;
}

}  // namespace lakeside
