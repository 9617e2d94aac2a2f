#pragma once
#include <string>

#include "platform/engine/Sprite.h"

namespace lakeside {

// What the game-state object hands a freshly opened quick notification (the
// "QuickNotification" template).
class IQuickNotificationView {
public:
    virtual void Setup(const Sprite& icon, const std::string& message) = 0;

protected:
    ~IQuickNotificationView() = default;
};

}  // namespace lakeside
