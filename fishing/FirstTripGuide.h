#pragma once
#include "fishing/FirstTripRules.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class GameObject;
class MainPlayer;
class Text;

// The first trip's hints: one short line at a time over the view (walk to the water, cast,
// wait, strike, reel, sell), each retired for good once the player has got past it.
class FirstTripGuide : public Component {
public:
    static constexpr const char* kStepsDoneKey = "FirstTripHints";

    Ref<GameObject> box;  // the hint's backdrop
    Ref<Text> text;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    FirstTripStep shown() const { return shown_; }
    int stepsDone() const { return stepsDone_; }

private:
    FirstTripState Read(MainPlayer& p) const;

    MainPlayer* player_ = nullptr;
    int stepsDone_ = 0;
    FirstTripStep shown_ = FirstTripStep::Done;
};

}  // namespace lakeside
