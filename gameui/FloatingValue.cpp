/*
 * Steps a displayed number toward dstValue on the fixed step. SetValue and AddValue start a count
 * by clearing isReady; additions that arrive meanwhile are banked in tempValue and become the next
 * count when this one ends.
 */
#include "gameui/FloatingValue.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace lakeside {

// In the default rounding mode 2.5 shows as 2 and 3.5 as 4.
int FloatingValue::Shown(float value) { return static_cast<int>(std::nearbyint(value)); }

void FloatingValue::Awake() {
    if (!valueText) valueText = GetComponent<Text>();
}

void FloatingValue::Start() {
    if (!valueText) return;
    // Whatever the field showed before is where the count starts; junk reads as 0.
    const std::string& s = valueText->text;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    currentValue = end == s.c_str() ? 0.f : static_cast<float>(v);
    // isReady is false if a value was set before Start; that target is then kept.
    if (isReady) dstValue = currentValue;
}

void FloatingValue::SetValue(int val, bool floating) {
    if (!floating) {
        currentValue = static_cast<float>(val);
        Show();
    }
    // After a direct set the two values are equal, so the next fixed step marks the count as
    // finished.
    dstValue = static_cast<float>(val);
    isReady = false;
}

void FloatingValue::AddValue(int val) {
    if (isReady) {
        dstValue = currentValue + static_cast<float>(val);
        isReady = false;
    } else {
        tempValue += val;
    }
}

void FloatingValue::FixedUpdate() {
    if (tempValue != 0 && isReady) {
        dstValue = currentValue + static_cast<float>(tempValue);
        tempValue = 0;
        isReady = false;
    }
    // Banked additions raise the speed already, though the current count still stops at dstValue.
    float target = dstValue + static_cast<float>(tempValue);
    // With speed 1, counting from 0 to 100 starts at 100 / 5 = 20 per second and has slowed to 100
    // / 100 = 1 at 95.
    if (target > currentValue) progresive_speed = target / (currentValue + 5) * speed;
    else if (target < currentValue) progresive_speed = currentValue / (target + 5) * speed;
    else progresive_speed = speed;
    // Negative purses would turn the rate around; the count must still move toward the target.
    float rate = std::fabs(progresive_speed);
    // Going from 0 to -10 gives a rate of 0, which would leave the count stuck.
    if (rate < 1e-3f) rate = speed > 0 ? speed : 1;
    currentValue = Mathf::MoveTowards(currentValue, dstValue, Time::deltaTime() * rate);
    if (currentValue == dstValue) {
        currentValue = static_cast<float>(Shown(currentValue));
        isReady = true;
    }
    Show();
}

void FloatingValue::Show() {
    if (valueText) valueText->text = std::to_string(Shown(currentValue));
}

}  // namespace lakeside
