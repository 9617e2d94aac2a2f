#pragma once

#include "platform/engine/Component.h"

namespace lakeside {

class Text;
class Transform;

// A line in a corner of the menu that says whether the game is signed in to the server,
// and as whom, or why not.
class AccountStatus : public Component {
public:
    Text* label = nullptr;

    void Update() override;

    // The status text for the state of the server connection (a localised line).
    static std::string Line();
    static AccountStatus* Build(Transform* parent);

private:
    float nextCheck_ = 0;
};

}  // namespace lakeside
