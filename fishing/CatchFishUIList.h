#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace lakeside {

class Image;
class Text;

// One row of the catch list: who caught what.
class FishMessageCatchItem : public Component {
public:
    Image* fishImage = nullptr;
    Text* weightText = nullptr;
    Text* playerNameText = nullptr;

    void Start() override;
};

// The small list of other players' catches shown during tournaments, newest on top.
class FishMessageCatch : public Component {
public:
    Transform* listContent = nullptr;
    Template itemPrefab;

    void Start() override;
    FishMessageCatchItem* AddItem(int fishId, float weight, const std::string& playerName);

    static constexpr const char* kTemplate = "FishMessageCatch";
    static constexpr const char* kItemTemplate = "FishMessageCatchItem";
    static void RegisterTemplates();
};

}  // namespace lakeside
