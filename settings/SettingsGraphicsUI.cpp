/*
 * Runs the settings window's buttons over two stores. Graphics, sound, reel and unit choices go
 * into the profile, from which the settings manager applies them; window, mouse, key and volume
 * choices go through device_, a working copy that is saved and applied as a whole. OnEnable fills
 * the fields from both stores, and UpdateButtons repaints from those fields after a change.
 * Rebinding spans several frames: StartRebind sets rebinding_, and Update polls for a key until
 * one is accepted or rebinding_ is cleared.
 */
#include "settings/SettingsGraphicsUI.h"

#include "core/GameManager.h"
#include "localisation/LanguageManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "settings/SettingsManager.h"

namespace lakeside {

namespace {
constexpr const char* kVibrationKey = "VIBRATION";

// At most one image gets the active colour. A value with no image, such as a window size of -1,
// leaves the whole group inactive. Null entries are skipped but keep their place, so index and
// value still match.
void Paint(const std::vector<Image*>& group, int value, Color active, Color other) {
    for (size_t i = 0; i < group.size(); ++i)
        if (group[i]) group[i]->color = static_cast<int>(i) == value ? active : other;
}

}  // namespace

void SettingsGraphicsUI::OnEnable() {
    if (PlayerData* pd = GameManager::Profile()) {
        graphicSwitch = pd->graphicsLevel;
        terrainSwitch = pd->terrainLevel;
        waterSwitch = pd->waterLevel;
        detailsSwitch = pd->detailsLevel;
        fogSwitch = pd->fogLevel;
        musicSwitch = pd->music;
        soundsSwitch = pd->sounds;
        reelSwitch = pd->reelType;
        weightSwitch = pd->weight_unit;
        lengthSwitch = pd->fish_length_unit;
    }
    // ChangeDevice saves the entire copy, so it has to start from the stored values; an outdated
    // copy would overwrite settings the player never touched.
    device_ = DeviceSettings::Load();
    // F11 may have changed the window since the value was stored.
    device_.fullScreen = RenderSystem::Current().fullScreen;
    // A key wait left from an earlier opening is dropped, or Update would bind the next key
    // pressed.
    rebinding_ = -1;
    if (keyNotice) keyNotice->text.clear();
    UpdateButtons();
    setupStartLanguageButtons();
}

void SettingsGraphicsUI::PlayClick() {
    if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot("click", 0.6f);
}

void SettingsGraphicsUI::UpdateButtons() {
    const Color on = activeButtonColor, off = deactiveButtonColor;
    Paint(buttonsGraphics, graphicSwitch, on, off);
    Paint(buttonsTerrain, terrainSwitch, on, off);
    Paint(buttonsWater, waterSwitch, on, off);
    Paint(buttonsDetails, detailsSwitch, on, off);
    Paint(buttonsFog, fogSwitch, on, off);
    Paint(buttonsSounds, soundsSwitch, on, off);
    Paint(buttonsMusic, musicSwitch, on, off);
    Paint(buttonsReel, reelSwitch, on, off);
    Paint(buttonsWeight, weightSwitch, on, off);
    Paint(buttonsLength, lengthSwitch, on, off);
    // ChangeVibration writes only the preference; this read and the copy below carry the new value
    // into the profile.
    int vibration = PlayerPrefs::GetInt(kVibrationKey, 1);
    Paint(buttonsVibration, vibration, on, off);
    if (PlayerData* pd = GameManager::Profile()) pd->vibration = vibration;

    Paint(buttonsWindowMode, device_.fullScreen ? 1 : 0, on, off);
    Paint(buttonsWindowSize, device_.windowSize, on, off);
    Paint(buttonsVerticalSync, device_.verticalSync ? 1 : 0, on, off);
    Paint(buttonsMouse, device_.mouseSensitivity, on, off);
    Paint(buttonsInvert, device_.invertLook ? 1 : 0, on, off);
    Paint(buttonsSoundVolume, device_.soundVolume, on, off);
    Paint(buttonsMusicVolume, device_.musicVolume, on, off);
    for (size_t a = 0; a < buttonsKeys.size(); ++a) {
        bool waiting = static_cast<int>(a) == rebinding_;
        if (buttonsKeys[a]) buttonsKeys[a]->color = waiting ? on : off;
        if (a < textsKeys.size() && textsKeys[a])
            textsKeys[a]->text = waiting ? "…" : KeyCodeName(device_.keys.Key(static_cast<KeyBindings::Action>(a)));
    }
}

void SettingsGraphicsUI::setupStartLanguageButtons() {
    LanguageManager* lm = LanguageManager::Instance();
    int current = lm ? lm->currentLanguageID : 0;
    for (size_t i = 0; i < buttonsLanguage.size(); ++i) {
        bool chosen = static_cast<int>(i) == current;
        if (buttonsLanguage[i]) buttonsLanguage[i]->color = chosen ? activeButtonColorWhite : deactiveButtonColor;
        // The chosen language's name stays readable: dark type on the white button.
        if (i < buttonsTextLanguage.size() && buttonsTextLanguage[i])
            buttonsTextLanguage[i]->color = chosen ? Color(0.08f, 0.1f, 0.12f, 1) : Color(0.95f, 0.97f, 0.98f, 1);
    }
}

// Builds one handler per profile value. The profile is written before the manager is called,
// because the manager's methods read the choice from there and not from this class.
// ChangeFogLevel(0), for example, sets fogSwitch and fogLevel to 0, repaints, and then
// AffectGraphicSettings finds level 0 in the profile. Without a profile the buttons still repaint,
// but the choice is not stored.
#define LK_VALUE_BUTTON(Name, member, field, apply)   \
    void SettingsGraphicsUI::Name(int index) {        \
        PlayClick();                                   \
        member = index;                                \
        if (PlayerData* pd = GameManager::Profile()) pd->field = index; \
        UpdateButtons();                               \
        if (settingsManager) settingsManager->apply(); \
    }
LK_VALUE_BUTTON(ChangeGraphicsLevel, graphicSwitch, graphicsLevel, AffectGraphicSettings)
LK_VALUE_BUTTON(ChangeTerrainLevel, terrainSwitch, terrainLevel, AffectGraphicSettings)
LK_VALUE_BUTTON(ChangeDettailsLevel, detailsSwitch, detailsLevel, AffectGraphicSettings)
LK_VALUE_BUTTON(ChangeWaterLevel, waterSwitch, waterLevel, AffectGraphicSettings)
LK_VALUE_BUTTON(ChangeFogLevel, fogSwitch, fogLevel, AffectGraphicSettings)
LK_VALUE_BUTTON(ChangeMusicLevel, musicSwitch, music, AffectSoundsSettings)
LK_VALUE_BUTTON(ChangeSoundsLevel, soundsSwitch, sounds, AffectSoundsSettings)
LK_VALUE_BUTTON(ChangeReelLevel, reelSwitch, reelType, AffectGameplaySettings)
LK_VALUE_BUTTON(ChangeWeightLevel, weightSwitch, weight_unit, AffectGameplaySettings)
LK_VALUE_BUTTON(ChangeLengthLevel, lengthSwitch, fish_length_unit, AffectGameplaySettings)
#undef LK_VALUE_BUTTON

void SettingsGraphicsUI::ChangeVibration(int value) {
    PlayClick();
    PlayerPrefs::SetInt(kVibrationKey, value);
    UpdateButtons();
    // A rumble right away says what "on" means.
    if (value) Input::Vibrate(0.6f, 0.2f);
}

void SettingsGraphicsUI::ChangeLanguage(int index) {
    PlayClick();
    LanguageManager* lm = LanguageManager::Instance();
    if (!lm) return;
    lm->ChangeLanguage(index);
    lm->RefreshLanguage();
    lm->refreshRussianFont();
    setupStartLanguageButtons();
    UpdateButtons();
}

// The change is a plain function pointer, so the lambdas passed in cannot capture anything and get
// the value as an argument. Save has to come before Apply: Apply sets the window mode only if its
// key is stored, so on a first change the opposite order would leave the window as it was.
void SettingsGraphicsUI::ChangeDevice(void (*change)(DeviceSettings&, int), int value) {
    PlayClick();
    change(device_, value);
    device_.Save();
    device_.Apply();
    UpdateButtons();
}

void SettingsGraphicsUI::ChangeWindowMode(int fullScreen) {
    ChangeDevice([](DeviceSettings& d, int v) { d.fullScreen = v == 1; }, fullScreen);
}
void SettingsGraphicsUI::ChangeWindowSize(int index) {
    ChangeDevice([](DeviceSettings& d, int v) { d.windowSize = v; }, index);
}
void SettingsGraphicsUI::ChangeVerticalSync(int on) {
    ChangeDevice([](DeviceSettings& d, int v) { d.verticalSync = v == 1; }, on);
}
void SettingsGraphicsUI::ChangeMouseSensitivity(int index) {
    ChangeDevice([](DeviceSettings& d, int v) { d.mouseSensitivity = v; }, index);
}
void SettingsGraphicsUI::ChangeInvertLook(int on) {
    ChangeDevice([](DeviceSettings& d, int v) { d.invertLook = v == 1; }, on);
}

void SettingsGraphicsUI::ChangeSoundVolume(int index) {
    ChangeDevice([](DeviceSettings& d, int v) { d.soundVolume = v; }, index);
    // Apply leaves the volumes alone, so the manager sets them. It loads the stored settings
    // afresh, which is why this call follows the save in ChangeDevice.
    if (settingsManager) settingsManager->AffectSoundsSettings();
}
void SettingsGraphicsUI::ChangeMusicVolume(int index) {
    ChangeDevice([](DeviceSettings& d, int v) { d.musicVolume = v; }, index);
    if (settingsManager) settingsManager->AffectSoundsSettings();
}

void SettingsGraphicsUI::ResetKeys() {
    // Cleared first, because ChangeDevice repaints and would otherwise still show one key as
    // waiting.
    rebinding_ = -1;
    ChangeDevice([](DeviceSettings& d, int) { d.keys = KeyBindings{}; }, 0);
    ShowKeyNotice(GameManager::GetText("KEYS_RESET_DONE"), false);
}

void SettingsGraphicsUI::StartRebind(int action) {
    if (action < 0 || action >= KeyBindings::Count) return;
    PlayClick();
    rebinding_ = action;
    ShowKeyNotice(GameManager::GetText("KEY_PRESS_NEW"), false);
    UpdateButtons();
}

bool SettingsGraphicsUI::CancelRebind() {
    if (rebinding_ < 0) return false;
    rebinding_ = -1;
    ShowKeyNotice("", false);
    UpdateButtons();
    return true;
}

void SettingsGraphicsUI::ShowKeyNotice(const std::string& text, bool wrong) {
    if (!keyNotice) return;
    keyNotice->text = text;
    keyNotice->color = wrong ? Color(1.f, 0.55f, 0.45f, 1) : Color(0.68f, 0.77f, 0.83f, 1);
}

void SettingsGraphicsUI::Update() {
    if (rebinding_ >= 0) TakeRebindKey();
}

// Goes through the keys in code order and handles the first one pressed in this frame. A refused
// key returns with rebinding_ unchanged, so the wait goes on in the next frame while the notice
// says why.
void SettingsGraphicsUI::TakeRebindKey() {
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        auto key = static_cast<KeyCode>(k);
        // Esc is passed over because it stands for cancelling, which is CancelRebind's work.
        if (key == KeyCode::Escape || !Input::GetKeyDown(key)) continue;
        auto action = static_cast<KeyBindings::Action>(rebinding_);
        if (!KeyBindings::CanBind(key)) {
            ShowKeyNotice(GameManager::GetText("KEY_NOT_ALLOWED"), true);
            return;
        }
        KeyBindings::Action holder = device_.keys.Holder(key);
        // Count here means that no action holds the key. Pressing the key the action already has
        // passes this test and is simply bound again.
        if (holder != KeyBindings::Count && holder != action) {
            std::string text = GameManager::GetText("KEY_IN_USE");
            std::string name = KeyCodeName(key), what = GameManager::GetText(KeyBindings::ActionTextKey(holder));
            // {0} takes the key's name and {1} the action that holds it. The 3 is the length of a
            // placeholder; a text without one is left as it is.
            if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, name);
            if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, what);
            ShowKeyNotice(text, true);
            return;
        }
        // Cleared before ChangeDevice, so that its repaint shows the new key's name instead of the
        // waiting mark.
        rebinding_ = -1;
        device_.keys.Bind(action, key);
        // The binding is already in device_, so the change itself is empty; the call is there for
        // the click, the save, the apply and the repaint.
        ChangeDevice([](DeviceSettings&, int) {}, 0);
        ShowKeyNotice("", false);
        return;
    }
}

}  // namespace lakeside
