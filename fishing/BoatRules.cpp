/*
 * Turns stick positions into animation flags and engine sound values, and works out licence prices
 * and splash sizes. Nothing is stored here: each result follows from the arguments, so the caller
 * keeps the engine pitch between steps. Sideways past 0.5 is tested before forward or back, so at
 * most one flag is set.
 */
#include "fishing/BoatRules.h"

#include <cmath>

namespace lakeside {

Vector2 BoatRules::Stick(float horizontal, float turn, float vertical) {
    float x = std::fabs(turn) > std::fabs(horizontal) ? turn : horizontal;
    return {Mathf::Clamp(x, -1.f, 1.f), Mathf::Clamp(vertical, -1.f, 1.f)};
}

BoatRules::MotorStep BoatRules::Motor(Vector2 s) {
    MotorStep out;
    out.input = HasInput(s);
    if (!out.input) return out;
    out.matched = true;
    if (s.x > 0.5f) {
        out.flags = {false, false, true};
        out.pitch = s.x + 0.2f;
    } else if (s.x < -0.5f) {
        out.flags = {false, true, false};
        out.pitch = 0.2f - s.x;
    } else if (s.y > 0) {
        out.flags = {true, false, false};
        out.pitch = s.y + 0.2f;
    } else if (s.y < 0) {
        out.flags = {true, false, false};
        out.pitch = 0.2f - s.y;
    } else {
        out.matched = false;
    }
    return out;
}

// Backing, or a forward push of 0.5 or less, matches nothing.
BoatRules::RowStep BoatRules::Rowing(Vector2 s) {
    RowStep out;
    out.input = HasInput(s);
    if (!out.input) return out;
    out.matched = true;
    if (s.x > 0.5f) out.flags = {false, false, true};
    else if (s.x < -0.5f) out.flags = {false, true, false};
    else if (s.y > 0.5f) out.flags = {true, false, false};
    else out.matched = false;
    return out;
}

BoatRules::PremiumStep BoatRules::Premium(Vector2 s, float pitch, float dt) {
    PremiumStep out;
    out.volume = Mathf::Clamp01(pitch);
    out.input = HasInput(s);
    // With y = 1 and x = 0.6 this gives 1 + 0.3 * 0.3 = 1.09.
    out.pitch = std::fabs(s.y) + std::fabs(0.5f * s.x) * 0.3f;
    if (!out.input) {
        // Untouched, the pitch sinks by one per second to 0.
        out.pitch = Mathf::MoveTowards(pitch, 0, dt);
        return out;
    }
    out.matched = true;
    if (s.x > 0.5f) out.flags = {false, false, true};
    else if (s.x < -0.5f) out.flags = {false, true, false};
    else if (s.y != 0) out.flags = {true, false, false};
    else out.matched = false;
    return out;
}

int BoatRules::LicencePrice(int id) {
    if (id == 0) return kOneVisitPrice;
    if (id == 1) return kForGoodPrice;
    return 0;
}

float BoatRules::SplashScale(float d, float current) {
    if (d >= 10) return current;
    return Mathf::Clamp(d * 0.05f, 0.1f, 1.f);
}

}  // namespace lakeside
