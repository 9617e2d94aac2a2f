#pragma once
#include <vector>

#include "platform/engine/Math.h"
#include "platform/input/KeyCode.h"

namespace lakeside {

class GameObject;

// What a handler learns about the pointer. Positions are screen pixels, bottom-left origin.
// The object pointers are valid for the duration of the call.
struct PointerEventData {
    struct RaycastResult {
        GameObject* gameObject = nullptr;  // the top-most element under the pointer
        Vector2 screenPosition{0, 0};
    };

    MouseButton button = MouseButton::Left;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};          // movement since the last frame
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};
    GameObject* pointerEnter = nullptr;     // the element the pointer is over
    GameObject* pointerPress = nullptr;     // the object that took the press
    GameObject* rawPointerPress = nullptr;  // the element pressed, whether it handles it or not
    GameObject* pointerDrag = nullptr;      // the object being dragged
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<GameObject*> hovered;       // everything under the pointer that got an enter
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;  // a potential-drag handler may clear it to drag at once
    int clickCount = 0;
    float clickTime = 0;
};

}  // namespace lakeside
