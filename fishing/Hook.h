#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// The hook model: where the bait sits.
class Hook : public Component {
public:
    Transform* baitContainer = nullptr;
};

}  // namespace lakeside
