#pragma once
#include <memory>
#include <string>

namespace lakeside {

// Base of everything the world owns (game objects and components). Destruction is
// deferred to the end of the step; a Ref<T> to a destroyed object reads as null.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    bool IsDestroyed() const { return *alive_ == false; }
    // Shared flag that outlives the object; Ref<T> watches it.
    const std::shared_ptr<bool>& AliveFlag() const { return alive_; }

protected:
    void MarkDead() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
    friend class World;
    friend class GameObject;
};

// A weak reference to a world object: null once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), alive_(p ? p->AliveFlag() : nullptr) {}

    T* get() const { return (ptr_ && alive_ && *alive_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace lakeside
