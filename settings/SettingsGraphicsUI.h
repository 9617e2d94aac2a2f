#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/input/KeyBindings.h"
#include "settings/DeviceSettings.h"

namespace lakeside {

class Image;
class SettingsManager;
class Text;

// The settings window's buttons and the values they show. Each value button stores its
// choice in the profile and has the settings manager apply it at once.
class SettingsGraphicsUI : public Component {
public:
    enum GraphicSwitch { GRAPHIC_LOW, GRAPHIC_MEDIUM, GRAPHIC_HIGH };
    enum TerrainSwitch { TERRAIN_LOW, TERRAIN_MEDIUM, TERRAIN_HIGH };
    enum WaterSwitch { WATER_LOW, WATER_MEDIUM, WATER_HIGH };
    enum DetailsSwitch { DETAILS_LOW, DETAILS_MEDIUM, DETAILS_HIGH };
    enum FogSwitch { FOG_OFF, FOG_ON };
    enum MusicSwitch { MUSIC_OFF, MUSIC_ON };
    enum SoundsSwitch { SOUNDS_OFF, SOUNDS_ON };
    enum ReelSwitch { TYPE1, TYPE2 };
    enum WeightSwitch { KG, LB };
    enum LengthSwitch { CM, INCH };

    int graphicSwitch = 0, terrainSwitch = 0, waterSwitch = 0, detailsSwitch = 0, fogSwitch = 0, musicSwitch = 0,
        soundsSwitch = 0, reelSwitch = 0, weightSwitch = 0, lengthSwitch = 0;

    // One button image per value; index i stands for value i.
    std::vector<Image*> buttonsGraphics, buttonsTerrain, buttonsWater, buttonsDetails, buttonsFog, buttonsSounds,
        buttonsMusic, buttonsReel, buttonsWeight, buttonsLength, buttonsVibration;
    // One per language; index = language id.
    std::vector<Image*> buttonsLanguage;
    std::vector<Text*> buttonsTextLanguage;
    // The desktop's groups: window or fullscreen, window size, vertical sync, mouse speed,
    // inverted look, and the key of each action of the controls table.
    std::vector<Image*> buttonsWindowMode, buttonsWindowSize, buttonsVerticalSync, buttonsMouse, buttonsInvert;
    std::vector<Image*> buttonsSoundVolume, buttonsMusicVolume;
    std::vector<Image*> buttonsKeys;
    std::vector<Text*> textsKeys;
    Text* keyNotice = nullptr;

    Color activeButtonColorWhite{1, 1, 1, 1};
    Color activeButtonColor{0.96f, 0.66f, 0.2f, 1};
    Color deactiveButtonColor{0.2f, 0.45f, 0.58f, 1};
    SettingsManager* settingsManager = nullptr;

    void OnEnable() override;
    void Update() override;

    void ChangeGraphicsLevel(int index);
    void ChangeTerrainLevel(int index);
    void ChangeDettailsLevel(int index);
    void ChangeWaterLevel(int index);
    void ChangeFogLevel(int index);
    void ChangeMusicLevel(int index);
    void ChangeSoundsLevel(int index);
    void ChangeReelLevel(int index);
    void ChangeWeightLevel(int index);
    void ChangeLengthLevel(int index);
    void ChangeVibration(int value);
    void ChangeLanguage(int index);

    void ChangeWindowMode(int fullScreen);
    void ChangeWindowSize(int index);
    void ChangeVerticalSync(int on);
    void ChangeMouseSensitivity(int index);
    void ChangeInvertLook(int on);
    void ChangeSoundVolume(int index);
    void ChangeMusicVolume(int index);
    // The next key pressed becomes the action's key; Esc cancels.
    void StartRebind(int action);
    // False when no key was being waited for.
    bool CancelRebind();
    void ResetKeys();
    bool isWaitingForKey() const { return rebinding_ >= 0; }

    void UpdateButtons();
    void setupStartLanguageButtons();

private:
    void PlayClick();
    void ChangeDevice(void (*change)(DeviceSettings&, int), int value);
    void ShowKeyNotice(const std::string& text, bool wrong);
    void TakeRebindKey();
    int rebinding_ = -1;
    DeviceSettings device_;
};

}  // namespace lakeside
