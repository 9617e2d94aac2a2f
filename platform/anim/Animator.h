#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/engine/Component.h"

namespace lakeside {

// Runs an AnimatorController on its object: advances every layer by the frame time in
// Update, takes transitions when their conditions hold, and sends each event as
// OnAnimationEvent(name) to every enabled component of the object, once per crossing
// (each loop, and also when a long frame jumps over it).
class Animator : public Component {
public:
    float speed = 1;
    bool useUnscaledTime = false;  // keeps menus animating while the game is paused
    // Off: re-enabling the object starts again from the default states and parameters.
    bool keepAnimatorStateOnDisable = false;

    // Invalid controllers are refused (logged); the animator then has none.
    bool SetController(std::shared_ptr<const AnimatorController> controller);
    bool SetController(const AnimatorController& controller);
    const AnimatorController* controller() const { return controller_.get(); }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to a state at once, dropping any transition. layer -1: the first layer that has
    // the state. A negative normalizedTime starts at 0.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view layerName) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // empty unless in transition
    bool IsInTransition(int layer) const;

    // One frame's worth of animation; Update calls it with the frame time.
    void Advance(float seconds);

    void Update() override;
    void OnEnable() override;

private:
    enum class Type { Float, Int, Bool, Trigger };
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Param {
        std::string name;
        Type type;
        float value = 0;  // bools and triggers as 0 / 1, ints exactly representable
    };
    struct Cond {
        int param;
        Mode mode;
        float threshold;
    };
    struct Trans {
        int to;
        bool hasExitTime;
        float exitTime, duration, offset;
        std::vector<Cond> conds;
    };
    struct St {
        std::string name;
        float length, speed;
        bool loop;
        int speedParam = -1;
        std::vector<std::pair<float, std::string>> events;
        std::vector<Trans> trans;
    };
    struct Lay {
        std::string name;
        int defaultState = 0;
        std::vector<St> states;
        std::vector<Trans> any;
    };
    struct Run {
        int state = 0;
        float time = 0;
        int next = -1;
        float nextTime = 0;
        float elapsed = 0, duration = 0;
    };

    int Find(std::string_view name, Type type, bool triggerReadsAsBool = false) const;
    void Deliver(const std::vector<std::string>& events);
    bool Holds(const Cond& c) const;
    const Trans* Pick(const Lay& layer, const St& from, float before, float after) const;
    float Rate(const St& s) const;
    void Reset();
    static void Crossed(const St& s, float before, float after, std::vector<std::string>& out);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Param> params_;
    std::vector<Lay> layers_;
    std::vector<Run> runs_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace lakeside
