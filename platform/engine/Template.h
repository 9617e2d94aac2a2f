#pragma once
#include <functional>
#include <string>

namespace lakeside {

class GameObject;
class Transform;
class World;

// A named factory for an object tree: what a designer would save as a reusable piece.
class Template {
public:
    using Builder = std::function<GameObject*(World&, Transform* parent)>;

    Template() = default;
    Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(build_); }
    // Builds the tree under parent (or at the root) in the current world; null when empty.
    GameObject* Instantiate(Transform* parent = nullptr) const;

    // A process-wide catalogue of templates by name.
    static void Register(const Template& t);
    static Template Find(const std::string& name);

private:
    std::string name_;
    Builder build_;
};

}  // namespace lakeside
