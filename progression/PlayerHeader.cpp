/*
 * Keeps the strip with the player's name, level, experience and coins in step with the player
 * data, and opens the panels reached from it. Build lays out the widgets, Awake looks up the panel
 * templates, and OnEnable fills everything in. From then on FixedUpdate compares the data with the
 * t_ copies of what was last shown and updates only what differs, with sounds and the level-up
 * panel where they apply. The window, panel and tracker methods keep references to what they
 * opened, so that it can be closed, replaced or not opened twice.
 */
#include "progression/PlayerHeader.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/ILocationSession.h"
#include "localisation/LanguageManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/BoostProfile.h"
#include "progression/QuestInGame.h"
#include "gameui/FloatingValue.h"
#include "gameui/UiKit.h"

namespace lakeside {

namespace {
constexpr Color kOpenButton{0, 1, 0, 1};
constexpr Color kClosedButton{1, 1, 1, 1};
}  // namespace

// Gives null when there is no current world or it holds no header, so callers have to check.
PlayerHeader* PlayerHeader::Find() {
    World* w = World::Current();
    return w ? w->FindObjectOfType<PlayerHeader>() : nullptr;
}

void PlayerHeader::Awake() {
    // A template that is already set is kept, and the lookup by name only fills the gaps.
    auto fill = [](Template& t, const char* name) {
        if (!t) t = Template::Find(name);
    };
    fill(ProfilePanelPrefab, "ProfilePanel");
    fill(ChangePlayerNamePanelPrefab, "ChangeNamePanel");
    fill(LevelUpPanelPrefab, "LevelUpPanel");
    fill(SettingsPanelPrefab, "Panel/Settings");
    fill(QuestPanelPrefab, "Tracker/Quest");
    fill(TournamentPanelPrefab, "Tracker/Tournament");
    fill(PrivateTournamentPanelPrefab, "Tracker/PrivateTournament");
}

float PlayerHeader::getExpProgressValue() const {
    GameManager* gm = GameManager::Instance();
    if (!gm) return 0;
    int max = gm->GetMaxExpLevel();
    // A maximum of 0 or less would make the division meaningless, so the bar stays empty.
    // Otherwise 150 of 600 gives 0.25, and experience beyond the maximum stops at 1.
    if (max <= 0) return 0;
    return std::clamp(static_cast<float>(gm->_playerData.playerExp) / static_cast<float>(max), 0.f, 1.f);
}

void PlayerHeader::RefreshExp() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (playerExpText)
        playerExpText->text =
            std::to_string(gm->_playerData.playerExp) + " / " + std::to_string(gm->GetMaxExpLevel());
    t_expProgress = getExpProgressValue();
    if (expProgressImage) expProgressImage->fillAmount = t_expProgress;
}

void PlayerHeader::OnEnable() {
    // Marks the next UpdatePlayerStats as a first pass. Whatever changed while the header was
    // disabled is then taken over without coin sounds or a level-up panel.
    isFirstStart = true;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& pd = gm->_playerData;
    if (playerName) playerName->text = GameManager::ShownPlayerName(pd.playerName);
    if (playerLevel) playerLevel->text = std::to_string(pd.playerLevel);
    RefreshExp();
    if (playerGoldCoinsText) playerGoldCoinsText->text = std::to_string(pd.playerGoldCoins);
    if (playerSilverCoinsText) playerSilverCoinsText->text = std::to_string(pd.playerSilverCoins);
    if (auto* f = playerGoldCoinsText ? playerGoldCoinsText->GetComponent<FloatingValue>() : nullptr)
        f->SetValue(pd.playerGoldCoins, false);
    if (auto* f = playerSilverCoinsText ? playerSilverCoinsText->GetComponent<FloatingValue>() : nullptr)
        f->SetValue(pd.playerSilverCoins, false);
    ShowInitial();
    // No settings screen in this build: no button that does nothing.
    if (settingsButton_) settingsButton_->SetActive(static_cast<bool>(SettingsPanelPrefab));
    ShowQuestPanel();
    ShowTournamentPanel();
    ShowPrivateTournamentPanel();
}

void PlayerHeader::FixedUpdate() {
    UpdatePlayerStats();
    GameManager* gm = GameManager::Instance();
    if (gm && playerName) {
        // The name can change while the header is up, for instance through the name panel, and
        // nothing notifies the header. It is compared on each step and written only when
        // different.
        std::string shown = GameManager::ShownPlayerName(gm->_playerData.playerName);
        if (playerName->text != shown) playerName->text = std::move(shown);
    }
    ShowInitial();
}

