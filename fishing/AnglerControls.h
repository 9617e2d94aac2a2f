#pragma once
#include <string>

#include "fishing/ControlRules.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Math.h"

namespace lakeside {

class Image;
class MainPlayer;
class Text;

// The angler's desktop controls (see ControlRules) applied to the game, the pointer hint
// and the short notices ("Too early!"). Lives on the angler next to MainPlayer.
class AnglerControls : public Component {
public:
    Ref<Text> hintText;    // "Click to look around · Esc frees the pointer"
    Ref<Text> noticeText;  // a short message in the middle of the view
    float noticeSeconds = 2.f;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Shows the localised text for key as a notice on the current angler; nothing without one.
    static void Notify(const std::string& key);
    // The look axes ("Mouse X", "Mouse Y") without the mouse's share unless the mouse may look
    // now; the right stick and scripted input always count.
    static Vector2 LookInput();
    static bool MouseLooks();

    const ControlOutcome& lastOutcome() const { return last_; }
    const std::string& noticeKey() const { return noticeKey_; }
    float noticeLeft() const { return noticeLeft_; }

private:
    ControlFrame ReadFrame(MainPlayer& player) const;
    void ShowNotice(const std::string& key);
    void HighlightStrike(MainPlayer& player);

    MainPlayer* player_ = nullptr;
    ControlOutcome last_;
    bool castByMouse_ = false;
    std::string noticeKey_;
    float noticeLeft_ = 0;
    float strikePulse_ = 0;
};

}  // namespace lakeside
