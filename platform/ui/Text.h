#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

// A text element of the user interface.
class Text : public Component {
public:
    std::string text;
    int fontSize = 16;
    std::string font;  // empty: the default font
    Color color{1, 1, 1, 1};
};

}  // namespace lakeside
