/*
 * Opens and closes a scene's settings window, switches its tabs and brings profile and device
 * values into effect. The Affect methods take no arguments: they read the stored choice
 * themselves, so a caller must store it before calling them. Start runs each of them for its
 * scene, the sound half a second later than the rest. Work that needs an angler goes through
 * LocationWithAngler and is skipped elsewhere.
 */
#include "settings/SettingsManager.h"

#include "core/GameManager.h"
#include "core/ILocationSession.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Terrain.h"
#include "platform/render/WaterSurface.h"
#include "platform/services/ProjectLinks.h"
#include "platform/services/SystemBrowser.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "settings/DeviceSettings.h"
#include "settings/SettingsRules.h"

namespace lakeside {

namespace {
// Null both when there is no session and when the session has no angler, so callers need only one
// check.
ILocationSession* LocationWithAngler() {
    ILocationSession* s = ILocationSession::Current();
    return s && s->HasAngler() ? s : nullptr;
}
}  // namespace

SettingsManager* SettingsManager::Find() {
    World* w = World::Current();
    return w ? w->FindObjectOfType<SettingsManager>() : nullptr;
}

void SettingsManager::Start() {
    // The stored vibration choice holds from the first scene on, not only once the window opens.
    if (GameManager* gm = GameManager::Instance()) gm->_playerData.vibration = PlayerPrefs::GetInt("VIBRATION", 1);
    Invoke(0.5f, [this] { AffectSoundsSettings(); });
    AffectGraphicSettings();
    AffectGameplaySettings();
    if (exitToMainMenu && !LocationWithAngler()) exitToMainMenu->SetActive(false);
}

bool SettingsManager::isOpen() const { return mainContent && mainContent->activeSelf(); }

void SettingsManager::openButton() {
    if (mainContent) {
        mainContent->SetActive(true);
        mainContent->transform.SetAsLastSibling();
    }
    if (ILocationSession* s = ILocationSession::Current()) s->SetQuestTimePaused(true);
}

void SettingsManager::exitButton() {
    if (mainContent) mainContent->SetActive(false);
    if (ILocationSession* s = ILocationSession::Current()) s->SetQuestTimePaused(false);
}

void SettingsManager::openContent(int index) {
    // Pages and tabs are reset before the index is checked, so an index out of range closes every
    // page and leaves currentTab_ as it was.
    for (auto& page : optionContent)
        if (page) page->SetActive(false);
    for (Image* tab : optionButtonImage)
        if (tab) tab->color = deactiveButtonColor;
    if (index < 0 || static_cast<size_t>(index) >= optionContent.size()) return;
    currentTab_ = index;
    if (optionContent[static_cast<size_t>(index)]) optionContent[static_cast<size_t>(index)]->SetActive(true);
    if (static_cast<size_t>(index) < optionButtonImage.size() && optionButtonImage[static_cast<size_t>(index)])
        optionButtonImage[static_cast<size_t>(index)]->color = activeButtonColor;
}

void SettingsManager::exitFromLocationButton() {
    if (ILocationSession* s = ILocationSession::Current()) s->LoadScene("MainScene");
}

void SettingsManager::WatchTutorial() { SystemBrowser::Open(ProjectLinks::Current().tutorialPage); }

void SettingsManager::AffectGraphicSettings() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& pd = gm->_playerData;
    // qualityPending_ allows one timer at a time. setQuality reads the level when the timer fires,
    // so choosing 2 and then 1 within half a second gives a single change, to 1. A level that is
    // out of range or already in use starts nothing.
    if (pd.graphicsLevel >= 0 && pd.graphicsLevel < QualitySettings::LevelCount() &&
        pd.graphicsLevel != QualitySettings::GetQualityLevel() && !qualityPending_) {
        if (waitPanel) {
            waitPanel->SetActive(true);
            waitPanel->transform.SetAsLastSibling();
        }
        qualityPending_ = true;
        Invoke(0.5f, [this] { setQuality(); });
    }
    // The quality level above applies in any scene; terrain, details, water and fog are set only
    // where there is an angler.
    if (!LocationWithAngler()) return;
    if (Terrain* terrain = Terrain::activeTerrain()) {
        // An empty result means an unknown level, and the terrain then keeps its present values.
        if (auto t = TerrainForLevel(pd.terrainLevel)) {
            terrain->heightmapPixelError = t->heightmapPixelError;
            terrain->basemapDistance = t->basemapDistance;
            terrain->treeBillboardDistance = t->treeBillboardDistance;
            terrain->treeDistance = t->treeDistance;
        }
        if (auto d = DetailsForLevel(pd.detailsLevel)) {
            terrain->detailObjectDistance = d->detailObjectDistance;
            terrain->detailObjectDensity = d->detailObjectDensity;
        }
    }
    if (auto mode = WaterModeForLevel(pd.waterLevel))
        for (WaterSurface* water : world().FindObjectsOfType<WaterSurface>()) water->renderMode = *mode;
    if (pd.fogLevel == 0 || pd.fogLevel == 1) RenderSettings::Current().fog = pd.fogLevel == 1;
}

void SettingsManager::setQuality() {
    // While this stays set, AffectGraphicSettings starts no further quality change.
    qualityPending_ = false;
    if (GameManager* gm = GameManager::Instance()) QualitySettings::SetQualityLevel(gm->_playerData.graphicsLevel);
    if (waitPanel) waitPanel->SetActive(false);
}

void SettingsManager::AffectSoundsSettings() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& pd = gm->_playerData;
    // Loaded afresh, so that a volume step the settings window has just saved counts. Load also
    // keeps musicVolume in range, which the unchecked index into kVolumeSteps below relies on.
    const DeviceSettings device = DeviceSettings::Load();
    const float volume = ListenerVolume(pd.sounds, device.soundVolume);
    if (volume >= 0) AudioListener::SetVolume(volume);
    GameObject* musicObject = world().Find(kMenuMusic);
    AudioSource* music = musicObject ? musicObject->GetComponent<AudioSource>() : nullptr;
    // Scenes without the menu music end here, with the listener's volume already set.
    if (!music) return;
    music->volume = kMenuMusicVolume * kVolumeSteps[device.musicVolume];
    // Play is skipped while the music is running, so a change of volume does not start it over.
    if (pd.music == 1 && !music->isPlaying()) music->Play();
    else if (pd.music == 0) music->Stop();
}

void SettingsManager::AffectGameplaySettings() {
    GameManager* gm = GameManager::Instance();
    ILocationSession* s = LocationWithAngler();
    if (!gm || !s) return;
    if (gm->_playerData.reelType == 0 || gm->_playerData.reelType == 1) s->ChangeReelType(gm->_playerData.reelType);
}

}  // namespace lakeside
