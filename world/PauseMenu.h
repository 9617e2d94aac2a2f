#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class GameObject;

// Esc in a location with nothing else to close pauses the trip: back to fishing, the
// controls, leave (labelled by where it leads) or quit. The clock stands still meanwhile,
// except in a competition, whose clock is the server's.
class PauseMenu : public Component {
public:
    // The watcher for a location's canvas; tripType labels the leave button.
    static PauseMenu* Attach(GameObject* canvas, int tripType);

    int tripType = 0;

    void LateUpdate() override;
    void OnDestroy() override;

    void Open();
    void Resume();
    bool isOpen() const { return static_cast<bool>(window_); }

private:
    Ref<GameObject> window_;
    bool stoppedClock_ = false;
};

}  // namespace lakeside
