#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// Fades, locks or makes hit-transparent a whole subtree at once.
class CanvasGroup : public Component {
public:
    float alpha = 1;              // multiplies down the tree
    bool interactable = true;     // false: controls below ignore the pointer
    bool blocksRaycasts = true;   // false: hits pass through to what is underneath
    bool ignoreParentGroups = false;
};

}  // namespace lakeside
