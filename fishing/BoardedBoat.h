#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Transform;

// A boat the angler can sit in. The angler's restart button and the landing stages reach
// whichever kind the angler is in through this.
class BoardedBoat : public Component {
public:
    // Back to where the boat started, in the way of its kind.
    virtual void RestartBoat() = 0;
    // Puts the angler ashore at `shore` (the boat's own landing place when null).
    virtual void UnBoardPlayerAt(Transform* shore) = 0;
    // The boat the angler sits in, if any.
    static BoardedBoat* Current();
};

}  // namespace lakeside
