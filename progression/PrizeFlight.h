#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

// A prize's picture flying from its card to where it lands (the purse, or the profile for
// gear, licences and boosts), shrinking on the way, then gone.
class PrizeFlight : public Component {
public:
    static constexpr float kSeconds = 0.9f;

    Vector2 from{0, 0};
    Vector2 to{0, 0};

    void Update() override;
    float progress() const { return t_; }

private:
    float t_ = 0;
};

}  // namespace lakeside
