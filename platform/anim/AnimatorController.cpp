/*
 * Builds, checks and stores animator controllers as plain data. The Add and When style helpers
 * append an entry and return a reference for chaining, without checking anything themselves. Types
 * and modes are kept as text, with ToString and Parse converting between text and enums. Validate
 * is the one place where names, ranges and types are checked against each other: FromJson refuses
 * data it complains about, while Register only logs the complaints and stores the controller in a
 * map shared by the whole process.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <map>
#include <set>

#include "platform/engine/Log.h"
#include "platform/json/JsonCodec.h"

namespace lakeside {

using Ctrl = AnimatorController;

Ctrl::Transition& Ctrl::Transition::When(std::string parameter, ConditionMode mode, float threshold) {
    // Each call adds one more condition, and they must all hold together.
    conditions.push_back(Condition{std::move(parameter), ToString(mode), threshold});
    return *this;
}

Ctrl::Transition& Ctrl::Transition::ExitTime(float normalizedTime) {
    // Sets the flag as well, because Animator reads exitTime only when hasExitTime is on. Values
    // above 1 are meaningful: 2 on a looping state waits until two passes are done.
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}

Ctrl::Transition& Ctrl::Transition::Duration(float seconds) {
    // Zero, the default, switches states at once with no overlap.
    duration = seconds;
    return *this;
}

Ctrl::Transition& Ctrl::Transition::Offset(float normalizedTime) {
    // A share of the destination's length, unlike Duration: 0.5 on a state of 4 seconds starts it
    // 2 seconds in.
    offset = normalizedTime;
    return *this;
}

Ctrl::State& Ctrl::State::AddEvent(std::string eventName, float normalizedTime) {
    // Times outside 0..1 are accepted here and reported by Validate.
    events.push_back(Event{std::move(eventName), normalizedTime});
    return *this;
}

// Returns the transition, not the state, so chained calls configure the transition. The target may
// be added to the layer later, since names are resolved only when the controller is validated and
// compiled.
Ctrl::Transition& Ctrl::State::AddTransition(std::string to) {
    transitions.push_back(Transition{});
    transitions.back().to = std::move(to);
    return transitions.back();
}

Ctrl::State& Ctrl::Layer::AddState(std::string stateName, float length, bool loop) {
    states.push_back(State{});
    State& s = states.back();
    s.name = std::move(stateName);
    s.length = length;
    s.loop = loop;
    return s;
}

// The reference lasts until the next such transition is added to this layer, as the vector may
// then move its elements.
Ctrl::Transition& Ctrl::Layer::AddAnyStateTransition(std::string to) {
    anyStateTransitions.push_back(Transition{});
    anyStateTransitions.back().to = std::move(to);
    return anyStateTransitions.back();
}

// Null when there is no such state. The pointer refers into states, so adding a state can
// invalidate it.
Ctrl::State* Ctrl::Layer::FindState(std::string_view stateName) {
    for (auto& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

const Ctrl::State* Ctrl::Layer::FindState(std::string_view stateName) const {
    // The cast is sound because the other overload changes nothing, and the result becomes const
    // again on return.
    return const_cast<Layer*>(this)->FindState(stateName);
}

Ctrl& Ctrl::AddParameter(std::string parameterName, ParameterType type, float defaultValue) {
    Parameter p;
    p.name = std::move(parameterName);
    p.type = ToString(type);
    // One number fills all three defaults and the type decides which one Animator reads: 2.7 is
    // stored as 2.7, 2 and true. A trigger ignores them and starts clear.
    p.defaultFloat = defaultValue;
    p.defaultInt = static_cast<int>(defaultValue);
    p.defaultBool = defaultValue != 0;
    parameters.push_back(std::move(p));
    return *this;
}

Ctrl::Layer& Ctrl::AddLayer(std::string layerName) {
    layers.push_back(Layer{});
    layers.back().name = std::move(layerName);
    return layers.back();
}

// These spellings are also what Parse accepts, so changing one changes which JSON files can be
// read.
const char* Ctrl::ToString(ParameterType t) {
    switch (t) {
        case ParameterType::Float: return "Float";
        case ParameterType::Int: return "Int";
        case ParameterType::Bool: return "Bool";
        case ParameterType::Trigger: return "Trigger";
    }
    return "Float";
}

const char* Ctrl::ToString(ConditionMode m) {
    switch (m) {
        case ConditionMode::If: return "If";
        case ConditionMode::IfNot: return "IfNot";
        case ConditionMode::Greater: return "Greater";
        case ConditionMode::Less: return "Less";
        case ConditionMode::Equals: return "Equals";
        case ConditionMode::NotEqual: return "NotEqual";
    }
    return "If";
}

bool Ctrl::Parse(std::string_view text, ParameterType& out) {
    // Matches by comparing with ToString, so case matters. A new enum value must be added to this
    // list too, or its text is refused. On failure out is left as it was.
    for (auto t : {ParameterType::Float, ParameterType::Int, ParameterType::Bool, ParameterType::Trigger})
        if (text == ToString(t)) {
            out = t;
            return true;
        }
    return false;
}

bool Ctrl::Parse(std::string_view text, ConditionMode& out) {
    for (auto m : {ConditionMode::If, ConditionMode::IfNot, ConditionMode::Greater, ConditionMode::Less,
                   ConditionMode::Equals, ConditionMode::NotEqual})
        if (text == ToString(m)) {
            out = m;
            return true;
        }
    return false;
}

// Collects every problem instead of stopping at the first. Parameters come first because the
// checks on states and conditions look them up.
std::vector<std::string> Ctrl::Validate() const {
    std::vector<std::string> problems;
    std::map<std::string, ParameterType> params;
    for (const auto& p : parameters) {
        ParameterType t;
        if (p.name.empty())
            problems.push_back("a parameter has no name");
        else if (!Parse(p.type, t))
            problems.push_back("parameter '" + p.name + "' has unknown type '" + p.type + "'");
        else if (!params.emplace(p.name, t).second)
            problems.push_back("parameter '" + p.name + "' is declared twice");
    }
    if (layers.empty()) problems.push_back("no layers");
    for (const auto& layer : layers) {
        const std::string where = "layer '" + layer.name + "'";
        if (layer.states.empty()) problems.push_back(where + " has no states");
        // Filled from all states before transitions are checked, so a transition may lead to a
        // state declared further down.
        std::set<std::string> names;
        for (const auto& s : layer.states) {
            if (!names.insert(s.name).second) problems.push_back(where + ": state '" + s.name + "' is declared twice");
            // The negated form also catches NaN. Animator divides by the length, so zero would
            // break its timing.
            if (!(s.length > 0) || !std::isfinite(s.length))
                problems.push_back(where + ": state '" + s.name + "' needs a positive length");
            // Zero and negative speeds pass: the first holds the state still, the second plays it
            // backwards.
            if (!std::isfinite(s.speed)) problems.push_back(where + ": state '" + s.name + "' has a bad speed");
            if (!s.speedParameter.empty()) {
                auto it = params.find(s.speedParameter);
                if (it == params.end() || it->second != ParameterType::Float)
                    problems.push_back(where + ": state '" + s.name + "' speed parameter '" + s.speedParameter +
                                       "' is not a float parameter");
            }
            // Both ends are allowed, and NaN fails the comparison.
            for (const auto& e : s.events)
                if (!(e.normalizedTime >= 0 && e.normalizedTime <= 1))
                    problems.push_back(where + ": event '" + e.name + "' of '" + s.name + "' must be within 0..1");
        }
        if (!layer.defaultState.empty() && !names.count(layer.defaultState))
            problems.push_back(where + ": default state '" + layer.defaultState + "' does not exist");
        auto checkTransition = [&](const Transition& t, const std::string& from) {
            const std::string w = where + ": transition " + from + " -> '" + t.to + "'";
            if (!names.count(t.to)) problems.push_back(w + " leads to no state");
            // With no conditions the test that all of them hold is trivially true, so such a
            // transition would fire on the first step.
            if (!t.hasExitTime && t.conditions.empty()) problems.push_back(w + " has neither exit time nor conditions");
            if (!(t.duration >= 0) || !std::isfinite(t.duration)) problems.push_back(w + " has a bad duration");
            for (const auto& c : t.conditions) {
                ConditionMode mode;
                auto it = params.find(c.parameter);
                if (it == params.end()) {
                    problems.push_back(w + " tests unknown parameter '" + c.parameter + "'");
                } else if (!Parse(c.mode, mode)) {
                    problems.push_back(w + " has unknown condition mode '" + c.mode + "'");
                } else {
                    ParameterType t2 = it->second;
                    // If and IfNot need a bool or trigger, Equals and NotEqual need an int, and
                    // Greater and Less take a float or an int. Equals on a float is therefore
                    // reported, as Animator would round both sides: 1.4 would equal 1.
                    bool flag = t2 == ParameterType::Bool || t2 == ParameterType::Trigger;
                    bool fits = (mode == ConditionMode::If || mode == ConditionMode::IfNot)
                                    ? flag
                                    : (mode == ConditionMode::Equals || mode == ConditionMode::NotEqual)
                                          ? t2 == ParameterType::Int
                                          : !flag;
                    if (!fits) problems.push_back(w + ": mode " + c.mode + " does not suit '" + c.parameter + "'");
                }
            }
        };
        for (const auto& s : layer.states)
            for (const auto& t : s.transitions) checkTransition(t, "'" + s.name + "'");
        for (const auto& t : layer.anyStateTransitions) checkTransition(t, "any state");
    }
    return problems;
}

std::string Ctrl::ToJson() const { return json::ToText(*this); }

bool Ctrl::FromJson(std::string_view text, AnimatorController& out, std::string* error) {
    // Reading into a local keeps out unchanged until both parsing and validation have succeeded.
    AnimatorController parsed;
    try {
        json::FromText(text, parsed);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    auto problems = parsed.Validate();
    if (!problems.empty()) {
        // Only the first problem is passed on; call Validate to see them all.
        if (error) *error = problems.front();
        return false;
    }
    out = std::move(parsed);
    return true;
}

namespace {
std::map<std::string, std::shared_ptr<const AnimatorController>>& Catalogue() {
    // Created on first use, so Register also works while other static objects are still being set
    // up.
    static std::map<std::string, std::shared_ptr<const AnimatorController>> c;
    return c;
}
}  // namespace

void Ctrl::Register(std::shared_ptr<const AnimatorController> controller) {
    if (!controller) return;
    // Problems are only logged, and the controller is stored all the same; Animator refuses it
    // later in SetController.
    for (const auto& p : controller->Validate()) Log::Warn("animator controller '{}': {}", controller->name, p);
    // A second controller of the same name replaces the first, while those already holding the old
    // one keep it alive. The name is read before the assignment empties the pointer.
    Catalogue()[controller->name] = std::move(controller);
}

std::shared_ptr<const AnimatorController> Ctrl::Find(const std::string& controllerName) {
    // Uses find rather than [], which would add an empty entry for an unknown name.
    auto it = Catalogue().find(controllerName);
    return it == Catalogue().end() ? nullptr : it->second;
}

}  // namespace lakeside
