/*
 * Runs the main menu as a set of full-screen panels with one current at a time. Build creates the
 * canvas, the controller and one panel for each content id; Start then opens the panel that fits
 * the trip just ended. Later changes go through ShowContent, which stores the wanted id, may let
 * the old panel play its closing animation, and ends in OpenContent, where the switch is made.
 * Fixed steps show waiting record panels and messages, while the per-frame update makes Esc step
 * back one level at a time.
 */
#include "world/MainScene.h"

#include "core/CloudSaveManager.h"
#include "world/AccountStatus.h"
#include "core/GameManager.h"
#include "core/OnlineScreens.h"
#include "equipment/EquipmentLayout.h"
#include "equipment/InventoryAndShop.h"
#include "online/ServerManager.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "gameui/EscapeClose.h"
#include "progression/DailyWheelStatus.h"
#include "progression/PlayerHeader.h"
#include "gameui/UiKit.h"
#include "world/MapLocationDetails.h"
#include "ads/GetSilverButton.h"
#include "platform/audio/AudioSource.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsRules.h"
#include "settings/SettingsWindow.h"

namespace lakeside {

namespace {

// Indexed by content id, like the titles below, the template names and the Contents list. A new
// kind of content needs an entry at the same position in each of them.
const char* kContentNames[MainScene::kContentCount] = {"MainMenu", "Play",   "Tournaments",       "Rankings",
                                                       "Quests",   "Records", "TournamentsPrivate"};
const char* kContentTitles[MainScene::kContentCount] = {"PLAY",   "MAP",           "TOURNAMENTS",        "RANKING",
                                                        "QUESTS", "DAILY_RECORDS", "PRIVATE_TOURNAMENTS"};

// The id -1 stands for no content and fails here, which is what guards the table lookups.
bool Valid(int id) { return id >= 0 && id < MainScene::kContentCount; }

}  // namespace

// Searches the current world on each call and keeps no pointer, so the answer is right after a
// scene change and null outside the menu.
MainScene* MainScene::Instance() {
    World* w = World::Current();
    return w ? w->FindObjectOfType<MainScene>() : nullptr;
}

// The start menu has no template name because Build makes it in code. An id out of range gives an
// empty name too.
std::string MainScene::PanelTemplateName(int contentId) {
    static const char* names[kContentCount] = {"",       "Panel/Play",         "Panel/Tournaments", "Panel/Rankings",
                                               "Panel/Quests", "Panel/DailyRecords", "Panel/PrivateTournaments"};
    return Valid(contentId) ? names[contentId] : "";
}

void MainScene::Awake() {
    // Fills in just what has not been set, so a list or template assigned earlier is kept.
    if (GameManager* gm = GameManager::Instance(); gm && locationsData.empty()) locationsData = gm->locationsData;
    if (!DailyRecordsPanelPrefab) DailyRecordsPanelPrefab = Template::Find("DailyRecordsPanel");
}

// Starts from everything hidden and chooses the first panel by the type of the last trip. The type
// must be read before it is reset near the end, or each return would land on the start menu.
void MainScene::Start() {
    if (playerHeader) playerHeader->SetActive(false);
    for (auto& c : Contents)
        if (c) c->SetActive(false);
    GameManager* gm = GameManager::Instance();
    int type = gm ? static_cast<int>(gm->_playerData.CurrentLocationInfo.locationType) : 0;
    switch (type) {
        case PlayerData::CCurrentLocation::Normal: newContent = Play; break;
        case PlayerData::CCurrentLocation::Quest: newContent = Quests; break;
        case PlayerData::CCurrentLocation::Tournament: newContent = Tournaments; break;
        case PlayerData::CCurrentLocation::PrivateTournament: newContent = TournamentsPrivate; break;
        default: newContent = -1; break;
    }
    if (newContent < 0) {
        // With the panels hidden there is nothing to animate out, so this opens the start menu at
        // once.
        ShowContent(MainMenu);
    } else {
        OpenContent();
        // Reached when coming back from a trip: what was gained there is stored locally and handed
        // to the server if there is one.
        if (gm) gm->_playerData.SavePlayerData();
        if (ServerManager* sm = ServerManager::Instance()) sm->SendAllPlayerSaveData();
    }
    // Back in the menu the trip is over (the panel it opened has read it): the private-tournament
    // watch and the tournament notices go by the start state again.
    if (gm) gm->_playerData.CurrentLocationInfo.locationType = PlayerData::CCurrentLocation::Start;
    // Consent is behind us once the menu stands; the daily pop-ups may come now.
    if (gm) gm->MenuShown();
}

void MainScene::ShowContent(int contentId) {
    if (!Valid(contentId)) return;
    newContent = contentId;
    // Drops an opening that is still waiting. If Play is clicked and then Quests within half a
    // second, the first call is cancelled and Quests alone opens, half a second after the second
    // click.
    CancelInvoke();
    // The wait equals the 0.5 passed to UiKit::Animate in Build, so the old panel is switched off
    // when its closing has had time to finish. Change the two together.
    if (PlayContentAnimation()) Invoke(0.5f, [this] { OpenContent(); });
    else OpenContent();
}

// Switches at once, and also cancels a delayed opening so that it cannot fire later and redo the
// switch.
void MainScene::ShowContentNotAnim(int contentId) {
    if (!Valid(contentId)) return;
    newContent = contentId;
    CancelInvoke();
    OpenContent();
}

// Returns true only when a closing animation was really triggered, which tells ShowContent to
// wait. A missing, hidden or unanimated panel gives false, and the switch then happens without
// delay.
bool MainScene::PlayContentAnimation() {
    if (!Valid(currentContent) || static_cast<size_t>(currentContent) >= Contents.size()) return false;
    GameObject* panel = Contents[static_cast<size_t>(currentContent)].get();
    if (!panel || !panel->activeInHierarchy()) return false;
    auto* animator = panel->GetComponent<Animator>();
    if (!animator || !animator->controller()) return false;
    animator->SetTrigger("Close");
    return true;
}

void MainScene::OpenContent() {
    // For a banned account this returns before any panel is switched.
    if (ServerManager* sm = ServerManager::Instance(); sm && sm->isBaned) return;
    if (!Valid(newContent)) return;
    auto at = [&](int id) -> GameObject* {
        // The cast turns -1 into a huge number, so the bounds test covers both a negative id and
        // one past the end of the list.
        return static_cast<size_t>(id) < Contents.size() ? Contents[static_cast<size_t>(id)].get() : nullptr;
    };
    // The old panel goes off before the new one comes on. When both are the same panel it is
    // switched off and on again, which restarts it.
    if (GameObject* old = at(currentContent)) old->SetActive(false);
    // The map always opens on its pointers, never on a place left open last time.
    if (newContent == Play)
        if (MapLocationDetails* details = OpenLocationDetails()) details->DestroyByTime();
    currentContent = newContent;
    if (GameObject* now = at(currentContent)) now->SetActive(true);
    if (tournamentsTypes) tournamentsTypes->SetActive(false);
    // Hidden on the start menu and shown on the other panels, except that Rankings leaves it as it
    // was: hidden when coming from the start menu, visible when coming from Quests.
    if (playerHeader) {
        if (currentContent == MainMenu) playerHeader->SetActive(false);
        else if (currentContent != Rankings) playerHeader->SetActive(true);
    }
}

void MainScene::ShowTournamentsTypes() {
    if (tournamentsTypes) tournamentsTypes->SetActive(!tournamentsTypes->activeSelf());
}

MapLocationDetails* MainScene::OpenLocationDetails() const {
    return world().FindObjectOfType<MapLocationDetails>(true);
}

void MainScene::GameExit() { world().Quit(); }

void MainScene::showHideMapItems(bool visible) {
    for (auto& item : contentItems)
        if (item) item->SetActive(visible);
}

void MainScene::FixedUpdate() {
    CheckAndShowRecordsMessages();
    checkAndShowmessageBox();
}

void MainScene::CheckAndShowRecordsMessages() {
    GameManager* gm = GameManager::Instance();
    // One panel at a time: while the last one still stands, or no messages wait, nothing is
    // created. A missing canvas just means another try at the next step.
    if (!gm || gm->_playerData.DailyRecordsMessages.empty() || currentDailyRecordsPanel) return;
    GameObject* canvas = world().Find("Canvas");
    if (!canvas) return;
    currentDailyRecordsPanel = DailyRecordsPanelPrefab.Instantiate(&canvas->transform);
}

void MainScene::checkAndShowmessageBox() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->_playerData.PlayerMessges.empty()) return;
    // Copied before the erase, since a reference to the front would dangle. The entry is removed
    // before its box is shown, so it cannot appear twice, and one message is taken per step.
    PlayerData::CMessage m = gm->_playerData.PlayerMessges.front();
    gm->_playerData.PlayerMessges.erase(gm->_playerData.PlayerMessges.begin());
    // The type decides which fields of the message are used: 0 to 2 pass the type and text on, 3
    // names a damaged item's category, 4 gives a category with the old and new item. Other types
    // are dropped silently.
    switch (m.messageTypeID) {
        case 0:
        case 1:
        case 2: gm->ShowMessageBox(m.messageTypeID, m.optionText); break;
        case 3: gm->ShowMessageBoxItemDamage(m.damegeItemCategoryID, m.optionText); break;
        case 4: gm->ShowMessageBoxItemOfOut(m.OutOfAmountItemCategoryID, m.oldItemID, m.newItemID); break;
        default: break;
    }
}

