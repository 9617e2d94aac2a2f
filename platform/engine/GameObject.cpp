/*
 * Turns changes of an object's active state, and the adding of components, into lifecycle calls.
 * SetActive leads through HierarchyChanged to RefreshActive, which walks the subtree parent first,
 * while Attach does the same work for one new component. Both set awoken_ and enabledCalled_
 * before the callback each stands for, so a callback that re-enters this code does not cause the
 * same call twice.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Guarded.h"
#include "platform/engine/World.h"

namespace lakeside {

GameObject::GameObject(World* world, std::string objectName) : world_(world) { name = std::move(objectName); }

GameObject::~GameObject() = default;

bool GameObject::isPersistent() const {
    const Transform* t = &transform;
    while (t->parent()) t = t->parent();
    // The flag counts only on the root: a child answers with its topmost ancestor's value.
    return t->gameObject->persistent_;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    bool was = activeInHierarchy_;
    activeSelf_ = value;
    HierarchyChanged(was);
}

void GameObject::HierarchyChanged(bool wasActive) {
    bool parentActive = !transform.parent() || transform.parent()->gameObject->activeInHierarchy_;
    // Turning activeSelf_ on under an inactive parent gives false == (true && false), so no
    // callbacks run and the subtree is not walked.
    if (wasActive == (activeSelf_ && parentActive)) {
        activeInHierarchy_ = wasActive;
        return;
    }
    RefreshActive(parentActive);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    bool was = activeInHierarchy_;
    activeInHierarchy_ = now;
    if (was != now && !pendingDestroy_) {
        // Copy: a callback may add components.
        std::vector<Component*> comps;
        for (auto& c : components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (c->pendingDestroy_) continue;
            if (now) {
                if (!c->awoken_) {
                    c->awoken_ = true;
                    Guarded("Awake", c, [c] { c->Awake(); });
                }
                // Tested after Awake, which may have disabled the component, enabled it through
                // SetEnabled or deactivated the object.
                if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
                    c->enabledCalled_ = true;
                    Guarded("OnEnable", c, [c] { c->OnEnable(); });
                    world_->QueueStart(c);
                }
            } else if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                Guarded("OnDisable", c, [c] { c->OnDisable(); });
            }
        }
    }
    std::vector<Transform*> kids = transform.children();
    // Reads the member rather than now, since a callback above may have switched this object
    // again.
    for (Transform* k : kids) k->gameObject->RefreshActive(activeInHierarchy_);
}

void GameObject::Attach(std::unique_ptr<Component> owned) {
    Component* c = owned.get();
    c->gameObject = this;
    c->transform = &transform;
    c->name = name;
    components_.push_back(std::move(owned));
    world_->Register(c);
    if (activeInHierarchy_ && !pendingDestroy_) {
        c->awoken_ = true;
        Guarded("Awake", c, [c] { c->Awake(); });
        if (c->enabled_ && !c->pendingDestroy_ && activeInHierarchy_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            Guarded("OnEnable", c, [c] { c->OnEnable(); });
            world_->QueueStart(c);
        }
    }
}

}  // namespace lakeside
