#pragma once
#include <string>

#include "core/IQuickNotificationView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sprite.h"

namespace lakeside {

class CanvasGroup;
class Image;
class Text;
class World;
class Transform;

// A short toast with an icon and one line of text. It slides in under the header, stays a
// moment and fades out; the end of its show removes it, which lets the next one through.
class QuickNotification : public Component, public IQuickNotificationView {
public:
    Text* messageText = nullptr;
    Sprite iconImage;
    std::string text;
    float showSeconds = 2.5f;  // rise, hold and fade together

    // The display, set by the template.
    Image* iconView = nullptr;
    Ref<CanvasGroup> group;

    void Setup(const Sprite& icon, const std::string& message) override;
    void Update() override;
    void destroy();

    float elapsed() const { return elapsed_; }

    // Builds the toast (the "QuickNotification" template).
    static GameObject* Build(World& world, Transform* parent);

private:
    void Pose();
    float elapsed_ = 0;
    bool done_ = false;
};

}  // namespace lakeside
