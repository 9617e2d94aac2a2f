#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// On a splash as it appears: sits on the water surface, faces the camera about the
// vertical only, and shrinks when it is close to the camera so it never fills the view.
class PluskWater : public Component {
public:
    void Start() override;
};

}  // namespace lakeside
