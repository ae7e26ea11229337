/*
 * Gives an object its slot in the engine's table, hands the slot back, and words the message for a
 * reference that leads nowhere.
 */
#include "platform/core/object.h"

#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/core/type_name.h"

namespace rt {

Object::~Object() = default;

void Object::leaveTable() {
    if (engine_) engine_->objects().remove(handle_);
    // Makes a second call do nothing; engine() must not be used from here on.
    engine_ = nullptr;
}

void Object::enterTable(Engine& engine) {
    engine_ = &engine;
    // add() calls name(), so the derived class must have its name ready.
    handle_ = engine.objects().add(*this);
}

const ObjectTable* tableOf(const Object& object) {
    return object.engine_ ? &object.engine_->objects() : nullptr;
}

std::string describeMissing(const std::type_info& type, const ObjectTable* table, Handle handle) {
    std::string text = "Ref<" + demangle(type) + ">: ";
    const auto name = table && handle ? table->lastName(handle) : std::string_view{};
    if (!handle)
        text += "never set";
    else if (name.empty())
        text += "its target was destroyed";
    else
        text += "\"" + std::string(name) + "\" was destroyed";
    return text;
}

}  // namespace rt