// Checks from the innermost layer outwards: the tournament chooser, then a place's details on the
// map, then the panel itself. Each press closes one of them and marks the key as handled so other
// listeners leave it alone. On the bare start menu the key is not marked.
void MainScene::Update() {
    // Esc steps back to the start menu once no window is left to close.
    if (!Input::GetKeyDown(KeyCode::Escape) || EscapeClose::HandledThisFrame() || EscapeClose::Top()) return;
    if (tournamentsTypes && tournamentsTypes->activeSelf()) {
        EscapeClose::MarkHandled();
        tournamentsTypes->SetActive(false);
    } else if (MapLocationDetails* details = currentContent == Play ? OpenLocationDetails() : nullptr) {
        // A place's details step back to the map, as their close button does.
        EscapeClose::MarkHandled();
        // Closing may take a while, during which the details can still be found. Remembering which
        // one was told to close keeps further presses from calling Close on it again.
        if (closingDetails_.get() != details) {
            closingDetails_ = details;
            details->Close();
        }
    } else if (currentContent != MainMenu) {
        EscapeClose::MarkHandled();
        ShowContent(MainMenu);
    }
}

void MainScene::BuildBackground(Transform* canvas) {
    using K = UiKit;
    GameObject* bg = K::Fill(canvas, "Background");
    bg->AddComponent<Image>()->color = Color(0.05f, 0.16f, 0.24f, 1);
    // A dusk sky over the lake, in flat bands.
    auto band = [&](const char* name, float y0, float y1, Color c) {
        GameObject* g = K::Fill(&bg->transform, name);
        auto* rt = RectTransform::Of(g);
        rt->anchorMin = {0, y0};
        rt->anchorMax = {1, y1};
        auto* img = g->AddComponent<Image>();
        img->color = c;
        img->raycastTarget = false;
    };
    band("SkyHigh", 0.72f, 1, Color(0.09f, 0.2f, 0.33f, 1));
    band("SkyLow", 0.5f, 0.72f, Color(0.25f, 0.36f, 0.45f, 1));
    band("Glow", 0.45f, 0.52f, Color(0.93f, 0.62f, 0.33f, 0.85f));
    band("FarShore", 0.4f, 0.47f, Color(0.07f, 0.17f, 0.16f, 1));
    band("Lake", 0, 0.4f, Color(0.06f, 0.22f, 0.31f, 1));
    // Spreads six faint strips in a repeating pattern of three heights, with odd ones moved 90
    // further right. Strip 1 is at x -250, y 162 and is 180 wide; strip 4 shares that height at x
    // 440.
    for (int i = 0; i < 6; ++i) {
        Image* ripple = K::Rect(&bg->transform, "Ripple" + std::to_string(i),
                                {-600.f + 260.f * i + (i % 2) * 90.f, 110.f + 52.f * (i % 3)},
                                {200.f - 20.f * (i % 3), 6}, Color(1, 1, 1, 0.08f), Sprite(), UiKit::Anchor::Bottom);
        (void)ripple;
    }
    K::Rect(&bg->transform, "Sun", {520, -40}, {170, 170}, Color(1, 0.78f, 0.45f, 0.9f), Sprite("ui/circle"));
    // Moved to the front of the sibling order so that it is drawn behind the rest of the canvas.
    bg->transform.SetAsFirstSibling();
}

