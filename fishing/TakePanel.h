#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Animator;
class Image;

// The bite panel: a float that dips during a bite, or for spinning a gauge of the lure's
// depth that jerks when a fish takes.
class TakePanel : public Component {
public:
    enum Type { FLOAT = 0, SPINNING = 1, GROUND = 2 };

    Type type = FLOAT;
    bool isTake = false;
    Animator* _animator = nullptr;
    float spinningDeep = 0;  // 0 surface .. 1 deepest
    float speedAnimation = 1;
    // Drawn pieces moved by hand when the panel has no animator.
    Image* marker = nullptr;
    float markerTravel = 60;

    // Seconds left of a nibble: the marker twitches a little and the panel stays calm.
    float nibbleTime = 0;
    static constexpr float kNibbleSeconds = 0.6f;
    // The panel's own background, lit up only on a real bite.
    Image* background = nullptr;

    void Awake() override;
    void FixedUpdate() override;
    void Vibrate();
    void Nibble();

private:
    void Sound(const char* clip, float volume);
    float phase_ = 0;
    bool vibrated_ = false;
};

// Registers the two bite panel templates; idempotent.
void RegisterTakePanelTemplates();

}  // namespace lakeside
