#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/WorldSystem.h"

namespace lakeside {

// Owns every object, the clock, the scheduler, the scenes and the engine services.
// One per process in the game; tests make their own. The newest live world is current.
class World {
public:
    using SceneBuilder = std::function<void(World&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    Clock clock;
    Scheduler scheduler{clock};

    // Objects.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Deferred to the end of the step. A game object takes its children with it.
    void Destroy(Object* obj);
    void Destroy(Object* obj, float delay);
    void DontDestroyOnLoad(GameObject* obj);
    size_t objectCount() const { return objects_.size(); }

    // Look-ups find active objects only, in creation order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // Components of a type come from the world's per-type lists, not a walk over every object.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : registry_.Of<T>(components_))
            if (Listed(c, includeInactive)) return ComponentRegistry::As<T>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : registry_.Of<T>(components_))
            if (Listed(c, includeInactive)) out.push_back(ComponentRegistry::As<T>(c));
        return out;
    }
    std::vector<GameObject*> roots() const;

    // Scenes: registered builders, loaded by name at the end of the frame.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return scenes_.count(name) > 0; }
    bool LoadScene(const std::string& name);  // false for an unknown scene
    const std::string& sceneName() const { return sceneName_; }
    const std::string& pendingScene() const { return pendingScene_; }
    // Called after each scene build with the scene's name.
    std::vector<std::function<void(const std::string&)>> sceneLoaded;

    // One frame: fixed steps, Update, due timers and routines, LateUpdate, destructions,
    // and a pending scene load.
    void Step(float frameSeconds);

    // Engine services, stepped in the frame order.
    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems_.push_back(std::move(system));
        systemCache_.clear();
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        // Asked many times a step (input, audio, physics): the answer is kept per type until
        // the next system comes.
        static const char key = 0;
        for (const auto& [k, system] : systemCache_)
            if (k == &key) return static_cast<T*>(system);
        T* found = nullptr;
        for (auto& s : systems_)
            if (auto* p = dynamic_cast<T*>(s.get())) {
                found = p;
                break;
            }
        systemCache_.emplace_back(&key, found);
        return found;
    }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    friend class GameObject;
    friend class Component;

    void Register(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c);
    void RunStarts();
    template <class Fn>
    void ForEachRunning(int phase, Fn&& fn);
    void FlushDestroys();
    void DestroyNow(GameObject* obj);
    void MarkForDestroy(GameObject* obj);
    void DoLoadScene();
    static bool Listed(const Component* c, bool includeInactive) {
        const GameObject* g = c->gameObject;
        return !c->pendingDestroy_ && !g->pendingDestroy_ && (includeInactive || g->activeInHierarchy());
    }

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // slots nulled on destruction, compacted after
    // The components that override FixedUpdate, Update and LateUpdate, in the same order and
    // kept the same way, so a step visits only those.
    std::vector<Component*> runners_[3];
    mutable ComponentRegistry registry_;     // the same components by type
    uint64_t nextObjectOrder_ = 0;
    uint64_t nextComponentOrder_ = 0;
    std::vector<Component*> pendingStarts_;
    std::vector<Ref<Object>> pendingDestroy_;
    std::map<std::string, SceneBuilder> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    mutable std::vector<std::pair<const void*, void*>> systemCache_;  // per type: its system or none
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool compactNeeded_ = false;
    World* previous_ = nullptr;
};

}  // namespace lakeside