void PlayerHeader::ShowInitial() {
    GameManager* gm = GameManager::Instance();
    // The path relies on Build naming the button "ProfileButton" and on the icon button having a
    // child called "Label". If either is missing, the method quietly does nothing.
    Transform* label = transform->Find("ProfileButton/Label");
    Text* t = label ? label->gameObject->GetComponent<Text>() : nullptr;
    if (!gm || !t) return;
    const std::string name = GameManager::ShownPlayerName(gm->_playerData.playerName);
    // The first letter, whole even when it takes several bytes.
    size_t n = name.empty() ? 0 : 1;
    while (n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) ++n;
    // Bytes of the form 10xxxxxx continue a UTF-8 letter, so for "Éva", which starts with C3 89, n
    // has grown from 1 to 2 and both bytes go to ToUpper. An empty name leaves n at 0 and shows a
    // question mark.
    std::string initial = n ? LanguageManager::ToUpper(name.substr(0, n)) : "?";
    if (t->text != initial) t->text = initial;
}

void PlayerHeader::UpdatePlayerStats() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& pd = gm->_playerData;
    if (pd.playerLevel != t_playerLevel) {
        if (playerLevel) playerLevel->text = std::to_string(pd.playerLevel);
        // A new level brings a new experience maximum, so the bar and its text are redone even if
        // the experience itself is the same.
        RefreshExp();
        t_playerLevel = pd.playerLevel;
        // Taking over the experience here keeps the next check from refreshing the same values
        // again in this pass.
        t_playerExp = pd.playerExp;
        if (!isFirstStart) ShowLevelUp();
    }
    if (pd.playerExp != t_playerExp) {
        RefreshExp();
        t_playerExp = pd.playerExp;
    }
    // Handles one kind of coin, with last referring to the t_ field that remembers its amount.
    // Gold and silver go through separately, so each can play its own sound in the same pass.
    auto purse = [&](int value, int& last, Text* text) {
        if (value == last) return;
        // With a FloatingValue on the label, that component is given the new amount. The text is
        // written directly only when there is none.
        if (auto* f = text ? text->GetComponent<FloatingValue>() : nullptr) f->SetValue(value, true);
        else if (text) text->text = std::to_string(value);
        if (!isFirstStart) {
            // Index 0 is the sound for spending and 1 the one for receiving, in the order Build
            // stores them: going from 50 to 30 plays 0. A missing source just stays silent.
            size_t sound = value < last ? 0 : 1;
            if (sound < audioSources.size() && audioSources[sound]) audioSources[sound]->Play();
        }
        last = value;
    };
    purse(pd.playerGoldCoins, t_playerGold, playerGoldCoinsText);
    purse(pd.playerSilverCoins, t_playerSilver, playerSilverCoinsText);
    // Has to come last, because the level check and both purse calls above still read the flag.
    isFirstStart = false;
}

void PlayerHeader::ShowLevelUp() {
    // At a location the session shows the panel, and the header must not add a second one.
    if (ILocationSession* location = ILocationSession::Current()) {
        location->ShowLevelUpPanel();
        return;
    }
    // The menu has no hub: the header shows the panel itself, once at a time.
    if (levelUp_) return;
    if (GameObject* canvas = world().Find("Canvas")) levelUp_ = LevelUpPanelPrefab.Instantiate(&canvas->transform);
}

void PlayerHeader::OpenWindow(int id) {
    // Ignores an index with no button behind it, so it can be called with -1 when no window is
    // open.
    auto paint = [&](int i, Color c) {
        if (i >= 0 && static_cast<size_t>(i) < buttonsImage.size() && buttonsImage[static_cast<size_t>(i)])
            buttonsImage[static_cast<size_t>(i)]->color = c;
    };
    // Done before the new window is looked at, so the button of the previous one loses its green
    // in every case.
    paint(current_open_window, kClosedButton);
    if (id < 0 || static_cast<size_t>(id) >= game_windows.size() || !game_windows[static_cast<size_t>(id)]) return;
    GameObject* w = game_windows[static_cast<size_t>(id)].get();
    // Pressing the button of an open window closes it. With window 0 open, OpenWindow(0) hides it
    // and leaves current_open_window at -1.
    if (w->activeSelf()) {
        CloseWindow(id);
        return;
    }
    // Only one window is open at a time, so the previous one is hidden before the new index is
    // stored. CloseWindow resets that index, and the other way round the new one would be lost.
    if (current_open_window >= 0) CloseWindow(current_open_window);
    w->SetActive(true);
    current_open_window = id;
    paint(id, kOpenButton);
}

