#pragma once
#include <memory>

#include "platform/engine/Component.h"

namespace lakeside {

class AnimatorController;
class Text;

// Celebrates a new level: the level and its ranking points pop up, hold, fade, and the
// animation's last frame removes the panel.
class LevelUp : public Component {
public:
    static constexpr float kShowSeconds = 3.5f;

    Text* levelText = nullptr;
    Text* pointsText = nullptr;

    void Start() override;
    void LateUpdate() override;
    void OnAnimationEvent(const std::string& eventName) override;
    void destroyLevelUp();

    static std::shared_ptr<const AnimatorController> Controller();
    // Builds the panel (the "LevelUpPanel" template).
    static GameObject* Build(World& world, Transform* parent);

private:
    bool done_ = false;
};

}  // namespace lakeside
