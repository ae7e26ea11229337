#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Object;

// A generational handle into the object table. Generation 0 is never used,
// so a default handle is null.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(Handle, Handle) = default;
};

// Slots of every live object and component. A freed slot bumps its
// generation, so a stale handle resolves to nothing instead of to whatever
// reuses the slot. The last name of a freed object stays for error messages.
class ObjectTable {
  public:
    Handle add(Object& object);
    void remove(Handle handle);
    Object* get(Handle handle) const {
        if (handle.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }
    std::string_view lastName(Handle handle) const;
    size_t liveCount() const { return slots_.size() - free_.size(); }
    // Counts every object marked destroyed or freed: a pointer found through a handle to
    // an object not destroyed stays good, and the object alive, while this has not changed
    // (the tweens keep their targets so, without a lookup per step).
    std::uint64_t changes() const { return changes_; }
    void noteDestroyed() { ++changes_; }

  private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
        std::string lastName;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::uint64_t changes_ = 0;
};

}  // namespace rt
