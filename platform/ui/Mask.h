#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// Clips everything below it to its rectangle, for drawing and for pointer hits (scroll views).
class Mask : public Component {
public:
    bool showMaskGraphic = true;  // false: the element's own graphic is not drawn
};

}  // namespace lakeside
