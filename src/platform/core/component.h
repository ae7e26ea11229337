#pragma once

#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/type_tag.h"

namespace rt {

class Collider2D;
class Routine;
struct TypeInfo;

// Behaviour attached to a game object. The engine calls the virtuals below
// (each inside the fault barrier); a component overrides what it needs.
class Component : public Object {
  public:
    ~Component() override;

    const std::string& name() const override { return gameObject_->name(); }
    GameObject& gameObject() const { return *gameObject_; }
    // Whether it has been added to an object yet.
    bool attached() const { return gameObject_ != nullptr; }
    Transform& transform() const { return gameObject_->transform(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // The registered type, or null for a type that was never registered.
    const TypeInfo* type() const;
    // The registered type's tag (null when unregistered), looked up once.
    const TypeTag* typeTag() const {
        if (!tagKnown_) findTag();
        return tag_;
    }
    // Whether its update() may do anything: false only for a registered type that keeps
    // Component's empty one.
    bool updates() const {
        const TypeTag* tag = typeTag();
        return !tag || tag->updates;
    }
    // The registered type name, or a readable C++ name.
    std::string typeName() const;

    template <class T>
    T* getComponent() const {
        return gameObject_->getComponent<T>();
    }
    // This component as a T, or null.
    template <class T>
    T* as() {
        return detail::componentAs<T>(*this);
    }
    template <class T>
    const T* as() const {
        return detail::componentAs<const T>(*this);
    }

    // Calls the handler `name` of this component after `seconds` of scaled time.
    void invoke(std::string_view handler, float seconds);
    // Starts a routine owned by this component; it runs to its first wait now.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onPress() {}
    virtual void onDrag() {}
    virtual void onRelease() {}
    virtual void onTriggerEnter(Collider2D&) {}
    virtual void onTriggerStay(Collider2D&) {}
    virtual void onTriggerExit(Collider2D&) {}

  protected:
    Component();

  private:
    friend class Engine;
    friend class GameObject;

    void findTag() const;

    GameObject* gameObject_ = nullptr;
    mutable const TypeTag* tag_ = nullptr;
    mutable bool tagKnown_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not
    bool started_ = false;
};

}  // namespace rt
