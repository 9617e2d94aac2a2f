#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Text;

// A number on screen that counts toward its value instead of jumping: fast over a long way,
// slowing as it nears the target. Additions made during a count are kept and counted next.
class FloatingValue : public Component {
public:
    float progresive_speed = 1;
    float speed = 1;
    float currentValue = 0;
    int tempValue = 0;
    Text* valueText = nullptr;  // null: the Text on this object
    bool isReady = true;
    float dstValue = 0;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void AddValue(int val);
    void SetValue(int val, bool floating);

    // The number as shown: the nearest integer, halves to the even neighbour.
    static int Shown(float value);

private:
    void Show();
};

}  // namespace lakeside
