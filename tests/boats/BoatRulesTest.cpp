// The boat rules as tables: the stick on a motor, on the oars and on the premium engine,
// the licence prices and the splash's scale by its distance from the camera.
#include <gtest/gtest.h>

#include "fishing/BoatRules.h"

namespace lakeside::test {

using F = BoatRules::Flags;

TEST(BoatRules, MotorFlagsAndPitchFollowTheFirstMatchingCase) {
    struct Case {
        Vector2 stick;
        bool input, matched;
        F flags;
        float pitch;
    } cases[] = {
        {{1, 0}, true, true, {false, false, true}, 1.2f},     // fully right: right engine, 1.2
        {{-1, 0}, true, true, {false, true, false}, 1.2f},
        {{0.6f, 1}, true, true, {false, false, true}, 0.8f},  // the turn wins over the throttle
        {{0, 0.5f}, true, true, {true, false, false}, 0.7f},
        {{0, -0.5f}, true, true, {true, false, false}, 0.7f}, // astern sounds like ahead
        {{0.3f, 0}, true, false, {}, 1},                      // a light turn alone changes nothing
        {{0, 0}, false, false, {}, 1},
        {{5e-6f, 5e-6f}, false, false, {}, 1},                // below the no-input threshold
        {{1e-5f, 1e-5f}, true, true, {true, false, false}, 0.20001f},
    };
    for (const Case& c : cases) {
        auto s = BoatRules::Motor(c.stick);
        SCOPED_TRACE(testing::Message() << c.stick.x << "," << c.stick.y);
        EXPECT_EQ(s.input, c.input);
        EXPECT_EQ(s.matched, c.matched);
        if (!c.matched) continue;
        EXPECT_EQ(s.flags, c.flags);
        EXPECT_NEAR(s.pitch, c.pitch, 1e-4f);
    }
}

TEST(BoatRules, OarsPullOnlyPastHalfStick) {
    struct Case {
        Vector2 stick;
        bool input, matched;
        F flags;
    } cases[] = {
        {{0, 0.3f}, true, false, {}},                    // slightly forward: the oars keep still
        {{0, 0.6f}, true, true, {true, false, false}},   // the forward stroke
        {{0.7f, 1}, true, true, {false, false, true}},
        {{-0.7f, 0}, true, true, {false, true, false}},
        {{0, -1}, true, false, {}},                      // no rowing astern
        {{0, 0}, false, false, {}},
    };
    for (const Case& c : cases) {
        auto s = BoatRules::Rowing(c.stick);
        SCOPED_TRACE(testing::Message() << c.stick.x << "," << c.stick.y);
        EXPECT_EQ(s.input, c.input);
        EXPECT_EQ(s.matched, c.matched);
        if (c.matched) EXPECT_EQ(s.flags, c.flags);
    }
}

TEST(BoatRules, PremiumEnginePitchAndVolume) {
    struct Case {
        Vector2 stick;
        float pitchBefore, dt;
        float pitch, volume;
        bool matched;
        F flags;
    } cases[] = {
        {{0, 1}, 0, 0.02f, 1.f, 0, true, {true, false, false}},
        {{1, 0}, 1.5f, 0.02f, 0.15f, 1, true, {false, false, true}},       // 0.5 × 0.3; volume clamps to 1
        {{-0.2f, 0}, 0.4f, 0.02f, 0.03f, 0.4f, false, {}},                // a light turn: no flags
        {{0, 0}, 0.5f, 0.02f, 0.48f, 0.5f, false, {}},                     // idle: winds down by the step
        {{0, 0}, 0.01f, 0.02f, 0, 0.01f, false, {}},
    };
    for (const Case& c : cases) {
        auto s = BoatRules::Premium(c.stick, c.pitchBefore, c.dt);
        SCOPED_TRACE(testing::Message() << c.stick.x << "," << c.stick.y << " from " << c.pitchBefore);
        EXPECT_NEAR(s.pitch, c.pitch, 1e-5f);
        EXPECT_NEAR(s.volume, c.volume, 1e-5f);
        EXPECT_EQ(s.matched, c.matched);
        if (c.matched) EXPECT_EQ(s.flags, c.flags);
    }
}

TEST(BoatRules, LicencePricesAndTheSteeringStick) {
    EXPECT_EQ(BoatRules::LicencePrice(0), 2);
    EXPECT_EQ(BoatRules::LicencePrice(1), 99);
    EXPECT_EQ(BoatRules::LicencePrice(2), 0);
    EXPECT_EQ(BoatRules::LicencePrice(-1), 0);
    EXPECT_EQ(BoatRules::Stick(0, -1, 1), Vector2(-1, 1));   // Q or the left arrow turns
    EXPECT_EQ(BoatRules::Stick(0.4f, 0, 0), Vector2(0.4f, 0));  // the pad stick
    EXPECT_EQ(BoatRules::Stick(2, 0, -3), Vector2(1, -1));
}

TEST(BoatRules, SplashScaleByDistance) {
    struct Case {
        float distance, before, after;
    } cases[] = {{4, 1, 0.2f}, {1, 1, 0.1f}, {15, 0.7f, 0.7f}, {9.99f, 1, 0.4995f}, {10, 0.3f, 0.3f}, {0, 1, 0.1f}};
    for (const Case& c : cases) EXPECT_NEAR(BoatRules::SplashScale(c.distance, c.before), c.after, 1e-5f) << c.distance;
}

}  // namespace lakeside::test