namespace {

// Fills a panel whose template is not registered, so its menu button still leads somewhere with a
// way back. The id must be valid because it indexes the titles, and the button keeps the raw
// controller pointer, so the controller must live as long as the card.
GameObject* Placeholder(Transform* parent, MainScene* ms, int id) {
    using K = UiKit;
    GameObject* card = K::Panel(parent, "Placeholder", {1200, 640}, kContentTitles[id], {0, -40});
    K::Rect(&card->transform, "Art", {0, 40}, {200, 200}, UiKit::Palette::CardLight, Sprite("ui/circle"));
    K::LocLabel(&card->transform, "Text", "COMING_SOON", 34, {0, -110}, {1000, 60}, TextAnchor::MiddleCenter, false,
                UiKit::Palette::TextDim);
    K::MakeButton(&card->transform, "BackButton", "BACK", {0, 50}, {320, 80}, [ms] { ms->ShowContent(MainScene::MainMenu); },
                  UiKit::ButtonStyle::Secondary, UiKit::Anchor::Bottom);
    return card;
}

void BuildStartMenu(Transform* panel, MainScene* ms) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    K::Label(panel, "Title", "LAKESIDE", 150, {0, 110}, {1400, 190}, TextAnchor::MiddleCenter, P::TextMain, A::Top)
        ->fontStyle = Text::FontStyle::Bold;
    K::Rect(panel, "TitleLine", {0, 300}, {520, 6}, P::Accent, Sprite(), A::Top);
    GameObject* column = K::Box(panel, "Buttons", {0, -170}, {560, 600});
    Transform* c = &column->transform;
    // Makes a click handler for a given content id, capturing the controller and the id by value
    // so that it still works after this function returns.
    auto go = [ms](int id) { return [ms, id] { ms->ShowContent(id); }; };
    K::MakeButton(c, "PlayButton", "PLAY", {0, 0}, {560, 100}, go(MainScene::Play), UiKit::ButtonStyle::Primary, A::Top);
    K::MakeButton(c, "TournamentsButton", "TOURNAMENTS", {0, 116}, {560, 80}, [ms] { ms->ShowTournamentsTypes(); },
                  UiKit::ButtonStyle::Secondary, A::Top);
    // The smaller buttons form two columns of 270, centred at -145 and 145, which leaves 20
    // between them and matches the 560 of the wide ones. Rows are 96 apart for a height of 80, so
    // 16 remains between them.
    K::MakeButton(c, "QuestsButton", "QUESTS", {-145, 212}, {270, 80}, go(MainScene::Quests), UiKit::ButtonStyle::Secondary,
                  A::Top);
    K::MakeButton(c, "RecordsButton", "DAILY_RECORDS", {145, 212}, {270, 80}, go(MainScene::Records),
                  UiKit::ButtonStyle::Secondary, A::Top);
    K::MakeButton(c, "RankingsButton", "RANKING", {-145, 308}, {270, 80}, go(MainScene::Rankings),
                  UiKit::ButtonStyle::Secondary, A::Top);
    K::MakeButton(c, "ProfileButton", "PROFILE", {145, 308}, {270, 80},
                  [] {
                      // The header is switched off while this menu shows, so a second search with
                      // true follows when the first finds nothing.
                      if (PlayerHeader* h = PlayerHeader::Find()) h->ShowProfile();
                      else if (World* w = World::Current())
                          if (auto* hh = w->FindObjectOfType<PlayerHeader>(true)) hh->ShowProfile();
                  },
                  UiKit::ButtonStyle::Secondary, A::Top);
    K::MakeButton(c, "EquipmentButton", "EQUIPMENT", {-145, 404}, {270, 80},
                  [] { InventoryAndShop::Open(InventoryAndShop::Mode::Equipment); }, UiKit::ButtonStyle::Secondary, A::Top);
    K::MakeButton(c, "ShopButton", "SHOP", {145, 404}, {270, 80}, [] { InventoryAndShop::Open(InventoryAndShop::Mode::Shop); },
                  UiKit::ButtonStyle::Secondary, A::Top);
    SettingsWindow::OpenButton(c, {-145, 504}, {270, 70}, A::Top);
    K::MakeButton(c, "ExitButton", "EXIT", {145, 504}, {270, 70}, [ms] { ms->GameExit(); }, UiKit::ButtonStyle::Flat, A::Top);
    GetSilverButton::BuildPanel(panel);

