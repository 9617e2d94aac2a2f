#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Template.h"

namespace lakeside {

class Image;
class LocationMap;

// One place on the map: shows whether its licence is held and opens its details.
class MapLocationPointer : public Component {
public:
    int mapID = 0;
    Ref<Image> pointerImage;
    std::vector<Sprite> pointerIcons{Sprite("ui/pin_locked"), Sprite("ui/pin_open")};
    Template panelDetailsPrefab;
    Ref<LocationMap> mainScene;

    void OnEnable() override;
    void CheckLicenseAndUnlock();
    void ShowLocationDetails();
};

}  // namespace lakeside
