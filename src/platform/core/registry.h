#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/core/type_tag.h"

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

// A field its component cannot do without (checked by the scene loader and scene_lint): a
// reference that must lead to an object, or a list whose entries must; with `carries`, each
// such object must carry that component; with `minLength`, a list read by fixed positions
// must have at least that many entries; with `minChildren`, each object must have that many
// children; a text (a handler's name) must not be empty; an enumeration must not keep its
// first value (an item's kind left "notDefine").
struct FieldNeed {
    std::string field;
    std::type_index carries = typeid(void);
    size_t minLength = 0;
    int minChildren = 0;      // each object led to must have that many children (read by index)
    bool list = false;        // a std::vector field: entries are named "field[i]"
    bool references = false;  // its value (or each entry) is a reference that must be set
    // How many values the field holds (1 for a single reference), and the object value i
    // leads to (null when unset; unused unless `references`).
    std::function<size_t(void* instance)> count;
    std::function<GameObject*(void* instance, size_t i)> target;
    // Set for a text field (a handler's name, say), which must not be empty, and for an
    // enumeration, which must not keep its first value (a kind left "notDefine").
    std::function<bool(void* instance)> isEmpty;
    std::string unsetText = "must be set";
};

namespace detail {
template <class M>
struct IsList : std::false_type {};
template <class E, class A>
struct IsList<std::vector<E, A>> : std::true_type {};
template <class M>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// The object a reference field leads to, or null. A template, so that only the files that
// declare needs (and know the object types) instantiate it.
template <class T>
GameObject* objectOf(const Ref<T>& ref) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return ref.get();
    } else {
        T* component = ref.get();
        return component ? &component->gameObject() : nullptr;
    }
}
}  // namespace detail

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
    // Components found by type at run time: the scene must hold one of each group, on an
    // active object.
    std::vector<std::vector<std::type_index>> inScene;
    // The address of this registered class inside a component of it (or of a
    // subclass): what its fields' bind functions expect.
    void* (*instance)(Component&) = nullptr;
    // Whether a component is of this type or derives from it, asked of C++ itself: what
    // the tags' chain must agree with.
    bool (*isInstance)(const Component&) = nullptr;
    // Points at the registered base's tag once both are registered.
    TypeTag tag;
    // Whether the class (or a registered or unregistered base between it and Component)
    // has an update() of its own: the engine's update pass skips those that keep
    // Component's empty one.
    bool updates = true;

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
    // Every component's type is looked up as it is made: by id, not a walk of the list
    // comparing each type's name.
    std::unordered_map<std::type_index, const TypeInfo*> byId_;
    std::map<std::string, const TypeInfo*, std::less<>> byName_;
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
    // The reference (or every entry of a list of references) must be set; with Other, its
    // object must also carry an Other, and have `minChildren` children. A list must also
    // hold `minLength` entries at least; a text must not be empty, an enumeration must not
    // keep its first value.
    template <class Other = void, class M>
    TypeBuilder& need(const char* name, M T::*member, size_t minLength = 0, int minChildren = 0) {
        FieldNeed need{name, typeid(Other), minLength, minChildren, false, false, {}, {}, {}};
        if constexpr (std::is_same_v<M, std::string>) {
            need.count = [](void*) { return size_t{0}; };
            need.isEmpty = [member](void* instance) {
                return (static_cast<T*>(instance)->*member).empty();
            };
        } else if constexpr (NamedEnum<M>) {
            need.count = [](void*) { return size_t{0}; };
            need.isEmpty = [member](void* instance) {
                return static_cast<T*>(instance)->*member == M{};
            };
            need.unsetText = std::string("must not be ") + rtEnumNames(M{}).nameOf(0);
        } else if constexpr (detail::IsList<M>::value) {
            using Entry = typename M::value_type;
            need.list = true;
            need.references = detail::IsRef<Entry>::value;
            need.count = [member](void* instance) {
                return (static_cast<T*>(instance)->*member).size();
            };
            if constexpr (detail::IsRef<Entry>::value)
                need.target = [member](void* instance, size_t i) {
                    return detail::objectOf((static_cast<T*>(instance)->*member)[i]);
                };
        } else {
            static_assert(detail::IsRef<M>::value,
                          "only references, lists, texts and enumerations can be needed");
            need.references = true;
            need.count = [](void*) { return size_t{1}; };
            need.target = [member](void* instance, size_t) {
                return detail::objectOf(static_cast<T*>(instance)->*member);
            };
        }
        info_.needs.push_back(std::move(need));
        return *this;
    }
    // The scene must also hold one of Others, on an active object (a controller the
    // component finds by type, say).
    template <class... Others>
    TypeBuilder& inScene() {
        info_.inScene.push_back({std::type_index(typeid(Others))...});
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
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        // &T::update names the class that declares the update T runs.
        info.updates = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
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
// A reference field (or list of them) that must lead to an object, a text that must not be
// empty, an enumeration that must not keep its first value (RT_NEED); a reference whose
// object carries Other (RT_NEED_ON); a list read by fixed positions that needs n entries
// (RT_NEED_LEN; entries that are references must be set too).
#define RT_NEED(member) .need(#member, &Self::member)
#define RT_NEED_ON(member, Other) .template need<Other>(#member, &Self::member)
#define RT_NEED_LEN(member, n) .need(#member, &Self::member, n)
// A reference (or list of them) whose object the code reads n children of, by index.
#define RT_NEED_CHILDREN(member, n) .need(#member, &Self::member, 0, n)
// A component found by type at run time that the scene must hold (one of several, when given).
#define RT_NEED_IN_SCENE(...) .template inScene<__VA_ARGS__>()