void PlayerHeader::CloseWindow(int id) {
    if (id >= 0 && static_cast<size_t>(id) < game_windows.size() && game_windows[static_cast<size_t>(id)])
        game_windows[static_cast<size_t>(id)]->SetActive(false);
    if (id >= 0 && static_cast<size_t>(id) < buttonsImage.size() && buttonsImage[static_cast<size_t>(id)])
        buttonsImage[static_cast<size_t>(id)]->color = kClosedButton;
    // -1 stands for no open window, which OpenWindow tests with >= 0.
    current_open_window = -1;
}

void PlayerHeader::OpenSettings() {
    // One settings panel at a time, and none at all without its template, the same condition under
    // which OnEnable hides the button.
    if (settings_ || !SettingsPanelPrefab) return;
    if (GameObject* canvas = world().Find("Canvas")) settings_ = SettingsPanelPrefab.Instantiate(&canvas->transform);
}

void PlayerHeader::ShowProfile() {
    if (profile_) return;
    if (GameObject* canvas = world().Find("Canvas")) profile_ = ProfilePanelPrefab.Instantiate(&canvas->transform);
}

void PlayerHeader::OpenPlayerChangeNamePanel() {
    if (changeName_) return;
    if (GameObject* canvas = world().Find("Canvas"))
        changeName_ = ChangePlayerNamePanelPrefab.Instantiate(&canvas->transform);
}

// Shows a tracker only when the player's location type is the one asked for and the session has an
// angler. The caller passes its own slot as current, so each kind of tracker is replaced
// separately.
void PlayerHeader::OfferTracker(const Template& prefab, int locationType, Ref<GameObject>& current) {
    GameManager* gm = GameManager::Instance();
    if (!prefab || !gm || gm->_playerData.CurrentLocationInfo.locationType != locationType) return;
    if (!ILocationSession::Current() || !ILocationSession::Current()->HasAngler()) return;
    GameObject* canvas = world().Find("Canvas");
    if (!canvas) return;
    // Reached again each time the header is enabled, so the old tracker goes first. Otherwise two
    // of the same kind would lie on top of each other.
    if (current) world().Destroy(current.get());
    current = prefab.Instantiate(&canvas->transform);
}

void PlayerHeader::ShowQuestPanel() { OfferTracker(QuestPanelPrefab, PlayerData::CCurrentLocation::Quest, questTracker_); }
void PlayerHeader::loadNewQuest(int questID) { QuestInGame::LoadNewQuest(questID); }

void PlayerHeader::restartQuest() { QuestInGame::RestartQuest(); }

void PlayerHeader::ShowTournamentPanel() {
    OfferTracker(TournamentPanelPrefab, PlayerData::CCurrentLocation::Tournament, tournamentTracker_);
}
void PlayerHeader::ShowPrivateTournamentPanel() {
    OfferTracker(PrivateTournamentPanelPrefab, PlayerData::CCurrentLocation::PrivateTournament, privateTracker_);
}

