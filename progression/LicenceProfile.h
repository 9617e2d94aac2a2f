#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

class Image;
class Text;

// One map's row in the profile card's licence list.
class LicenceProfile : public Component {
public:
    Image* licenceIconImage = nullptr;
    Image* flagImage = nullptr;
    Text* locationNameText = nullptr;
    Color activeLicence{0.35f, 0.82f, 0.42f, 1};
    Color deactiveLicence{1, 1, 1, 0.18f};
};

}  // namespace lakeside
