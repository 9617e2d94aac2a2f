#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace lakeside {

class Text;

// One label and value row of the statistics.
class StatsText : public Component {
public:
    Ref<Text> labelText;
    Ref<Text> valueText;

    void Set(const std::string& label, const std::string& value);
};

}  // namespace lakeside
