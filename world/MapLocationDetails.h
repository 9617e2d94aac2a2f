#pragma once
#include <string>
#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Template.h"

namespace lakeside {

class BuyButton;
class Button;
class Image;
class LocationMap;
class MapLocationPointer;
class Text;

// The details of one place on the map: picture, texts, fish, the proposed weather and time
// of day, the licence purchase and the way in.
class MapLocationDetails : public Component {
public:
    enum WeatherType { Clear = 0, CloudySun = 1, CloudyRain = 2, CloudyStorm = 3 };
    enum DayType { Sunset = 0, Noon = 1, Dusk = 2 };

    int mapId = 0;
    Ref<MapLocationPointer> mapLocationPointer;
    Ref<Image> bacgroundImage;
    Ref<Text> nameText, descText;
    Ref<Button> buttonEnter;
    Ref<Text> unlockLevelInfoText;
    Template fishShowImagePrefab;
    Ref<GameObject> fishShowContent;
    Ref<Image> buttonWeatherImage;
    Ref<Text> timeText;
    Ref<GameObject> buyLicensePanel;
    std::array<Ref<BuyButton>, 2> buyButtons;
    std::vector<Sprite> buttonEnterSprites{Sprite("ui/button_locked"), Sprite("ui/button")};
    std::vector<Sprite> weatherSprites{Sprite("icon/weather_clear"), Sprite("icon/weather_cloudy"),
                                       Sprite("icon/weather_rain"), Sprite("icon/weather_storm")};
    int weatherType = Clear;
    int dayType = Noon;
    Ref<LocationMap> mainScene;
    bool changeManualDayStage = false;

    void Start() override;
    void CheckLevelAndLicense();
    void WeatcherChange();
    void DayStageChange();
    void putFishIcons();
    void NextDayStage();
    void BuyLicense(int coinsType);
    void EnterToLocation();
    void Close();
    void DestroyByTime();

    static const char* DayLabelKey(int day);
    // "You need N more silver (0) or gold (1) coins", in the player's language.
    static std::string CoinsNeededText(int coinsType, int missing);
};

}  // namespace lakeside
