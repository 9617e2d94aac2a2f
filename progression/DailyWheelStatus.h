#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"

namespace lakeside {

class Text;
class Transform;

// The start menu's line about the daily prize wheel: playing offline there is no server
// clock and so no free spin; online it waits for the clock, then counts to the next spin.
class DailyWheelStatus : public Component {
public:
    static constexpr const char* kTemplate = "DailyWheelStatus";

    Text* text = nullptr;

    void FixedUpdate() override;
    void OnEnable() override {
        shownState_ = -1;
        FixedUpdate();
    }

    // The line for these facts; secondsToSpin only counts when logged in with a clock.
    static std::string Line(bool online, bool logged, int64_t secondsToSpin);

    static void Build(Transform* parent);

private:
    int shownState_ = -1;  // what the line was last made from, so a step with no change is cheap
    int64_t shownLeft_ = -1;
};

}  // namespace lakeside
