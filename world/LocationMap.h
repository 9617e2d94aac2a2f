#pragma once
#include <vector>

#include "platform/engine/Component.h"

namespace lakeside {

class Transform;
class World;

// The map panel of the main menu: one pointer per place; its own elements hide while a
// place's details are open.
class LocationMap : public Component {
public:
    std::vector<Ref<GameObject>> contentItems;

    void showHideMapItems(bool visible);
    // The open details panel, if any.
    GameObject* openDetails() const;

    // Builds the panel under parent (the menu's canvas or one of its panels).
    static GameObject* Build(World& world, Transform* parent);
    // Where each map's pointer sits on the map, in canvas units from its centre.
    static Vector2 PointerPosition(int mapId);
};

}  // namespace lakeside
