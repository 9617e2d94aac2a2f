#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// Hangs its object from its parent's body by the object's character joint.
class LinkSet : public Component {
public:
    void Start() override;
};

}  // namespace lakeside
