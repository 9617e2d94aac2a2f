#pragma once
#include <functional>
#include <string>

#include "core/IConfirmView.h"
#include "platform/engine/Component.h"

namespace lakeside {

class Text;
class Transform;
class World;

// A yes-or-no question over everything else. Only a press on Yes runs the action; No, Esc
// and the close button just remove the window.
class ConfirmBox : public Component, public IConfirmView {
public:
    Text* questionText = nullptr;

    void Ask(const std::string& questionKey, std::function<void()> onYes) override;
    void Answer(bool yes);

    // Builds the window (the "ConfirmBox" template).
    static GameObject* Build(World& world, Transform* parent);

private:
    std::function<void()> onYes_;
};

}  // namespace lakeside
