#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Record.h"

namespace lakeside {

// An animator controller is plain data: parameters, and per layer a set of named states
// with a length, a loop flag, a speed, events at normalised times and transitions. It can
// be declared in code with the Add… helpers or read from JSON; Animator runs it.
//
// In JSON, parameter types are "Float", "Int", "Bool" or "Trigger" and condition modes
// "If", "IfNot" (bools and triggers), "Greater", "Less" (numbers), "Equals", "NotEqual"
// (ints). A transition from no state ("anyStateTransitions") can fire from every state.
class AnimatorController {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

    struct Parameter {
        std::string name;
        std::string type = "Float";
        float defaultFloat = 0;
        int defaultInt = 0;
        bool defaultBool = false;
        LK_FIELDS(name, type, defaultFloat, defaultInt, defaultBool)
    };

    struct Condition {
        std::string parameter;
        std::string mode = "If";
        float threshold = 0;
        LK_FIELDS(parameter, mode, threshold)
    };

    struct Transition {
        std::string to;
        bool hasExitTime = false;
        float exitTime = 1;   // normalised time of the source state at which it may leave
        float duration = 0;   // seconds the two states overlap
        float offset = 0;     // normalised time the destination starts at
        std::vector<Condition> conditions;  // all must hold; triggers among them are used up
        LK_FIELDS(to, hasExitTime, exitTime, duration, offset, conditions)

        Transition& When(std::string parameter, ConditionMode mode = ConditionMode::If, float threshold = 0);
        Transition& ExitTime(float normalizedTime);
        Transition& Duration(float seconds);
        Transition& Offset(float normalizedTime);
    };

    struct Event {
        std::string name;
        float normalizedTime = 0;  // 0..1 within one pass of the state
        LK_FIELDS(name, normalizedTime)
    };

    struct State {
        std::string name;
        float length = 1;  // seconds at speed 1
        bool loop = false;
        float speed = 1;
        std::string speedParameter;  // a float parameter multiplying the speed, or empty
        std::vector<Event> events;
        std::vector<Transition> transitions;
        LK_FIELDS(name, length, loop, speed, speedParameter, events, transitions)

        State& AddEvent(std::string eventName, float normalizedTime);
        // The reference lasts until the next transition is added to this state.
        Transition& AddTransition(std::string to);
    };

    struct Layer {
        std::string name;
        std::string defaultState;  // empty: the first state
        std::vector<State> states;
        std::vector<Transition> anyStateTransitions;
        LK_FIELDS(name, defaultState, states, anyStateTransitions)

        // The reference lasts until the next state is added to this layer.
        State& AddState(std::string stateName, float length = 1, bool loop = false);
        Transition& AddAnyStateTransition(std::string to);
        State* FindState(std::string_view stateName);
        const State* FindState(std::string_view stateName) const;
    };

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;
    LK_FIELDS(name, parameters, layers)

    AnimatorController& AddParameter(std::string parameterName, ParameterType type, float defaultValue = 0);
    // The reference lasts until the next layer is added.
    Layer& AddLayer(std::string layerName = "Base Layer");

    // Everything that would make the controller misbehave; empty when it is sound.
    std::vector<std::string> Validate() const;

    std::string ToJson() const;
    // Reads and validates; on failure `out` is untouched and the reason is in `error`.
    static bool FromJson(std::string_view text, AnimatorController& out, std::string* error = nullptr);

    static const char* ToString(ParameterType t);
    static const char* ToString(ConditionMode m);
    static bool Parse(std::string_view text, ParameterType& out);
    static bool Parse(std::string_view text, ConditionMode& out);

    // A process-wide catalogue by name, for templates that build animated objects.
    static void Register(std::shared_ptr<const AnimatorController> controller);
    static std::shared_ptr<const AnimatorController> Find(const std::string& controllerName);
};

}  // namespace lakeside
