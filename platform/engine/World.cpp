/*
 * Owns the objects and systems of one world and drives them frame by frame. Step moves the clock,
 * then runs starts, fixed steps, Update, due timers and routines, and LateUpdate. Destroy and
 * LoadScene queue their work, which FlushDestroys and DoLoadScene carry out at the end of Step, so
 * objects stay valid while the passes run. The component lists hold raw pointers, so during play a
 * component must go through Unregister before it is freed. g_current is the world that static
 * look-ups such as Time and Screen use.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <unordered_set>

#include "platform/engine/Guarded.h"
#include "platform/engine/Log.h"

namespace lakeside {

namespace {
World* g_current = nullptr;
}

World::World() {
    // Worlds can nest: the destructor puts the previous one back if this one is still current.
    previous_ = g_current;
    g_current = this;
}

World::~World() {
    // Everything goes, persistent objects too, with their OnDestroy calls.
    for (auto& o : objects_)
        if (!o->transform.parent()) MarkForDestroy(o.get());
    for (auto& o : objects_) o->pendingDestroy_ = true;
    // The callbacks below may create objects and so grow objects_; this separate list keeps the
    // loops valid.
    std::vector<GameObject*> all;
    for (auto& o : objects_) all.push_back(o.get());
    for (GameObject* o : all)
        for (auto& c : o->components_) {
            if (c->enabledCalled_) {
                // Cleared before the call, so OnDisable cannot run a second time for the same
                // enable.
                c->enabledCalled_ = false;
                Guarded("OnDisable", c.get(), [&] { c->OnDisable(); });
            }
        }
    for (GameObject* o : all)
        for (auto& c : o->components_)
            if (c->awoken_) Guarded("OnDestroy", c.get(), [&] { c->OnDestroy(); });
    registry_.Clear();
    objects_.clear();
    systems_.clear();
    if (g_current == this) g_current = previous_;
}

World* World::Current() { return g_current; }

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(this, std::move(name));
    GameObject* g = owned.get();
    g->creationOrder_ = ++nextObjectOrder_;
    objects_.push_back(std::move(owned));
    if (parent) {
        // Linked directly instead of through SetParent: the local values stay relative to the
        // parent, and the active state is copied without a HierarchyChanged call.
        g->transform.parent_ = &parent->gameObject->transform;
        parent->children_.push_back(&g->transform);
        g->activeInHierarchy_ = parent->gameObject->activeInHierarchy_;
    }
    return g;
}

void World::Register(Component* c) {
    // The component remembers its place in each list, so Unregister finds it without a search.
    c->registryIndex_ = components_.size();
    c->creationOrder_ = ++nextComponentOrder_;
    components_.push_back(c);
    for (int phase = 0; phase < 3; ++phase)
        if (c->phases_ & (1 << phase)) {
            c->phaseSlots_[phase] = runners_[phase].size();
            runners_[phase].push_back(c);
        }
    registry_.Added(c);
}

void World::Unregister(Component* c) {
    // The slot must still hold this component, so a second call does not clear someone else's
    // entry.
    if (c->registryIndex_ < components_.size() && components_[c->registryIndex_] == c) {
        // Set to null rather than erased, because erasing would shift the indices other components
        // have stored. FlushDestroys closes the gaps.
        components_[c->registryIndex_] = nullptr;
        for (int phase = 0; phase < 3; ++phase) {
            auto& list = runners_[phase];
            if ((c->phases_ & (1 << phase)) && c->phaseSlots_[phase] < list.size() && list[c->phaseSlots_[phase]] == c)
                list[c->phaseSlots_[phase]] = nullptr;
        }
        compactNeeded_ = true;
        registry_.Removed(c);
    }
    pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), c), pendingStarts_.end());
}

void World::QueueStart(Component* c) {
    if (!c->started_) pendingStarts_.push_back(c);
}

void World::RunStarts() {
    // A Start may create components that need starting too, so this goes on until the queue stays
    // empty. Swapping the batch out lets them queue up while it is being walked.
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStarts_);
        for (Component* c : batch) {
            // Skips duplicates. A component that is inactive now leaves the queue unstarted and
            // needs another QueueStart.
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            Guarded("Start", c, [c] { c->Start(); });
        }
    }
}

template <class Fn>
void World::ForEachRunning(int phase, Fn&& fn) {
    // Components added during the pass wait for the next pass.
    const auto& list = runners_[phase];
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        // Read by index on each turn, since a callback may register components and move the
        // storage. Null marks a removed component.
        Component* c = list[i];
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
        fn(c);
    }
}

void World::Destroy(Object* obj) {
    if (!obj || obj->IsDestroyed()) return;
    if (auto* g = dynamic_cast<GameObject*>(obj)) {
        // Marking covers the whole subtree, so destroying a child of a marked object does nothing
        // more.
        if (g->pendingDestroy_) return;
        MarkForDestroy(g);
        pendingDestroy_.push_back(g);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (c->pendingDestroy_) return;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            // A component on its own is disabled at once, and its OnDestroy waits for
            // FlushDestroys. For a whole object both calls wait.
            Guarded("OnDisable", c, [c] { c->OnDisable(); });
        }
        c->pendingDestroy_ = true;
        pendingDestroy_.push_back(c);
    }
}

void World::Destroy(Object* obj, float delay) {
    if (!obj) return;
    Ref<Object> ref(obj);
    // The timer has no owner, so the Ref must tell whether the object still exists when it fires.
    // The delay runs on scaled time.
    scheduler.Invoke(nullptr, delay, [this, ref] {
        if (ref) Destroy(ref.get());
    });
}

void World::MarkForDestroy(GameObject* g) {
    g->pendingDestroy_ = true;
    for (Transform* k : g->transform.children()) MarkForDestroy(k->gameObject);
}

void World::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // Set on the root because DoLoadScene looks only at roots; the whole tree is kept with it.
    obj->transform.root()->gameObject->persistent_ = true;
}

GameObject* World::Find(std::string_view name) const {
    // Objects stand in creation order, so the oldest active match wins.
    for (auto& o : objects_)
        if (!o->pendingDestroy_ && o->activeInHierarchy() && o->name == name) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->pendingDestroy_ && o->activeInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->pendingDestroy_ && o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform.parent() && !o->pendingDestroy_) out.push_back(o.get());
    return out;
}

void World::DestroyNow(GameObject* root) {
    // Collect the subtree, children first reversed so callbacks see a parent still there.
    std::vector<GameObject*> tree;
    // A parent comes out before its children: root R with children A and B gives R, B, A.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        for (Transform* k : g->transform.children()) stack.push_back(k->gameObject);
    }
    // The whole tree is disabled before the first OnDestroy, and no object is freed until the end,
    // so callbacks can still reach their relatives.
    for (GameObject* g : tree) {
        g->pendingDestroy_ = true;
        for (auto& c : g->components_)
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                Guarded("OnDisable", c.get(), [&] { c->OnDisable(); });
            }
    }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            if (c->awoken_) Guarded("OnDestroy", c.get(), [&] { c->OnDestroy(); });
            Unregister(c.get());
        }
        // Systems hear of the object after its components' OnDestroy, while the pointer is still
        // valid.
        for (auto& s : systems_) s->ObjectDestroyed(*this, g);
    }
    root->transform.DetachFromParent();
    for (GameObject* g : tree) {
        // Objects are freed one after another, so no transform may keep a pointer to a relative
        // that goes first.
        g->transform.parent_ = nullptr;
        g->transform.children_.clear();
    }
    // Release ownership; the destructors mark every Ref dead.
    std::unordered_set<GameObject*> members(tree.begin(), tree.end());
    std::vector<std::unique_ptr<GameObject>> doomed;
    // Moved out first and freed last, so objects_ holds no empty entries by the time the
    // destructors run.
    for (auto& o : objects_)
        if (members.count(o.get())) doomed.push_back(std::move(o));
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    doomed.clear();
}

void World::FlushDestroys() {
    // OnDestroy may queue further destroys; they are handled in another round of the same flush.
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(pendingDestroy_);
        for (auto& ref : batch) {
            Object* obj = ref.get();
            if (!obj) continue;  // went with an earlier member of the batch
            if (auto* g = dynamic_cast<GameObject*>(obj)) {
                DestroyNow(g);
            } else if (auto* c = dynamic_cast<Component*>(obj)) {
                GameObject* g = c->gameObject;
                if (c->awoken_) Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
                // Must come before the erase below, which frees the component while the lists
                // would still point at it.
                Unregister(c);
                auto& comps = g->components_;
                comps.erase(std::remove_if(comps.begin(), comps.end(),
                                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                            comps.end());
            }
        }
    }
    // Closes the gaps left by Unregister and renumbers the stored indices, which must match the
    // lists again before the next removal.
    if (compactNeeded_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
        for (int phase = 0; phase < 3; ++phase) {
            auto& list = runners_[phase];
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
            for (size_t i = 0; i < list.size(); ++i) list[i]->phaseSlots_[phase] = i;
        }
        compactNeeded_ = false;
    }
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

bool World::LoadScene(const std::string& name) {
    if (!scenes_.count(name)) {
        Log::Error("no scene named '{}'", name);
        return false;
    }
    // Only noted here; the switch comes at the end of Step. With several calls in one frame the
    // last known name wins.
    pendingScene_ = name;
    return true;
}

void World::DoLoadScene() {
    std::string name;
    // Emptied before the builder runs, so a LoadScene made while loading is kept for the end of
    // the next Step.
    name.swap(pendingScene_);
    for (auto& o : objects_)
        if (!o->transform.parent() && !o->persistent_ && !o->pendingDestroy_) {
            MarkForDestroy(o.get());
            pendingDestroy_.push_back(o.get());
        }
    // The old scene must be gone before the builder runs, or its objects would exist beside the
    // new ones.
    FlushDestroys();
    for (auto& s : systems_) s->SceneUnloaded(*this);
    sceneName_ = name;
    Log::Debug("scene '{}' loading", name);
    scenes_[name](*this);
    for (auto& cb : sceneLoaded) cb(name);
}

void World::Step(float frameSeconds) {
    g_current = this;
    clock.inFrame = true;
    if (frameSeconds < 0) frameSeconds = 0;
    clock.unscaledDeltaTime = frameSeconds;
    clock.unscaledTime += frameSeconds;
    // The cap applies before the scale and to scaled time only. With a cap of 0.1 and scale 2, a
    // frame of 0.5 moves time by 0.2 and unscaledTime by 0.5.
    clock.deltaTime = std::min(frameSeconds, clock.maximumDeltaTime) * clock.timeScale;
    clock.time += clock.deltaTime;

    for (auto& s : systems_) s->BeginFrame(*this);

    RunStarts();
    fixedAccumulator_ += clock.deltaTime;
    const double step = clock.fixedDeltaTime;
    // Runs as many whole steps as fit and carries the rest over: 0.05 with a step of 0.02 gives
    // two steps and leaves 0.01. The small margin accepts a sum that rounding left just short of a
    // step. The step must be above zero for the loop to end.
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        clock.fixedTime += step;
        // While this is set, Time answers with the fixed clock.
        clock.inFixedStep = true;
        RunStarts();
        ForEachRunning(0, [](Component* c) { Guarded("FixedUpdate", c, [c] { c->FixedUpdate(); }); });
        for (auto& s : systems_) s->FixedStep(*this, clock.fixedDeltaTime);
        scheduler.RunFixedStep();
        clock.inFixedStep = false;
    }

    RunStarts();
    for (auto& s : systems_) s->BeforeUpdate(*this);
    ForEachRunning(1, [](Component* c) { Guarded("Update", c, [c] { c->Update(); }); });
    scheduler.RunDue();
    // Components created by Update, timers or routines are started here, so they can take part in
    // this frame's LateUpdate.
    RunStarts();
    ForEachRunning(2, [](Component* c) { Guarded("LateUpdate", c, [c] { c->LateUpdate(); }); });
    for (auto& s : systems_) s->EndFrame(*this);

    // Comes after the passes, because freeing objects and compacting the lists during one would
    // upset its indices.
    FlushDestroys();
    if (!pendingScene_.empty()) DoLoadScene();
    // Raised while inFrame is still true; Scheduler::Resume relies on the pair to work out which
    // frame is next.
    ++clock.frameCount;
    clock.inFrame = false;
}

}  // namespace lakeside
