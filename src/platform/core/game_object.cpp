/*
 * Builds and tears down scene objects and reports changes in their activity or components to the
 * engine. Both addComponent() forms end in attach(). Activity and paths are worked out afresh on
 * each call by climbing the transforms' parent links.
 */
#include "platform/core/game_object.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace rt {

GameObject::GameObject(Engine& engine, std::string name, Scene& scene)
    : name_(std::move(name)), scene_(&scene), transform_(*this) {
    enterTable(engine);
}

GameObject::~GameObject() {
    // Children first, then components, each leaving the object table.
    transform_.children_.clear();
    while (!components_.empty()) components_.pop_back();
    leaveTable();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent_)
        if (!t->owner_->activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    // Read before the flag flips, since activeInHierarchy() looks at it. Under an inactive parent
    // both reads give false, so activationChanged() is not called.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    Engine::treeChanged();  // under an inactive parent too: walks look at activeSelf
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) engine().activationChanged(*this, nowActive);
}

bool GameObject::isGone(const Component& c) {
    return c.isDestroyed();
}

Component& GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) throw std::logic_error("type " + type.name + " cannot be created");
    auto owned = type.create();
    // Moving the unique_ptr leaves the component at the same address, so this reference outlasts
    // the move.
    Component& component = *owned;
    attach(std::move(owned));
    return component;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    component->enterTable(engine());
    components_.push_back(std::move(component));
    // Comes last, so the engine gets a component that already has its owner and its place in the
    // list.
    engine().componentAdded(*components_.back());
}

GameObject* GameObject::parent() const {
    return transform_.parent_ ? transform_.parent_->owner_ : nullptr;
}

std::string GameObject::path() const {
    if (const GameObject* p = parent()) return p->path() + "/" + name_;
    return name_;
}

}  // namespace rt
