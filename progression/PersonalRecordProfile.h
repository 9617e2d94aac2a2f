#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Image;
class Text;

// One species' row in the profile card's personal-record list.
class PersonalRecordProfile : public Component {
public:
    Image* fishImage = nullptr;
    Image* baitImage = nullptr;
    Text* fishNameText = nullptr;
    Text* fishWeightText = nullptr;
    Text* locationNameText = nullptr;
};

}  // namespace lakeside
