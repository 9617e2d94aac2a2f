#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/ComponentType.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace lakeside {

class GameObject;
class Transform;
class World;
class Routine;

// What a contact callback learns about the other body.
struct Collision {
    GameObject* other = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    Vector3 relativeVelocity{0, 0, 0};
};

// A piece of behaviour on a game object. Lifecycle: Awake (when the object is first
// active), OnEnable, Start (before its first step), FixedUpdate / Update / LateUpdate,
// OnDisable, OnDestroy. Disabled components and components of inactive objects get no calls.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    inline bool isActiveAndEnabled() const;
    const std::string& tag() const;
    World& world() const;
    // Rises with every component added to the world; look-ups list components in this order.
    uint64_t creationOrder() const { return creationOrder_; }
    // Whether this component is a T (what a dynamic_cast would say, asked once per concrete type).
    template <class T>
    bool Is() const {
        if (typeId_ == 0) return dynamic_cast<const T*>(this) != nullptr;
        return ComponentType::Is<T>(typeId_, [this] { return dynamic_cast<const T*>(this) != nullptr; });
    }

    template <class T>
    T* GetComponent() const;

    // Timers and routines owned by this component; they die with it.
    uint64_t Invoke(float delay, std::function<void()> fn);
    uint64_t InvokeRepeating(float first, float period, std::function<void()> fn);
    void CancelInvoke();
    bool IsInvoking() const;
    uint64_t StartRoutine(Routine routine);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(GameObject* other) {}
    virtual void OnTriggerStay(GameObject* other) {}
    virtual void OnTriggerExit(GameObject* other) {}
    // Animation events arrive by name on every component of the animated object.
    virtual void OnAnimationEvent(const std::string& eventName) {}

private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool pendingDestroy_ = false;
    size_t registryIndex_ = 0;
    uint64_t creationOrder_ = 0;
    uint32_t typeId_ = 0;                            // ComponentType::Id of the concrete type
    uint8_t phases_ = ComponentType::kAllPhases;     // the steps it overrides
    size_t phaseSlots_[3] = {0, 0, 0};               // where it sits in the world's step lists
};

// Scripts read better as behaviours; the two are one thing here.
using Behaviour = Component;

}  // namespace lakeside

// GameObject completes the template and inline members declared above.
#include "platform/engine/GameObject.h"
