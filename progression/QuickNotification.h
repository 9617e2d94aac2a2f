#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Sprite.h"

namespace lakeside {

class Text;

// A short toast with an icon and one line of text. It removes itself when its show is
// over, which lets the next queued notification through.
class QuickNotification : public Component {
public:
    Text* messageText = nullptr;
    Sprite iconImage;
    std::string text;
    float showSeconds = 2.5f;  // rise, hold and fade together

    void Setup(const Sprite& icon, const std::string& message);
    void Update() override;
    void destroy();

    float elapsed() const { return elapsed_; }

private:
    float elapsed_ = 0;
    bool done_ = false;
};

}  // namespace lakeside
