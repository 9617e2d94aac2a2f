#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace lakeside {

class Light;
class Material;

// The sky of a location: applies the trip's weather and time of day once, when the
// location starts (sky layer and tint, sun colour, angle and strength, fog, rain).
class WeatherManager : public Component {
public:
    enum WeatherType { Clear = 0, CloudySun = 1, CloudyRain = 2, CloudyStorm = 3 };
    enum DayType { Sunset = 0, Noon = 1, Dusk = 2 };

    std::vector<std::string> skyTexture{"sky/clear", "sky/cloudy", "sky/rain", "sky/storm"};
    std::vector<Color> dayColorSky{Color(1, 0.72f, 0.52f), Color(1, 0.97f, 0.92f), Color(0.55f, 0.6f, 0.85f)};
    int weatherType = Clear;
    int dayType = Noon;
    Template RainPrefab;
    std::shared_ptr<Material> skyMaterial;
    int currentWeatherType = Clear;
    float orginalFogValue = 0.01f;
    Ref<Light> directionalLight;
    // The place's ambient light, dimmed with the day stage and the clouds.
    Color sceneAmbient{0.45f, 0.48f, 0.54f, 1};

    void Start() override;
    void setWeather();
    // The rain effect made by the last set-up, while it lasts.
    GameObject* rain() const { return rain_.get(); }

private:
    Ref<GameObject> rain_;
};

}  // namespace lakeside