GameObject* PlayerHeader::Build(World& world, Transform* parent) {
    using K = UiKit;
    using P = UiKit::Palette;
    using A = UiKit::Anchor;
    (void)world;
    GameObject* root = K::Box(parent, "PlayerHeader", {0, 0}, {1920, 120}, A::Top);
    auto* rt = RectTransform::Of(root);
    // Anchoring to both upper corners makes the strip as wide as its parent. The sizeDelta of 0
    // then adds no width, while 120 remains the height.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 120};
    rt->anchoredPosition = {0, -60};
    auto* bg = root->AddComponent<Image>();
    bg->color = P::Strip;
    auto* h = root->AddComponent<PlayerHeader>();
    Transform* t = &root->transform;

    // Profile: avatar button with the level badge, the name and the experience bar.
    Button* avatar = K::IconButton(t, "ProfileButton", {}, "?", {24, 0}, 96,
                                   [h] { h->ShowProfile(); }, A::Left, P::CardLight);
    K::Rect(avatar->transform, "LevelBadge", {-6, -6}, {46, 46}, P::Accent, Sprite("ui/circle"), A::BottomRight);
    h->playerLevel = K::Label(avatar->transform, "Level", "1", 24, {-6, -6}, {46, 46}, TextAnchor::MiddleCenter,
                              P::TextDark, A::BottomRight);
    h->playerLevel->fontStyle = Text::FontStyle::Bold;
    h->playerName = K::Label(t, "Name", "", 32, {140, 22}, {480, 44}, TextAnchor::MiddleLeft, P::TextMain, A::Left);
    h->playerName->fontStyle = Text::FontStyle::Bold;
    h->expProgressImage = K::Bar(t, "ExpBar", {140, -24}, {420, 24}, P::Good, A::Left);
    // The text hangs on the bar's parent and not on the fill image, so it is laid out over the
    // whole bar whatever the progress.
    h->playerExpText = K::Label(h->expProgressImage->transform->parent(), "ExpText", "", 18,
                                {0, 0}, {420, 24}, TextAnchor::MiddleCenter);

    // Purses, right of centre.
    auto purse = [&](const char* name, const char* icon, Color tint, float x) {
        Image* back = K::Rect(t, std::string(name) + "Purse", {x, 0}, {280, 64}, Color(0, 0, 0, 0.35f),
                              Sprite("ui/panel"), A::Right);
        K::Icon(back->transform, "Icon", Sprite(icon), {8, 0}, {52, 52}, A::Left)->color = tint;
        Text* text = K::Label(back->transform, "Value", "0", 32, {70, 0}, {196, 60}, TextAnchor::MiddleLeft,
                              P::TextMain, A::Left);
        text->fontStyle = Text::FontStyle::Bold;
        // OnEnable and UpdatePlayerStats look for this component on the text's own object, so it
        // must be added there and not to the purse's background.
        auto* fv = text->gameObject->AddComponent<FloatingValue>();
        fv->speed = 60;
        return text;
    };
    // The purses are 280 wide and their positions 300 apart, which leaves a gap of 20.
    h->playerGoldCoinsText = purse("Gold", "coin/gold", P::Gold, 560);
    h->playerSilverCoinsText = purse("Silver", "coin/silver", P::Silver, 260);

    // Window buttons: boosts (a drop-down window), settings.
    Button* boosts = K::IconButton(t, "BoostsButton", {}, "\u2605", {150, 0}, 84,
                                   [h] { h->OpenWindow(0); }, A::Right, P::Secondary);
    // This is entry 0 of buttonsImage and the boosts window below is entry 0 of game_windows. The
    // button passes that same 0 to OpenWindow, so both lists must be filled in the same order.
    h->buttonsImage.push_back(boosts->GetComponent<Image>());
    boosts->GetComponent<Image>()->color = kClosedButton;
    boosts->GetComponent<Image>()->sprite = Sprite("ui/circle");
    boosts->transform->Find("Label")->gameObject->GetComponent<Text>()->color = P::AccentDark;
    // Kept so that OnEnable can show or hide the button. It is not in buttonsImage, as the
    // settings are a panel of their own and not one of the drop-down windows.
    h->settingsButton_ = K::IconButton(t, "SettingsButton", {}, "\u2026", {40, 0}, 84, [h] { h->OpenSettings(); },
                                       A::Right, P::Secondary)
                             ->gameObject;

    GameObject* boostWindow = K::Panel(t, "BoostsWindow", {460, 230}, "BOOSTS", {40, -8}, A::BottomRight);
    RectTransform::Of(boostWindow)->anchoredPosition = {-270, -125};
    BoostProfile::Build(&boostWindow->transform, {0, -40});
    // Starts hidden, because OpenWindow goes by activeSelf and would take the first press on a
    // visible window as a wish to close it.
    boostWindow->SetActive(false);
    h->game_windows.push_back(boostWindow);

    auto* spent = root->AddComponent<AudioSource>();
    spent->clip = "plunk";
    auto* received = root->AddComponent<AudioSource>();
    received->clip = "coins";
    // The order is fixed by UpdatePlayerStats: spending first, receiving second. Each sound has
    // its own source, so both can be heard when one purse falls as the other rises.
    h->audioSources = {spent, received};
    return root;
}

}  // namespace lakeside
