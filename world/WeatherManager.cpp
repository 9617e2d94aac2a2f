/*
 * Turns a weather type and a day type into sky, light, fog, ambient and rain settings. Start reads
 * the scene's fog density and ambient light before setWeather overwrites them. Both results are
 * scaled from those stored originals, so applying the weather again does not compound the dimming
 * or the fog.
 */
#include "world/WeatherManager.h"

#include "core/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "world/Rain.h"

namespace lakeside {

void WeatherManager::Start() {
    if (auto* r = GetComponent<MeshRenderer>()) skyMaterial = r->material;
    if (GameObject* sun = world().Find("Directional Light")) directionalLight = sun->GetComponent<Light>();
    auto& rs = RenderSettings::Current();
    orginalFogValue = rs.fogDensity;
    sceneAmbient = rs.ambientLight;
    if (skyMaterial) rs.skybox = skyMaterial;
    // Without a game-state object the component's own dayType and weatherType are used.
    if (GameManager* gm = GameManager::Instance()) {
        dayType = gm->_playerData.CurrentLocationInfo.dayType;
        weatherType = gm->_playerData.CurrentLocationInfo.weatherType;
    }
    setWeather();
}

void WeatherManager::setWeather() {
    auto& rs = RenderSettings::Current();
    const bool dayKnown = dayType >= 0 && size_t(dayType) < dayColorSky.size();
    const Color day = dayKnown ? dayColorSky[size_t(dayType)] : Color(1, 1, 1);
    if (skyMaterial) {
        if (weatherType >= 0 && size_t(weatherType) < skyTexture.size())
            skyMaterial->SetTexture("_MainTex", skyTexture[size_t(weatherType)]);
        skyMaterial->SetColor("_ColorTint", day);
    }
    if (directionalLight) directionalLight->color = day;

    if (directionalLight) {
        // -1 marks an unlisted day type, which keeps the light's existing angle.
        float angle = dayType == Sunset ? 145.f : dayType == Noon ? 100.f : dayType == Dusk ? 25.f : -1.f;
        if (angle >= 0) directionalLight->transform->SetLocalEulerAngles(Vector3(angle, 0, 0));
    }

    rs.fogColor = day;
    const bool wet = weatherType == CloudyRain || weatherType == CloudyStorm;
    // The factor applies once even when a wet sky meets sunset: 0.01 becomes 0.015.
    rs.fogDensity = (wet || dayType == Sunset) ? 1.5f * orginalFogValue : orginalFogValue;

    if (directionalLight) {
        if (weatherType == CloudyStorm) directionalLight->intensity = 0.4f;
        else if (weatherType == CloudyRain) directionalLight->intensity = 0.8f;
        else if ((weatherType == Clear || weatherType == CloudySun) && dayType == Sunset) directionalLight->intensity = 1.2f;
    }

    // Shade follows the light: dusk and heavy cloud dim what the sun does not reach.
    float dim = (dayType == Dusk ? 0.7f : dayType == Sunset ? 0.9f : 1.f) * (weatherType == CloudyStorm ? 0.7f : wet ? 0.82f : 1.f);
    // At least 60% of each channel survives the day tint. For a stormy dusk dim is 0.7 * 0.7 =
    // 0.49; with day.r = 0.55, an ambient red of 0.45 becomes 0.45 * 0.49 * 0.82, about 0.18.
    rs.ambientLight = Color(sceneAmbient.r * dim * (0.6f + 0.4f * day.r), sceneAmbient.g * dim * (0.6f + 0.4f * day.g),
                           sceneAmbient.b * dim * (0.6f + 0.4f * day.b), 1);

    // Rain already in the world, made here or placed by the scene, prevents a second effect.
    if (wet && !rain_ && !world().FindObjectOfType<Rain>()) {
        if (GameObject* r = RainPrefab.Instantiate()) {
            rain_ = r;
            if (Rain* rain = r->GetComponent<Rain>(); rain && weatherType == CloudyStorm) rain->type = Rain::Type::Storm;
        }
    }
    currentWeatherType = weatherType;
    Log::Debug("change weather");
}

}  // namespace lakeside
