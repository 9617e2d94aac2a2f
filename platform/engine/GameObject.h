/*
 * Defines the object that owns components, holds a transform and answers look-ups by type over
 * itself, its children or its parents. AddComponent records the concrete type's id and overridden
 * phases, then Attach takes ownership and may run lifecycle calls; the look-ups use that id to
 * test components cheaply. Components marked pendingDestroy_ can still sit in components_, but the
 * look-ups pass over them. The members of Component that need the full GameObject are completed at
 * the end.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace lakeside {

class World;

class GameObject : public Object {
public:
    GameObject(World* world, std::string objectName);
    ~GameObject() override;

    std::string tag = "Untagged";
    int layer = 0;
    Transform transform{this};

    World& world() const { return *world_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isPersistent() const;
    bool isPendingDestroy() const { return pendingDestroy_; }
    // Rises with every object the world creates; look-ups list objects in this order.
    uint64_t creationOrder() const { return creationOrder_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        // Id and phases are set before Attach, which can run Awake and OnEnable; a look-up made
        // from there finds the id in place instead of falling back to dynamic_cast.
        raw->typeId_ = ComponentType::Id<T>();
        raw->phases_ = ComponentType::PhasesOf<T, Component>();
        // On an active object Awake, and OnEnable if enabled, run inside this call, so whatever
        // the caller sets through the returned pointer comes too late for them.
        Attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->pendingDestroy_ && c->template Is<T>()) return ComponentType::Cast<T>(c.get());
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->pendingDestroy_ && c->template Is<T>()) out.push_back(ComponentType::Cast<T>(c.get()));
        return out;
    }
    // Depth first in sibling order, this object first; inactive children are skipped
    // unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Returning here prunes the whole subtree, this object's own components included.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* p = GetComponent<T>()) return p;
        for (Transform* c : transform.children())
            if (auto* p = c->gameObject->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // Starts at this object itself and ignores activity, so components on inactive parents are
        // found too.
        for (const Transform* t = &transform; t; t = t->parent())
            if (auto* p = t->gameObject->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    // Appends to one vector in the order GetComponentInChildren searches, so the first entry is
    // what that call would return.
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* p : GetComponents<T>()) out.push_back(p);
        for (Transform* c : transform.children()) c->gameObject->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    // Recomputes activeInHierarchy below this object and delivers the enable/disable calls.
    void HierarchyChanged(bool wasActive);
    void RefreshActive(bool parentActive);

    World* world_;
    // activeSelf_ is this object's own switch; activeInHierarchy_ caches it combined with the
    // parent's activeInHierarchy_. Switched on under an inactive parent, the first is true and the
    // second false.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool pendingDestroy_ = false;
    uint64_t creationOrder_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

bool Component::isActiveAndEnabled() const {
    return enabled_ && !pendingDestroy_ && gameObject && gameObject->activeInHierarchy();
}

template <class T>
T* Component::GetComponent() const {
    return gameObject ? gameObject->GetComponent<T>() : nullptr;
}

}  // namespace lakeside
