/*
 * Holds a component's enabled flag and type lookup, and hands delayed calls, routines and enable
 * changes on to the engine.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/type_name.h"

namespace rt {

Component::Component() = default;
Component::~Component() {
    leaveTable();
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Engine::enabledToggled();
    // Before it is attached only the flag changes; componentAdded() reads it later.
    if (gameObject_) engine().enabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    // The object is dereferenced unchecked, so an enabled component must be attached before this
    // is asked.
    return enabled_ && !isDestroyed() && gameObject_->activeInHierarchy();
}

const TypeInfo* Component::type() const {
    const TypeTag* tag = typeTag();
    return tag ? tag->info : nullptr;
}

void Component::findTag() const {
    const TypeInfo* info = TypeRegistry::instance().typeOf(*this);
    tag_ = info ? &info->tag : nullptr;
    // A null result is remembered too, so an unregistered type is not searched for again.
    tagKnown_ = true;
}

std::string Component::typeName() const {
    if (const TypeInfo* t = type()) return t->name;
    return demangle(typeid(*this));
}

void Component::invoke(std::string_view handler, float seconds) {
    engine().invoke(*this, handler, seconds);
}

void Component::startRoutine(Routine routine) {
    engine().startRoutine(*this, std::move(routine));
}

void Component::stopAllRoutines() {
    engine().stopRoutines(*this);
}

}  // namespace rt