    // The chooser between the two kinds of tournament, beside the button that toggles it.
    GameObject* types = K::Panel(panel, "TournamentsTypes", {420, 230}, "", {510, -84});
    K::MakeButton(&types->transform, "PublicButton", "TOURNAMENTS", {0, 24}, {380, 80}, go(MainScene::Tournaments),
                  UiKit::ButtonStyle::Primary, A::Top);
    K::MakeButton(&types->transform, "PrivateButton", "PRIVATE_TOURNAMENTS", {0, 24}, {380, 80},
                  go(MainScene::TournamentsPrivate), UiKit::ButtonStyle::Primary, A::Bottom);
    types->SetActive(false);
    // Kept on the controller because three places there use it: the toggle, the Esc handling and
    // OpenContent, which hides the chooser on each switch.
    ms->tournamentsTypes = types;
}

}  // namespace

void MainScene::Build(World& world) {
    using K = UiKit;
    // CheckAndShowRecordsMessages finds the canvas by this name, so the two must stay alike.
    GameObject* canvasObj = world.CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    Transform* canvas = &canvasObj->transform;
    BuildBackground(canvas);

    GameObject* sceneObj = world.CreateObject("MainScene");
    // Created before the panels because their buttons capture this pointer.
    auto* ms = sceneObj->AddComponent<MainScene>();

    // Looks the menu up when called, so the stored function does not hold on to a controller from
    // an earlier scene.
    MenuNavigation::backToMenu = [] {
        if (MainScene* m = MainScene::Instance()) m->ShowContent(MainScene::MainMenu);
    };
    GameObject* contents = K::Fill(canvas, "Contents");
    for (int id = 0; id < kContentCount; ++id) {
        GameObject* panel = K::Fill(&contents->transform, kContentNames[id]);
        UiKit::Animate(panel, 0.5f);
        if (id == MainMenu) {
            BuildStartMenu(&panel->transform, ms);
            AccountStatus::Build(&panel->transform);
            DailyWheelStatus::Build(&panel->transform);
        } else if (Template t = Template::Find(PanelTemplateName(id))) {
            t.Instantiate(&panel->transform);
        } else {
            Placeholder(&panel->transform, ms, id);
        }
        // Added for each id in order, even for a placeholder, because a panel's position in the
        // list is its content id.
        ms->Contents.push_back(panel);
    }
    // Without a registered header the field stays empty, which Start and OpenContent both allow
    // for.
    if (Template header = Template::Find("PlayerHeader")) ms->playerHeader = header.Instantiate(canvas);
    EquipmentLayout::BuildWindow(canvas);

    // The menu's music; the settings start or stop it.
    auto* music = world.CreateObject(SettingsManager::kMenuMusic)->AddComponent<AudioSource>();
    music->clip = "menu_music";
    music->loop = true;
    music->volume = kMenuMusicVolume;
    SettingsWindow::Build(world, canvas);

    // The cloud save, with the cover it shows over the menu while a saved profile is read.
    GameObject* cover = K::Backdrop(canvas, "LoadingSavedDataMask");
    K::LocLabel(&cover->transform, "Text", "LOADING", 36, {0, 0}, {600, 80});
    cover->SetActive(false);
    auto* cloud = world.CreateObject("CloudSaveManager")->AddComponent<CloudSaveManager>();
    cloud->LoadingSavedDataMaskPanel = cover;
}

}  // namespace lakeside
