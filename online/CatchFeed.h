#pragma once
#include <deque>
#include <string>

#include "platform/engine/Object.h"

namespace lakeside {

class GameObject;
class World;

// The list of other anglers' catches beside a tournament tracker: newest on top, the oldest
// leaving once it is full or after a while by itself.
class CatchFeed {
public:
    static void Add(World& world, GameObject* feed, std::deque<Ref<GameObject>>& rows, int maxRows,
                    const std::string& playerName, int fishID, float weight);
};

}  // namespace lakeside
