#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/field_codec.h"

namespace rt {

class Component;

// A field of a component or record type as the scene binder sees it.
struct FieldInfo {
    std::string name;
    // Reads the JSON value into the field of `instance`; errors go to the context.
    std::function<void(void* instance, const Json& value, BindContext& context)> bind;
};

// A public handler reachable by name from messages, buttons and delayed calls.
struct HandlerInfo {
    std::string name;
    bool takesInt = false;
    std::function<void(Component&)> call;          // set when it takes no argument
    std::function<void(Component&, int)> callInt;  // set when it takes an int
};

// A reference field its component cannot do without: it must lead to an object, and that
// object must carry `carries` when it is set (checked by the scene loader and scene_lint).
struct FieldNeed {
    std::string field;
    std::type_index carries = typeid(void);
    std::function<Ref<GameObject>(void* instance)> target;
};

// Everything the runtime knows of a registered component type.
struct TypeInfo {
    std::string name;
    std::type_index id = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    // The registered base class, if any: its fields and handlers are inherited.
    std::type_index baseId = typeid(void);
    // Components the object must also carry (checked by the scene loader).
    std::vector<std::type_index> required;
    // Reference fields that must be set, and what their objects must carry.
    std::vector<FieldNeed> needs;
    // The address of this registered class inside a component of it (or of a
    // subclass): what its fields' bind functions expect.
    void* (*instance)(Component&) = nullptr;

    const FieldInfo* findField(std::string_view field) const;
    // This type or the base that registers `field`, or null.
    const TypeInfo* fieldOwner(std::string_view field) const;
    const HandlerInfo* findHandler(std::string_view handler) const;
    const TypeInfo* base() const;
};

// The types of every component, filled at static initialisation by
// RT_REGISTER next to each class and read-only afterwards.
class TypeRegistry {
  public:
    static TypeRegistry& instance();

    void add(TypeInfo type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index id) const;
    template <class T>
    const TypeInfo* find() const {
        return find(std::type_index(typeid(T)));
    }
    // The most derived registered type of a component instance.
    const TypeInfo* typeOf(const Component& component) const;
    const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }

  private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& field(const char* name, M T::*member) {
        info_.fields.push_back(
            {name, [member](void* instance, const Json& value, BindContext& context) {
                 FieldCodec<M>::read(value, context, static_cast<T*>(instance)->*member);
             }});
        return *this;
    }
    TypeBuilder& handler(const char* name, void (T::*method)()) {
        HandlerInfo h{name, false, {}, {}};
        h.call = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        info_.handlers.push_back(std::move(h));
        return *this;
    }
    TypeBuilder& handler(const char* name, void (T::*method)(int)) {
        HandlerInfo h{name, true, {}, {}};
        h.callInt = [method](Component& c, int v) { (static_cast<T&>(c).*method)(v); };
        info_.handlers.push_back(std::move(h));
        return *this;
    }
    template <class Other>
    TypeBuilder& require() {
        info_.required.push_back(typeid(Other));
        return *this;
    }
    // The reference must be set; with Other, its object must also carry an Other.
    template <class Other = void>
    TypeBuilder& need(const char* name, Ref<GameObject> T::*member) {
        info_.needs.push_back({name, typeid(Other), [member](void* instance) {
                                   return static_cast<T*>(instance)->*member;
                               }});
        return *this;
    }
    template <class Base>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<Base, T>);
        info_.baseId = typeid(Base);
        return *this;
    }

  private:
    TypeInfo& info_;
};

template <class T>
struct ComponentRegistration {
    ComponentRegistration(const char* name, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo info;
        info.name = name;
        info.id = typeid(T);
        if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::make_unique<T>(); };
        info.instance = [](Component& c) -> void* { return static_cast<T*>(&c); };
        TypeBuilder<T> builder(info);
        describe(builder);
        TypeRegistry::instance().add(std::move(info));
    }
};

// Record (plain struct) fields, such as a list of named sounds.
template <class T>
struct RecordRegistration {
    RecordRegistration(const char* name, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo& info = RecordCodecTable<T>::info();
        info.name = name;
        info.id = typeid(T);
        TypeBuilder<T> builder(info);
        describe(builder);
    }
};

}  // namespace rt

#define RT_CONCAT_INNER(a, b) a##b
#define RT_CONCAT(a, b) RT_CONCAT_INNER(a, b)

// Registers a component type once, next to its class, with its fields and handlers:
//   RT_REGISTER(MixingManager, RT_FIELD(grid) RT_FIELD(eggs) RT_HANDLER(GridPressed));
// Write it in the class's namespace; the type's scene name is the identifier as written.
#define RT_REGISTER(Type, ...)                                                               \
    static const ::rt::ComponentRegistration<Type> RT_CONCAT(rtRegistration_, __COUNTER__) { \
#Type, [](::rt::TypeBuilder<Type>& b) {                                        \
            using Self = Type;                                                         \
            (void)sizeof(Self);                                                        \
            (void)(b __VA_ARGS__); \
        }             \
    }
// Registers a plain struct used as a field type (bound from a JSON object).
#define RT_RECORD(Type, ...)                                                        \
    static const ::rt::RecordRegistration<Type> RT_CONCAT(rtRecord_, __COUNTER__) { \
#Type, [](::rt::TypeBuilder<Type>& b) {                                        \
            using Self = Type;                                                         \
            (void)sizeof(Self);                                                        \
            (void)(b __VA_ARGS__); \
        }    \
    }
#define RT_FIELD(member) .field(#member, &Self::member)
#define RT_HANDLER(method) .handler(#method, &Self::method)
#define RT_BASE(Base) .template base<Base>()
#define RT_REQUIRE(Other) .template require<Other>()
// A reference field that must lead to an object (RT_NEED), one that carries Other (RT_NEED_ON).
#define RT_NEED(member) .need(#member, &Self::member)
#define RT_NEED_ON(member, Other) .template need<Other>(#member, &Self::member)
