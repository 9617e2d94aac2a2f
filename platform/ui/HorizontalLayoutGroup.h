#pragma once
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace lakeside {

// Children left to right in sibling order.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace lakeside
