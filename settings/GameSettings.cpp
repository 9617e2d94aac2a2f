/*
 * Creates an object that outlives scene loads and, when it starts, copies stored preferences and
 * profile values into the quality, sound and device systems. ApplyStored is static and keeps no
 * state, so it can run without that object.
 */
#include "settings/GameSettings.h"

#include "core/GameManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/World.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/PlayerPrefs.h"
#include "settings/DeviceSettings.h"
#include "settings/SettingsRules.h"

namespace lakeside {

void GameSettings::Spawn(World& world) {
    GameObject* g = world.CreateObject("GameSettings");
    world.DontDestroyOnLoad(g);
    g->AddComponent<GameSettings>();
}

void GameSettings::Start() { ApplyStored(); }

void GameSettings::ApplyStored() {
    if (GameManager* gm = GameManager::Instance()) {
        PlayerData& pd = gm->_playerData;
        pd.vibration = PlayerPrefs::GetInt("VIBRATION", 1);
        if (pd.graphicsLevel >= 0 && pd.graphicsLevel < QualitySettings::LevelCount())
            QualitySettings::SetQualityLevel(pd.graphicsLevel);
        const float volume = ListenerVolume(pd.sounds, DeviceSettings::Load().soundVolume);
        // Negative means the profile's sound value is neither 0 nor 1; the listener then keeps its
        // volume.
        if (volume >= 0) AudioListener::SetVolume(volume);
    }
    // Kept outside the check above, so the device settings apply even without a game manager.
    DeviceSettings::Load().Apply();
}

}  // namespace lakeside
