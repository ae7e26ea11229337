#include "platform/core/object_table.h"

#include "platform/core/object.h"

namespace rt {

Handle ObjectTable::add(Object& object) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        // Every slot can come back free at once; room for that is made now, while objects
        // are being made, not when they are destroyed during play.
        if (free_.capacity() < slots_.size()) free_.reserve(slots_.capacity());
    }
    Slot& slot = slots_[index];
    slot.object = &object;
    slot.lastName.clear();
    slot.lastName.reserve(object.name().size());  // kept when it is destroyed
    return {index, slot.generation};
}

void ObjectTable::remove(Handle handle) {
    if (!get(handle)) return;
    Slot& slot = slots_[handle.index];
    slot.lastName = slot.object->name();
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    free_.push_back(handle.index);
    ++changes_;
}

std::string_view ObjectTable::lastName(Handle handle) const {
    if (handle.index >= slots_.size()) return {};
    const Slot& slot = slots_[handle.index];
    if (slot.object && slot.generation == handle.generation) return slot.object->name();
    return slot.lastName;
}

}  // namespace rt
