#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// Per-child overrides for the layout groups.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;     // the group leaves this child where it is
    float preferredWidth = -1;     // < 0: the child's own size
    float preferredHeight = -1;
};

}  // namespace lakeside
