#pragma once
#include "platform/engine/Component.h"
#include "platform/ui/EventHandlers.h"

namespace lakeside {

class Transform;

// Lets a tile be lifted out of its list, follow the pointer above everything and drop onto
// a slot or the trash; at the end it goes back where it was.
class DraggableItem : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Transform* rootTransform = nullptr;
    Transform* orginalParent = nullptr;
    int orginalSlibingIndex = 0;
    bool isOnDrag = false;

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnDestroy() override;

    // Whether any tile is being dragged now.
    static bool AnyOnDrag();

private:
    static inline int dragging_ = 0;
};

}  // namespace lakeside
