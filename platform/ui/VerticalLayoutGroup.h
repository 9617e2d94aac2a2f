#pragma once
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace lakeside {

// Children top to bottom in sibling order.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace lakeside
