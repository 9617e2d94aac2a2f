#pragma once
#include <vector>

#include "core/GameFishOnLocation.h"
#include "platform/engine/Component.h"

namespace lakeside {

// Which map this location scene is, and its own copy of the map's fish list.
class LevelManager : public Component {
public:
    int mapID = 0;
    std::vector<GameFishOnLocation::Fishes> normalFish;

    void Start() override;
    void CopyFishList();
};

}  // namespace lakeside
