#pragma once
#include "platform/engine/Component.h"
#include "platform/ui/EventHandlers.h"

namespace lakeside {

// A slot takes a dropped tile of its own kind and equips it.
class DropZoneItem : public Component, public IDropHandler {
public:
    void OnDrop(const PointerEventData& e) override;
};

}  // namespace lakeside
