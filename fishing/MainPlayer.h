#pragma once

#include "platform/engine/Component.h"

namespace lakeside {

// The angler. Its controller, rod handling and message draining come with the fishing code.
class MainPlayer : public Component {
public:
    enum PlayerMode { IDLE = 0, READY_FISHING = 1, THROW = 2, FISHING = 3, SHOW_FISH_HAND = 4, SHOW_FISH_PLAYER = 5 };

    PlayerMode playerMode = IDLE;
    bool inventoryButtonLock = false;
    bool messageBoxLock = false;
    bool messageBoxLockOthers = false;
};

}  // namespace lakeside
