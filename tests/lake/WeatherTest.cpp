/*
 * Loads the Poland location under chosen weather and time of day, then compares the sun, fog, sky
 * material and rain with the values in the scene's layout. Enter writes the choice into the
 * current trip before loading, because the weather is set up from it, and then keeps the layout
 * and the sun for the checks. One test goes through a table of combinations; the other steps a
 * storm frame by frame to time its flashes, follow the angler and watch the rain end.
 */
#include "LakeHarness.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/MainPlayer.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "world/LocationScene.h"
#include "world/Rain.h"
#include "world/SceneLayout.h"
#include "world/WeatherManager.h"

namespace lakeside::test {

class Weather : public LakeHarness {
protected:
    void Enter(int weather, int day) {
        auto& trip = pd().CurrentLocationInfo;
        trip.mapID = 0;
        trip.weatherType = PlayerData::CCurrentLocation::WeatherType(weather);
        trip.dayType = PlayerData::CCurrentLocation::DayType(day);
        Load("Location_Poland");
        layout = LocationScene::Layout("Location_Poland");
        ASSERT_NE(layout, nullptr);
        sun = world->Find("Directional Light")->GetComponent<Light>();
    }
    // The sun belongs to the loaded scene, so Enter has to look it up again after each load; a
    // pointer from an earlier load is no longer valid.
    const SceneLayout* layout = nullptr;
    Light* sun = nullptr;
};

TEST_F(Weather, DayStagesAndSkiesSetSunFogAndRain) {
    // The angle is the sun's pitch in degrees, and fogFactor multiplies the layout's fog density.
    // The row {2, 1, ...} thus expects a sun at 100 degrees with intensity 0.8, fog at 1.5 times
    // the layout's density, and rain without a storm.
    struct Case {
        int weather, day;
        float angle, fogFactor, intensity;  // intensity < 0: the scene's own
        bool rain, storm;
        const char* texture;
    } cases[] = {
        {0, 1, 100, 1.0f, -1, false, false, "sky/clear"},
        {0, 0, 145, 1.5f, 1.2f, false, false, "sky/clear"},
        {1, 2, 25, 1.0f, -1, false, false, "sky/cloudy"},
        {1, 0, 145, 1.5f, 1.2f, false, false, "sky/cloudy"},
        {2, 1, 100, 1.5f, 0.8f, true, false, "sky/rain"},
        {3, 2, 25, 1.5f, 0.4f, true, true, "sky/storm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weather " << c.weather << " day " << c.day);
        Enter(c.weather, c.day);
        auto* wm = world->FindObjectOfType<WeatherManager>();
        ASSERT_NE(wm, nullptr);
        const auto& rs = RenderSettings::Current();
        EXPECT_FLOAT_EQ(wm->orginalFogValue, layout->look.fogDensity);
        EXPECT_NEAR(rs.fogDensity, c.fogFactor * layout->look.fogDensity, 1e-6);
        EXPECT_NEAR(sun->intensity, c.intensity < 0 ? layout->look.sunIntensity : c.intensity, 1e-6);
        Quaternion want = EulerDegrees(Vector3(c.angle, 0, 0));
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::fabs(glm::dot(sun->transform->localRotation, want)), 1.f, 1e-4);
        const Color day = SceneLayout::ToColor(layout->look.dayColors[size_t(c.day)]);
        EXPECT_EQ(sun->color, day);
        EXPECT_EQ(rs.fogColor, day);
        ASSERT_NE(wm->skyMaterial, nullptr);
        EXPECT_EQ(wm->skyMaterial->GetTexture("_MainTex"), c.texture);
        EXPECT_EQ(wm->skyMaterial->GetColor("_ColorTint"), day);
        EXPECT_EQ(rs.EffectiveSkyTexture(), c.texture);
        auto rains = world->FindObjectsOfType<Rain>();
        ASSERT_EQ(rains.size(), c.rain ? 1u : 0u);
        if (c.rain) {
            EXPECT_EQ(rains[0]->type, c.storm ? Rain::Type::Storm : Rain::Type::Rain);
            EXPECT_GE(rains[0]->rainTime, 119.f);
            EXPECT_LE(rains[0]->rainTime, 219.f);
            wm->setWeather();  // a second set-up keeps the one rain
            Frames(1);
            EXPECT_EQ(world->FindObjectsOfType<Rain>().size(), 1u);
        }
    }
}

TEST_F(Weather, StormFlashesNoMoreThanOnceInFiveAndAHalfSecondsAndRainFollowsTheAngler) {
    Enter(3, 1);
    GameObject* angler = world->CreateObject("Angler");
    angler->transform.SetPosition(Vector3(12, 1.5f, -30));
    // The angler is registered only after the load, so the rain has to pick up its position while
    // running.
    ScriptsHandler::Instance()->mainPlayer = angler->AddComponent<MainPlayer>();
    Rain* rain = world->FindObjectOfType<Rain>();
    ASSERT_NE(rain, nullptr);
    rain->rainTime = 1000;  // long enough to watch
    Frames(2);
    EXPECT_EQ(rain->transform->position(), angler->transform.position());

    std::vector<float> flashes;
    bool wasOn = false;
    // 5400 steps of 1/60 s make 90 seconds of storm.
    for (int f = 0; f < 60 * 90; ++f) {
        world->Step(1.f / 60.f);
        bool on = rain->ThunderLight && rain->ThunderLight->enabled();
        // Only the change from off to on counts, so a flash lasting several frames is recorded
        // once, at its start.
        if (on && !wasOn) {
            flashes.push_back(float(world->clock.time));
            EXPECT_FLOAT_EQ(rain->ThunderLight->intensity, 10.f);
        }
        wasOn = on;
    }
    // With fewer than two flashes the loop below would have no gap to check and would pass without
    // testing anything.
    ASSERT_GE(flashes.size(), 2u);
    // The 0.05 s of slack is three frames, as a flash can only be noticed on a frame boundary.
    for (size_t i = 1; i < flashes.size(); ++i) EXPECT_GE(flashes[i] - flashes[i - 1], 5.5f - 0.05f);

    rain->rainTime = 0.5f;  // the shower ends and is not replaced
    Seconds(1);
    EXPECT_EQ(world->FindObjectOfType<Rain>(), nullptr);
}

}  // namespace lakeside::test
