#pragma once
#include "platform/engine/Component.h"
#include "platform/ui/EventHandlers.h"

namespace lakeside {

class Image;

// Throws away the piece of a tile dropped on it; turns green while the pointer is over it.
class TrashDropZone : public Component, public IDropHandler, public IPointerEnterHandler, public IPointerExitHandler {
public:
    Ref<Image> image;

    void OnDrop(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
};

}  // namespace lakeside
