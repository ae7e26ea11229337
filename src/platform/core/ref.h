#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/object.h"
#include "platform/core/object_table.h"

namespace rt {

// Dereferencing a Ref whose target is gone.
class MissingObject : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::string describeMissing(const std::type_info& type, const ObjectTable* table, Handle handle);
const ObjectTable* tableOf(const Object& object);

// A generational handle to an object or component that may be destroyed
// while something still refers to it. Null once the target has been freed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) *this = Ref(*target);
    }
    Ref(T& target) : table_(tableOf(target)), handle_(target.handle()) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other)
        : table_(other.table_), handle_(other.handle_) {}

    T* get() const {
        if (!table_) return nullptr;
        return static_cast<T*>(table_->get(handle_));
    }
    explicit operator bool() const { return get() != nullptr; }
    T& operator*() const { return deref(); }
    T* operator->() const { return &deref(); }
    Handle handle() const { return handle_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

  private:
    template <class U>
    friend class Ref;

    T& deref() const {
        if (T* target = get()) return *target;
        throw MissingObject(describeMissing(typeid(T), table_, handle_));
    }

    const ObjectTable* table_ = nullptr;
    Handle handle_;
};

}  // namespace rt
