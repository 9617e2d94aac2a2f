/*
 * Moves the desktop settings between the preferences store, a plain struct and the running
 * systems. Load builds a range-checked copy, Save writes every field back, and Apply hands the
 * copy to the input state, the display settings and the renderer. The two volumes are stored here
 * too, but Apply does not touch them; the sound code reads them through Load.
 */
#include "settings/DeviceSettings.h"

#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/DisplaySettings.h"
#include "platform/store/PlayerPrefs.h"
#include "settings/SettingsRules.h"

namespace lakeside {

namespace {
// Load and Save share these names; changing one leaves values already stored under the old name
// unread, and the default comes back.
constexpr const char* kFullScreen = "FULLSCREEN";
constexpr const char* kWindowSize = "WINDOW_SIZE";
constexpr const char* kVerticalSync = "VSYNC";
constexpr const char* kMouse = "MOUSE_SENSITIVITY";
constexpr const char* kInvert = "INVERT_LOOK";
constexpr const char* kKeys = "KEY_BINDINGS";
constexpr const char* kSoundVolume = "SOUND_VOLUME";
constexpr const char* kMusicVolume = "MUSIC_VOLUME";

// The upper bound is exclusive: with count 5 and fallback 2, a value of 4 stays 4, while 5 or -1
// gives 2.
int InRange(int value, int count, int fallback) { return value >= 0 && value < count ? value : fallback; }
}  // namespace

DeviceSettings DeviceSettings::Load() {
    DeviceSettings s;
    s.fullScreen = PlayerPrefs::GetInt(kFullScreen, 0) == 1;
    s.windowSize = InRange(PlayerPrefs::GetInt(kWindowSize, -1), kWindowSizeCount, -1);
    s.verticalSync = PlayerPrefs::GetInt(kVerticalSync, 1) != 0;
    s.mouseSensitivity = InRange(PlayerPrefs::GetInt(kMouse, 2), kMouseSensitivityCount, 2);
    s.invertLook = PlayerPrefs::GetInt(kInvert, 0) == 1;
    s.soundVolume = InRange(PlayerPrefs::GetInt(kSoundVolume, 3), kVolumeStepCount, 3);
    s.musicVolume = InRange(PlayerPrefs::GetInt(kMusicVolume, 3), kVolumeStepCount, 3);
    if (PlayerPrefs::HasKey(kKeys)) s.keys = KeyBindings::FromText(PlayerPrefs::GetString(kKeys));
    return s;
}

void DeviceSettings::Save() const {
    PlayerPrefs::SetInt(kFullScreen, fullScreen ? 1 : 0);
    PlayerPrefs::SetInt(kWindowSize, windowSize);
    PlayerPrefs::SetInt(kVerticalSync, verticalSync ? 1 : 0);
    PlayerPrefs::SetInt(kMouse, mouseSensitivity);
    PlayerPrefs::SetInt(kInvert, invertLook ? 1 : 0);
    PlayerPrefs::SetString(kKeys, keys.ToText());
    PlayerPrefs::SetInt(kSoundVolume, soundVolume);
    PlayerPrefs::SetInt(kMusicVolume, musicVolume);
}

// Save writes this key along with all the others, so it exists after the first save of any device
// setting.
bool DeviceSettings::HasWindowChoice() { return PlayerPrefs::HasKey(kFullScreen); }

void DeviceSettings::Apply() const {
    if (InputState* input = Input::state()) {
        // The index is checked again because the settings window sets the field straight from a
        // button's index, without going through Load.
        input->mouseSensitivity = kStandardMouseSensitivity * kMouseSensitivities[InRange(mouseSensitivity, kMouseSensitivityCount, 2)];
        input->invertLook = invertLook;
        input->bindings = keys;
    }
    DisplaySettings& display = DisplaySettings::Current();
    display.verticalSync = verticalSync ? 1 : 0;
    if (windowSize >= 0 && windowSize < kWindowSizeCount) {
        display.windowWidth = kWindowSizes[windowSize].width;
        display.windowHeight = kWindowSizes[windowSize].height;
    }
    if (HasWindowChoice()) RenderSystem::Current().fullScreen = fullScreen;
}

}  // namespace lakeside
