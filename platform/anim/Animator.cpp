/*
 * Plays controller data by compiling it once into tables linked by index, then stepping those
 * tables every frame. SetController validates and compiles, and ends in Reset, which fills the
 * parameter values and gives each layer a Run holding its current state and time. Update passes
 * the frame time to Advance, which moves each layer on, lets Crossed collect the events passed and
 * Pick choose a transition, and then hands the events to Deliver. Layers share one set of
 * parameters and run in order, so a trigger used up by one layer is already clear for the next.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace lakeside {

namespace {
// A pathological frame (huge step, tiny looping state) must not flood the game with calls.
constexpr int kMaxEventsPerFrame = 256;

// How many of t + k (k = 0, 1, 2, ...) fall in [lo, hi).
long Occurrences(float t, float lo, float hi) {
    if (hi <= t) return 0;
    // Doubles keep the rounding exact enough once a looping state has run for many passes. With t
    // = 0.25, lo = 0.9 and hi = 2.3, first is ceil(0.65) = 1 and last is ceil(2.05) = 3, giving 2
    // hits: 1.25 and 2.25. The max drops negative k, so nothing is counted before the first pass
    // reaches t.
    double first = std::max(0.0, std::ceil(static_cast<double>(lo) - t));
    double last = std::ceil(static_cast<double>(hi) - t);  // exclusive
    return last > first ? static_cast<long>(last - first) : 0;
}
}  // namespace

bool Animator::SetController(const AnimatorController& controller) {
    // Makes its own copy, so the caller may change or destroy the argument afterwards.
    return SetController(std::make_shared<const AnimatorController>(controller));
}

bool Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // The old controller goes first, so a null or refused one leaves the animator empty and
    // Advance does nothing. warned_ is kept, so a name already reported stays quiet under the next
    // controller.
    controller_.reset();
    params_.clear();
    layers_.clear();
    runs_.clear();
    if (!controller) return false;
    auto problems = controller->Validate();
    if (!problems.empty()) {
        Log::Error("animator on '{}': controller '{}' refused: {}", gameObject ? gameObject->name : std::string("?"),
                   controller->name, problems.front());
        return false;
    }
    for (const auto& p : controller->parameters) {
        AnimatorController::ParameterType t{};
        AnimatorController::Parse(p.type, t);
        // The cast relies on Type listing its values in the same order as ParameterType; Mode and
        // ConditionMode are tied in the same way below. Parse cannot fail here, because Validate
        // has already accepted the text.
        Param param{p.name, static_cast<Type>(t), 0};
        params_.push_back(std::move(param));
    }
    auto paramIndex = [&](const std::string& n) {
        for (size_t i = 0; i < params_.size(); ++i)
            if (params_[i].name == n) return static_cast<int>(i);
        return -1;
    };
    for (const auto& l : controller->layers) {
        Lay lay;
        lay.name = l.name;
        auto stateIndex = [&](const std::string& n) {
            for (size_t i = 0; i < l.states.size(); ++i)
                if (l.states[i].name == n) return static_cast<int>(i);
            return -1;
        };
        auto compile = [&](const AnimatorController::Transition& t) {
            // Names become indices, so playing needs no string lookups. A negative offset is
            // raised to 0, as Play does with its start time.
            Trans out{stateIndex(t.to), t.hasExitTime, t.exitTime, t.duration, std::max(t.offset, 0.0f), {}};
            for (const auto& c : t.conditions) {
                AnimatorController::ConditionMode m{};
                AnimatorController::Parse(c.mode, m);
                out.conds.push_back(Cond{paramIndex(c.parameter), static_cast<Mode>(m), c.threshold});
            }
            return out;
        };
        // Index 0 exists because Validate refuses a layer without states.
        lay.defaultState = l.defaultState.empty() ? 0 : stateIndex(l.defaultState);
        for (const auto& s : l.states) {
            // A speedParam of -1 means no parameter, which the readers take as a multiplier of 1.
            St st{s.name, s.length, s.speed, s.loop, s.speedParameter.empty() ? -1 : paramIndex(s.speedParameter), {}, {}};
            for (const auto& e : s.events) st.events.emplace_back(e.normalizedTime, e.name);
            // Stable, so events at the same time fire in the order they were declared.
            std::stable_sort(st.events.begin(), st.events.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& t : s.transitions) st.trans.push_back(compile(t));
            lay.states.push_back(std::move(st));
        }
        for (const auto& t : l.anyStateTransitions) lay.any.push_back(compile(t));
        layers_.push_back(std::move(lay));
    }
    // Moved only now, since the loops above read through the pointer, and before Reset, which
    // reads the defaults through controller_.
    controller_ = std::move(controller);
    Reset();
    return true;
}

void Animator::Reset() {
    for (size_t i = 0; i < params_.size(); ++i) {
        // params_ was filled in the order of controller_->parameters, so one index serves both.
        const auto& p = controller_->parameters[i];
        switch (params_[i].type) {
            case Type::Float: params_[i].value = p.defaultFloat; break;
            case Type::Int: params_[i].value = static_cast<float>(p.defaultInt); break;
            case Type::Bool: params_[i].value = p.defaultBool ? 1.f : 0.f; break;
            case Type::Trigger: params_[i].value = 0; break;
        }
    }
    // Starts every layer at time 0 with no transition under way.
    runs_.assign(layers_.size(), Run{});
    for (size_t i = 0; i < layers_.size(); ++i) runs_[i].state = layers_[i].defaultState;
}

void Animator::OnEnable() {
    // Values set while the object was disabled are lost here too, unless the flag is on.
    if (controller_ && !keepAnimatorStateOnDisable) Reset();
}

int Animator::Find(std::string_view name, Type type, bool triggerReadsAsBool) const {
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) {
            // Only GetBool passes triggerReadsAsBool, so a trigger can be read as a bool but not
            // set through SetBool.
            if (params_[i].type == type || (triggerReadsAsBool && params_[i].type == Type::Trigger))
                return static_cast<int>(i);
            // One warning per name, so a call made every frame does not fill the log. A wrong type
            // and a missing parameter share the same entry.
            if (!warned_.count(name)) {
                warned_.emplace(name);
                Log::Warn("animator on '{}': parameter '{}' is not of the type used", gameObject ? gameObject->name : "?",
                          name);
            }
            return -1;
        }
    if (!warned_.count(name)) {
        warned_.emplace(name);
        Log::Warn("animator on '{}': parameter '{}' does not exist", gameObject ? gameObject->name : "?", name);
    }
    return -1;
}

void Animator::SetTrigger(std::string_view name) {
    // Stays set until a transition uses it, ResetTrigger clears it or Reset runs, so a trigger set
    // during a transition waits for that transition to end.
    if (int i = Find(name, Type::Trigger); i >= 0) params_[i].value = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Find(name, Type::Trigger); i >= 0) params_[i].value = 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Find(name, Type::Bool); i >= 0) params_[i].value = value ? 1.f : 0.f;
}
bool Animator::GetBool(std::string_view name) const {
    int i = Find(name, Type::Bool, true);
    return i >= 0 && params_[i].value != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Find(name, Type::Float); i >= 0) params_[i].value = value;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Find(name, Type::Float);
    return i >= 0 ? params_[i].value : 0.f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Find(name, Type::Int); i >= 0) params_[i].value = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
    int i = Find(name, Type::Int);
    return i >= 0 ? static_cast<int>(params_[i].value) : 0;
}
bool Animator::HasParameter(std::string_view name) const {
    return std::any_of(params_.begin(), params_.end(), [&](const Param& p) { return p.name == name; });
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == layerName) return static_cast<int>(i);
    return -1;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    for (size_t li = 0; li < layers_.size(); ++li) {
        // With layer -1 each layer is searched in turn, and the return below stops at the first
        // match.
        if (layer >= 0 && static_cast<int>(li) != layer) continue;
        const auto& states = layers_[li].states;
        for (size_t si = 0; si < states.size(); ++si)
            if (states[si].name == state) {
                Run& r = runs_[li];
                // A fresh Run has next = -1, which is what drops a running transition. Events
                // between the old and the new time are not fired.
                r = Run{};
                r.state = static_cast<int>(si);
                r.time = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f;
                return;
            }
    }
    // The prefix keeps a missing state from silencing the warning for a parameter of the same
    // name.
    std::string key = "state:" + std::string(state);
    if (!warned_.count(key)) {
        warned_.insert(key);
        Log::Warn("animator on '{}': no state '{}' on layer {}", gameObject ? gameObject->name : "?", state, layer);
    }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(runs_.size())) return {};
    const St& s = layers_[layer].states[runs_[layer].state];
    float mult = s.speedParam >= 0 ? params_[s.speedParam].value : 1;
    // The time is not wrapped: 2.3 in a looping state means 30% into the third pass. The speed
    // given leaves out the animator's own speed factor.
    return AnimatorStateInfo{s.name, runs_[layer].time, s.length, s.speed * mult, s.loop};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(runs_.size()) || runs_[layer].next < 0) return {};
    const St& s = layers_[layer].states[runs_[layer].next];
    float mult = s.speedParam >= 0 ? params_[s.speedParam].value : 1;
    return AnimatorStateInfo{s.name, runs_[layer].nextTime, s.length, s.speed * mult, s.loop};
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(runs_.size()) && runs_[layer].next >= 0;
}

float Animator::Rate(const St& s) const {
    float mult = s.speedParam >= 0 ? params_[s.speedParam].value : 1;
    // Gives passes per second: speed 2 on a state 4 seconds long adds 0.5 to the normalised time
    // each second. Validate ensures length is above 0. A negative product plays the state
    // backwards.
    return s.speed * mult * speed / s.length;
}

bool Animator::Holds(const Cond& c) const {
    if (c.param < 0) return false;
    float v = params_[c.param].value;
    switch (c.mode) {
        case Mode::If: return v != 0;
        case Mode::IfNot: return v == 0;
        case Mode::Greater: return v > c.threshold;
        case Mode::Less: return v < c.threshold;
        // Values are stored as floats, so both sides are rounded before integers are compared.
        case Mode::Equals: return std::lround(v) == std::lround(c.threshold);
        case Mode::NotEqual: return std::lround(v) != std::lround(c.threshold);
    }
    return false;
}

// Returns the first transition that is ready, in declared order, with those from any state tried
// before the state's own. The result points into layers_, so it lasts only until the controller
// changes.
const Animator::Trans* Animator::Pick(const Lay& layer, const St& from, float before, float after) const {
    auto ready = [&](const Trans& t) {
        if (t.to < 0) return false;
        if (t.hasExitTime) {
            // A looping state offers its exit once per pass; otherwise it stays open once reached.
            bool reached = (from.loop && t.exitTime < 1) ? Occurrences(t.exitTime, before, after) > 0
                                                         : after >= t.exitTime;
            // In a looping state with exitTime 0.75, a step from 0.7 to 0.8 qualifies. If the
            // conditions fail on that step, the next chance is around 1.75.
            if (!reached) return false;
        }
        return std::all_of(t.conds.begin(), t.conds.end(), [&](const Cond& c) { return Holds(c); });
    };
    // Works only because from is an element of layer.states, not a copy.
    const int current = static_cast<int>(&from - layer.states.data());
    for (const Trans& t : layer.any) {
        // Jumping to the state already playing would restart it every frame, unless a
        // trigger asks for it once.
        bool byTrigger = std::any_of(t.conds.begin(), t.conds.end(),
                                     [&](const Cond& c) { return c.param >= 0 && params_[c.param].type == Type::Trigger; });
        if (t.to == current && !byTrigger) continue;
        if (ready(t)) return &t;
    }
    for (const Trans& t : from.trans)
        if (ready(t)) return &t;
    return nullptr;
}

void Animator::Crossed(const St& s, float before, float after, std::vector<std::string>& out) {
    if (s.events.empty() || before == after) return;
    // The lower end counts and the upper does not, so steps that meet share no event: with one at
    // 0.5, the step 0.4 to 0.5 skips it and 0.5 to 0.6 fires it. Time runs on past 1 even without
    // looping, so an event at 1 can still fire.
    float lo = std::min(before, after), hi = std::max(before, after);
    std::vector<std::pair<double, const std::string*>> hits;
    for (const auto& [t, name] : s.events) {
        if (!s.loop) {
            if (t >= lo && t < hi) hits.emplace_back(t, &name);
            continue;
        }
        long n = std::min<long>(Occurrences(t, lo, hi), kMaxEventsPerFrame);
        double first = std::max(0.0, std::ceil(static_cast<double>(lo) - t)) + t;
        for (long k = 0; k < n; ++k) hits.emplace_back(first + k, &name);
    }
    // Puts the hits of different events into time order: with events at 0.2 and 0.8, a step from
    // 0.1 to 1.3 gives 0.2, 0.8, 1.2. Playing backwards reverses that.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (after < before) std::reverse(hits.begin(), hits.end());
    for (const auto& h : hits) {
        // In a transition both states add to the same list, so they share this limit, the state
        // being left coming first.
        if (out.size() >= static_cast<size_t>(kMaxEventsPerFrame)) break;
        // Copies the name, so the list stays valid if a handler replaces the controller and its
        // tables.
        out.push_back(*h.second);
    }
}

void Animator::Advance(float seconds) {
    // Written as a negated test so that NaN is refused as well. A step of zero also stops here, so
    // no transition is taken and triggers stay set.
    if (!controller_ || !(seconds > 0) || !std::isfinite(seconds)) return;
    for (size_t li = 0; li < layers_.size() && li < runs_.size(); ++li) {
        const Lay& layer = layers_[li];
        Run& r = runs_[li];
        std::vector<std::string> fired;
        // Both states advance at their own rates while they overlap. Pick is not called here, so a
        // transition cannot be interrupted by another, only by Play or Reset.
        if (r.next >= 0) {
            const St& from = layer.states[r.state];
            const St& to = layer.states[r.next];
            float a = r.time + seconds * Rate(from);
            float b = r.nextTime + seconds * Rate(to);
            Crossed(from, r.time, a, fired);
            Crossed(to, r.nextTime, b, fired);
            r.time = a;
            r.nextTime = b;
            r.elapsed += seconds;
            // The destination keeps the time it has built up. With duration 0.25 and steps of 0.1
            // the switch comes on the third step, at elapsed 0.3.
            if (r.elapsed >= r.duration) {
                r.state = r.next;
                r.time = r.nextTime;
                r.next = -1;
            }
        } else {
            const St& s = layer.states[r.state];
            float before = r.time;
            float after = before + seconds * Rate(s);
            Crossed(s, before, after, fired);
            r.time = after;
            if (const Trans* t = Pick(layer, s, before, after)) {
                // Triggers are used up only when the transition is taken, not when they are merely
                // tested.
                for (const Cond& c : t->conds)
                    if (c.param >= 0 && params_[c.param].type == Type::Trigger) params_[c.param].value = 0;
                if (t->duration > 0) {
                    r.next = t->to;
                    r.nextTime = t->offset;
                    r.elapsed = 0;
                    r.duration = t->duration;
                } else {
                    r.state = t->to;
                    // The destination starts exactly at its offset; the part of the step beyond
                    // the exit point is not carried over.
                    r.time = t->offset;
                }
            }
        }
        // Comes last because handlers may call Play or SetController, after which the references
        // layer and r may no longer be valid.
        Deliver(fired);
        if (!controller_) return;  // a handler swapped the controller out
    }
}

void Animator::Deliver(const std::vector<std::string>& events) {
    if (events.empty() || !gameObject) return;
    for (const std::string& name : events) {
        // Handlers may add or remove components, so the loop works on a list of references rather
        // than on the live container. It is rebuilt for each event, so a component added by one
        // handler can receive the next event.
        std::vector<Ref<Component>> comps;
        for (auto& c : gameObject->components()) comps.emplace_back(c.get());
        for (auto& ref : comps) {
            Component* c = ref.get();
            // Checked just before each call, since an earlier handler may have disabled this
            // component.
            if (!c || !c->isActiveAndEnabled()) continue;
            try {
                c->OnAnimationEvent(name);
            } catch (const std::exception& e) {
                // One handler's exception is logged and the remaining components still get the
                // event.
                Log::Error("animation event '{}' on '{}' failed: {}", name, gameObject->name, e.what());
            }
        }
    }
}

void Animator::Update() {
    const Clock& c = world().clock;
    Advance(useUnscaledTime ? c.unscaledDeltaTime : c.deltaTime);
}

}  // namespace lakeside
