/*
 * Keeps one game manager alive across scenes and ties the profile to what the player sees. Awake
 * settles which object survives and finds the window templates, then Start readies the profile and
 * launches the clock and save timers. After that Update releases queued quick notifications and
 * FixedUpdate polls for a ban. Windows are opened by instantiating a template under the scene's
 * "Canvas" object, so without a canvas none appears. The text helpers at the end turn keys, map
 * names and player names into what is displayed.
 */
#include "core/GameManager.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <utility>

#include "localisation/LanguageManager.h"
#include "core/IConfirmView.h"
#include "core/IMessageBoxView.h"
#include "core/IOnlineReporter.h"
#include "core/IQuickNotificationView.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/services/DisplaySettings.h"

namespace lakeside {

void GameManager::Awake() {
    // Only the first game-state object survives; a later one removes itself at once.
    if (instance && instance != this) {
        // Start checks this flag, so a duplicate never starts a second clock or save timer.
        isDuplicate_ = true;
        SetEnabled(false);
        world().Destroy(gameObject);
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject);
    // A template assigned before Awake is kept; the lookup by name only fills the gaps.
    if (!messageBox) messageBox = Template::Find("MessageBox");
    if (!confirmBox) confirmBox = Template::Find("ConfirmBox");
    if (!quickNotification) quickNotification = Template::Find("QuickNotification");
    if (!spinnerWindow) spinnerWindow = Template::Find("SpinnerWindow");
    if (!banNotification) banNotification = Template::Find("BanNotification");
}

void GameManager::OnDestroy() {
    // A duplicate is destroyed too, and must not clear the pointer to the survivor.
    if (instance == this) instance = nullptr;
}

void GameManager::Start() {
    if (isDuplicate_) return;
    DisplaySettings& screen = DisplaySettings::Current();
    screen.sleepTimeout = DisplaySettings::NeverSleep;
    screen.vSyncCount = 0;
    screen.targetFrameRate = 60;
    screen.runInBackground = true;

    _playerData.UseCatalogs(*this);  // again: the profile may have been replaced since construction
    _playerData.StartPlayerData();
    InvokeRepeating(1.f, 1.f, [this] { addGameTimeSecond(); });
    InvokeRepeating(5.f, 5.f, [this] { SavePlayerPrefs(); });
    CheckIsBaned(false);
}

void GameManager::Update() {
    auto& queue = _playerData.PlayerQuickNotification;
    if (!queue.empty() && !isShowQuickNotification) {
        // Copied out before the erase, which would invalidate a reference to the front element.
        PlayerData::CQuickNotification next = queue.front();
        queue.erase(queue.begin());
        // Set before the call, because ShowQuickNotificationBox clears it again when the template
        // yields no object.
        isShowQuickNotification = true;
        ShowQuickNotificationBox(next.Image, next.Text);
        // Without a screen to show it on, nothing would ever clear the flag.
        if (!world().Find("Canvas")) isShowQuickNotification = false;
    }
    // One key away from F11 and F2: the whole profile goes only after a yes.
    if (Input::GetKeyUp(KeyCode::F12))
        AskToConfirm("RESET_PROFILE_QUESTION", [this] { _playerData.ResetGameProfile(); });
}

void GameManager::FixedUpdate() { CheckIsBaned(false); }

// The weight comes in as kilograms and is converted only for display: 2.5 reads "2.50 kg", or
// "5.51 lb" when weight_unit is 1.
std::string GameManager::ConvertWeight(float weight) const {
    char buf[64];
    if (_playerData.weight_unit == 1)
        std::snprintf(buf, sizeof buf, "%.2f lb", static_cast<double>(weight) * 2.2046);
    else
        std::snprintf(buf, sizeof buf, "%.2f kg", static_cast<double>(weight));
    return buf;
}

int GameManager::GetMaxExpLevel() const {
    // The level indexes the table directly, so level 3 reads the fourth entry.
    int level = _playerData.playerLevel;
    if (level < 0 || static_cast<size_t>(level) >= LevelsExp.size()) return 0;
    return LevelsExp[static_cast<size_t>(level)];
}

// Returns -1 for text that is not a number. Surrounding spaces are allowed, so " 1.5 " gives 1.5.
float GameManager::ParseFloat(const std::string& text) {
    // Invariant form only: digits, one point, an optional exponent; no hex, inf or nan.
    std::string t = text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    size_t start = 0;
    while (start < t.size() && std::isspace(static_cast<unsigned char>(t[start]))) ++start;
    t = t.substr(start);
    if (t.empty() || t.find_first_not_of("0123456789+-.eE") != std::string::npos) return -1;
    char* end = nullptr;
    // strtod leaves errno alone on success, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    double v = std::strtod(t.c_str(), &end);
    // The whole text must be consumed: "1.2.3" passes the character test, but strtod stops at the
    // second point. ERANGE catches values beyond a double, such as "1e999".
    if (end != t.c_str() + t.size() || errno == ERANGE) return -1;
    return static_cast<float>(v);
}

// Linear and not clamped: with 0..10 mapped to 0..100, 2.5 gives 25 and 12 gives 120. OldMin and
// OldMax must differ, since their difference is the divisor.
float GameManager::Map(float OldMin, float OldMax, float NewMin, float NewMax, float OldValue) {
    return (NewMax - NewMin) * (OldValue - OldMin) / (OldMax - OldMin) + NewMin;
}

// The argument is not read, so the check from Start and the polling from FixedUpdate act alike.
void GameManager::CheckIsBaned(bool) {
    IOnlineReporter* online = IOnlineReporter::Current();
    if (!online) return;
    if (online->IsBanned()) {
        // This runs on every fixed update, so the flag limits a ban to one panel and one quit
        // timer.
        if (isBanedBlockGame) return;
        if (GameObject* canvas = world().Find("Canvas")) banPanel = banNotification.Instantiate(&canvas->transform);
        Invoke(10.f, [this] { CloseApplicationByTime(); });
        isBanedBlockGame = true;
    } else if (banPanel) {
        world().Destroy(banPanel.get());
        banPanel = nullptr;
        isBanedBlockGame = false;
    }
}

void GameManager::CloseApplicationByTime() {
    Log::Info("closing: this account is banned");
    world().Quit();
}

void GameManager::SavePlayerPrefs() { _playerData.SavePlayerData(); }

// The profile's clock advances by counted ticks, not by reading the system time here; BuildSpinner
// stamps a spin with this value.
void GameManager::addGameTimeSecond() { _playerData.currentTimeUnix += 1; }

// Adds to the profile's message list, which Update does not drain as it does the quick
// notifications.
void GameManager::BuildMessage(int type, const std::string& optionText) {
    PlayerData::CMessage m;
    m.messageTypeID = type;
    m.optionText = optionText;
    _playerData.PlayerMessges.push_back(m);
}

void GameManager::BuildMessageDamageItem(int category, const std::string& optionText) {
    PlayerData::CMessage m;
    m.messageTypeID = IMessageBoxView::ItemDamaged;
    m.damegeItemCategoryID = category;
    m.optionText = optionText;
    _playerData.PlayerMessges.push_back(m);
}

void GameManager::BuildMessageBoxItemOfOut(int category, int oldItemID, int newItemID) {
    PlayerData::CMessage m;
    m.messageTypeID = IMessageBoxView::ItemOutOfAmount;
    m.OutOfAmountItemCategoryID = category;
    m.oldItemID = oldItemID;
    m.newItemID = newItemID;
    _playerData.PlayerMessges.push_back(m);
}

// Appended at the back and taken from the front by Update, so notifications appear in the order
// they were queued.
void GameManager::BuildQuickNotification(const Sprite& sprite, const std::string& text) {
    _playerData.PlayerQuickNotification.push_back({text, sprite});
}

// Shared by the three ShowMessageBox variants, which pass 0 or empty text for what their type does
// not use. The view is found by its interface, so this class needs no knowledge of the concrete
// window.
GameObject* GameManager::OpenMessageBox(int type, const std::string& optionText, int category, int oldItemID,
                                        int newItemID) {
    GameObject* canvas = world().Find("Canvas");
    if (!canvas) return nullptr;
    GameObject* box = messageBox.Instantiate(&canvas->transform);
    if (!box) return nullptr;
    for (auto* c : box->GetComponents<Component>())
        if (auto* mb = dynamic_cast<IMessageBoxView*>(c)) mb->Setup(type, optionText, category, oldItemID, newItemID);
    return box;
}

void GameManager::ShowMessageBox(int type, const std::string& optionText) { OpenMessageBox(type, optionText, 0, 0, 0); }

void GameManager::ShowMessageBoxItemDamage(int category, const std::string& optionText) {
    OpenMessageBox(IMessageBoxView::ItemDamaged, optionText, category, 0, 0);
}

void GameManager::ShowMessageBoxItemOfOut(int category, int oldItemID, int newItemID) {
    OpenMessageBox(IMessageBoxView::ItemOutOfAmount, "", category, oldItemID, newItemID);
}

void GameManager::ShowQuickNotificationBox(const Sprite& sprite, const std::string& text) {
    GameObject* canvas = world().Find("Canvas");
    if (!canvas) return;
    GameObject* toast = quickNotification.Instantiate(&canvas->transform);
    if (!toast) {
        // With no toast on screen, a flag left set would hold back the rest of the queue.
        isShowQuickNotification = false;
        return;
    }
    for (auto* c : toast->GetComponents<Component>())
        if (auto* q = dynamic_cast<IQuickNotificationView*>(c)) q->Setup(sprite, text);
}

void GameManager::BuildSpinner(bool updateTimeStart) {
    if (!menuShown_) {
        spinnerWaiting_ = true;
        // Requests made before the menu merge into one wheel, and the time is updated if at least
        // one of them asked for it.
        spinnerWaitingUpdatesTime_ = spinnerWaitingUpdatesTime_ || updateTimeStart;
        return;
    }
    // An earlier wheel is replaced, so two never stack up.
    if (currentSpinner) world().Destroy(currentSpinner.get());
    currentSpinner = nullptr;
    if (GameObject* canvas = world().Find("Canvas")) currentSpinner = spinnerWindow.Instantiate(&canvas->transform);
    if (updateTimeStart) {
        _playerData.spinner = _playerData.currentTimeUnix;
        // Stored now: quitting before the periodic save must not bring the spin back.
        _playerData.SavePlayerData();
    }
}

void GameManager::MenuShown() {
    // Must be set before BuildSpinner is called below, or the request would just be put back to
    // waiting.
    menuShown_ = true;
    if (!spinnerWaiting_) return;
    spinnerWaiting_ = false;
    BuildSpinner(std::exchange(spinnerWaitingUpdatesTime_, false));
}

void GameManager::AskToConfirm(const std::string& questionKey, std::function<void()> onYes) {
    // While confirm_ still refers to a window, a further question is dropped, not queued, and its
    // onYes never runs.
    if (confirm_) return;
    GameObject* canvas = world().Find("Canvas");
    if (!canvas) return;
    GameObject* box = confirmBox.Instantiate(&canvas->transform);
    if (!box) return;
    confirm_ = box;
    for (auto* c : box->GetComponents<Component>())
        if (auto* view = dynamic_cast<IConfirmView*>(c)) view->Ask(questionKey, onYes);
}

std::string GameManager::GetText(const std::string& key) {
    if (LanguageManager* lm = LanguageManager::Instance()) return lm->GetText(key);
    return key;
}

std::string GameManager::GetText(const std::string& key, const std::string& value) {
    std::string text = GetText(key);
    // A text without the placeholder comes back unchanged; "Level {0}" with "7" gives "Level 7".
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

namespace {
// A localised text, or the fallback when no language has the key.
std::string TextOr(const std::string& key, const std::string& fallback) {
    // Asks the language service directly, because GameManager::GetText returns the key when there
    // is no service, and the key would then be shown instead of the fallback.
    LanguageManager* lm = LanguageManager::Instance();
    if (!lm) return fallback;
    std::string text = lm->GetText(key);
    return text == "Undefined" || text.empty() ? fallback : text;
}
}  // namespace

std::string GameManager::LocationNameKey(int mapId) const {
    if (mapId < 0 || static_cast<size_t>(mapId) >= locationsData.size()) return std::string();
    // "Salt Lake" becomes "LOCATION_SALT_LAKE". Only a to z and spaces change; digits and other
    // characters are kept.
    std::string key = "LOCATION_";
    for (char c : locationsData[static_cast<size_t>(mapId)].name)
        key += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : (c == ' ' ? '_' : c);
    return key;
}

std::string GameManager::LocationName(int mapId) const {
    // Checked here as well as in LocationNameKey, because the fallback below indexes the catalog
    // itself.
    if (mapId < 0 || static_cast<size_t>(mapId) >= locationsData.size()) return std::string();
    return TextOr(LocationNameKey(mapId), locationsData[static_cast<size_t>(mapId)].name);
}

std::string GameManager::ShownPlayerName(const std::string& stored) {
    // Only the displayed name is translated; a name the player chose passes through as stored.
    return stored == PlayerData::kDefaultPlayerName ? TextOr("DEFAULT_PLAYER_NAME", stored) : stored;
}

}  // namespace lakeside
