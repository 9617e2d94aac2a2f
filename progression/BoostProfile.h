#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

class Text;
class Transform;

// The boosts box: days left on the experience and the coins boost.
class BoostProfile : public Component {
public:
    Text* XPBoostText = nullptr;
    Text* COINSBoostText = nullptr;
    Color noBoostColor{0.68f, 0.77f, 0.83f, 1};
    Color yesBoostColor{0.35f, 0.82f, 0.42f, 1};

    void Start() override;
    void OnEnable() override;
    void refreshBoosts();

    // What the box shows for a boost ending at `end` at time `now`.
    static std::string Remaining(int end, int now);

    static GameObject* Build(Transform* parent, Vector2 pos);
};

}  // namespace lakeside
