#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/core/type_tag.h"

namespace rt {

class Component;
class Scene;
struct TypeInfo;

// A scene object: a name, an active flag, a transform and components.
class GameObject final : public Object {
  public:
    GameObject(Engine& engine, std::string name, Scene& scene);
    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Whether a move of the object has ever reached its end: set by the tweens, so that
    // "still on its way in" can be told from "leaving again".
    bool hasArrived() const { return arrived_; }
    void markArrived() { arrived_ = true; }
    bool activeInHierarchy() const;
    // Activation wakes and enables components (start follows before their next
    // update); deactivation disables them and stops their routines.
    void setActive(bool active);

    // The first component of type T that is not marked destroyed, or null.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!isGone(*c))
                if (auto* t = detail::componentAs<T>(*c)) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const;
    template <class T>
    T& addComponent() {
        auto owned = std::make_unique<T>();
        T& component = *owned;
        attach(std::move(owned));
        return component;
    }
    Component& addComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Walks of the tree ask for every child of every object each frame: in range, it is one
    // look; out of range, Transform::child throws naming the object.
    GameObject* child(int index) const {
        if (index < 0 || index >= transform_.childCount()) transform_.child(index);
        return transform_.children_[static_cast<std::size_t>(index)].get();
    }
    int childCount() const { return transform_.childCount(); }
    GameObject* parent() const;
    // "Root/Child/Grandchild" for messages.
    std::string path() const;

    Ref<GameObject> ref() { return Ref<GameObject>(*this); }

  private:
    friend class Engine;
    friend class Transform;
    friend class Scene;

    static bool isGone(const Component& c);
    void attach(std::unique_ptr<Component> component);

    std::string name_;
    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool arrived_ = false;
};

template <class T>
T* GameObject::getComponentInChildren() const {
    if (activeInHierarchy())
        if (T* own = getComponent<T>()) return own;
    for (int i = 0; i < childCount(); ++i)
        if (T* found = child(i)->getComponentInChildren<T>()) return found;
    return nullptr;
}

}  // namespace rt
