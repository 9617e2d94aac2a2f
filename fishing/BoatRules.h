#pragma once
#include "platform/engine/Math.h"

namespace lakeside {

// The boat rules as plain functions: what the stick does to a motor, to the oars and to the
// premium boat's engine, what a licence costs, and how big a splash looks from the camera.
class BoatRules {
public:
    // Below this squared stick length the stick counts as untouched.
    static constexpr float kNoInput = 1e-10f;
    static constexpr float kMotorTorque = 0.3f;
    static constexpr float kMotorForce = 5;
    static constexpr float kPremiumForce = 10;
    static constexpr float kStrokeForce = 50;
    static constexpr float kSideStrokeForce = 20;
    static constexpr float kSideStrokeTorque = 15;
    static constexpr int kOneVisitPrice = 2;
    static constexpr int kForGoodPrice = 99;

    // The three animation flags of a motor ("Silnik…") or of the oars ("Wioslowanie…").
    struct Flags {
        bool forward = false, left = false, right = false;
        bool operator==(const Flags&) const = default;
    };
    struct MotorStep {
        bool input = false;    // the stick is touched
        bool matched = false;  // one of the cases applied: flags and pitch are set, engine runs
        Flags flags;
        float pitch = 1;
    };
    struct RowStep {
        bool input = false;
        bool matched = false;  // false with input: the oars keep doing what they did
        Flags flags;
    };
    struct PremiumStep {
        bool input = false;
        bool matched = false;
        Flags flags;
        float pitch = 0;   // the new engine pitch
        float volume = 0;  // from the pitch before this step, 0..1; 0 stops the engine
    };

    static bool HasInput(Vector2 stick) { return stick.x * stick.x + stick.y * stick.y >= kNoInput; }
    // The boat's stick from the keys and pads: the stronger of strafe and turn steers.
    static Vector2 Stick(float horizontal, float turn, float vertical);
    static MotorStep Motor(Vector2 stick);
    static RowStep Rowing(Vector2 stick);
    static PremiumStep Premium(Vector2 stick, float pitch, float stepSeconds);
    // Price in gold of licence id 0 (this visit) or 1 (for good); 0 for any other id.
    static int LicencePrice(int id);
    // The splash's new uniform scale at a distance from the camera (the current one kept from 10 on).
    static float SplashScale(float distance, float currentScale);
};

}  // namespace lakeside
