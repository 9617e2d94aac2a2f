#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// A light. Directional lights shine along their object's forward (+z) axis; the sun is one,
// a thunder flash is another that is switched on for a moment. Shadows are not drawn.
class Light : public Component {
public:
    enum class Type { Directional, Point };
    enum class Shadows { None };

    Type type = Type::Directional;
    Color color{1, 0.97f, 0.92f, 1};
    float intensity = 1;
    float range = 10;  // point lights
    Shadows shadows = Shadows::None;
};

}  // namespace lakeside
