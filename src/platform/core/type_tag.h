#pragma once

// Finding a component by type without dynamic_cast: every registered type carries a tag
// that points at its registered base's tag, and a component keeps its own type's tag. "Is
// this component a T?" is then a walk of one or two pointers. Types the registry does not
// know (a test's helper class, an interface such as DrawContributor) still go through
// dynamic_cast, so the answer is the same for every type.

#include <type_traits>
#include <typeinfo>

namespace rt {

class Component;
struct TypeInfo;

struct TypeTag {
    const TypeTag* base = nullptr;  // the registered base class's tag
    const TypeInfo* info = nullptr;
    bool updates = true;  // the type has an update() of its own (TypeInfo::updates)
    int index = -1;       // in registration order, for tables kept per type
};

namespace detail {
// The tag of a registered type, or null.
const TypeTag* registeredTag(const std::type_info& type);

// `c` as a T, or null. C is Component (a template only so that it need not be complete
// where this is included).
template <class T, class C>
T* componentAs(C& c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        // Looked up once per type; the registry is complete before any scene exists.
        static const TypeTag* const wanted = registeredTag(typeid(T));
        if (wanted)
            if (const TypeTag* tag = c.typeTag()) {
                for (; tag; tag = tag->base)
                    if (tag == wanted) return static_cast<T*>(&c);
                return nullptr;
            }
    }
    return dynamic_cast<T*>(&c);
}
}  // namespace detail

}  // namespace rt
