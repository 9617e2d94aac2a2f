#pragma once
#include <string>
#include <string_view>

namespace lakeside {

// What a layer is playing. normalizedTime counts passes: 0.5 is halfway through the first,
// 2.25 a quarter into the third; a state that does not loop keeps counting past 1.
struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;
    float length = 0;  // seconds at speed 1
    float speed = 1;
    bool loop = false;

    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

}  // namespace lakeside
