#pragma once
#include <functional>

#include "platform/engine/Component.h"

namespace lakeside {

// Esc closes the window opened last. Each window that can be closed carries one of these;
// only the newest enabled one acts on a key press, and one press closes one window.
class EscapeClose : public Component {
public:
    EscapeClose() = default;
    explicit EscapeClose(std::function<void()> close) : onEscape(std::move(close)) {}

    std::function<void()> onEscape;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // The window Esc would close now, or null.
    static EscapeClose* Top();
    // Whether a press this frame was already used to close a window.
    static bool HandledThisFrame();
    // Takes the press for this frame (for screens that go back on Esc themselves).
    static void MarkHandled();

private:
    long order_ = 0;
};

}  // namespace lakeside
