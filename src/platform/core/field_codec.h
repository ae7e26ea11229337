#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace rt {

class Component;
class GameObject;
struct TypeInfo;
TypeInfo& newRecordInfo();

// What the binder needs from whoever loads the scene: path resolution and a
// place for errors. The loader's context prefixes each error with the file,
// the object path and the field.
class BindContext {
  public:
    virtual ~BindContext() = default;
    // The object at a path from the scene root, or null.
    virtual GameObject* resolve(std::string_view path) = 0;
    virtual void error(std::string_view message) = 0;
    // Why `path` resolved to nothing (a missing object, an ambiguous name, ...).
    virtual std::string unresolved(std::string_view path) {
        return "path \"" + std::string(path) + "\" leads to no object";
    }
};

// Adds "[i]" or ".name" in front of every error of a nested value.
class NestedBindContext final : public BindContext {
  public:
    NestedBindContext(BindContext& outer, std::string prefix)
        : outer_(outer), prefix_(std::move(prefix)) {}
    GameObject* resolve(std::string_view path) override { return outer_.resolve(path); }
    void error(std::string_view message) override;
    std::string unresolved(std::string_view path) override { return outer_.unresolved(path); }

  private:
    BindContext& outer_;
    std::string prefix_;
};

std::string jsonKind(const Json& value);
// The component of `type` on `object` (first one), or null. Defined with the registry.
Component* findComponentOfType(GameObject& object, std::type_index type);
std::string registeredName(std::type_index type, const std::type_info& fallback);

// Enumerations bound by name or by value: declared with RT_ENUM.
struct EnumNames {
    explicit EnumNames(const char* commaSeparated);
    std::vector<std::string> names;  // index = value
    const char* nameOf(int value) const;
    // "A, B, C" for messages.
    std::string list() const;
};

// Plain structs registered with RT_RECORD, bound from a JSON object.
template <class T>
struct RecordCodecTable {
    static TypeInfo& info() {
        static TypeInfo& table = newRecordInfo();
        return table;
    }
};
void readRecord(const TypeInfo& info, void* instance, const Json& v, BindContext& c);

// How a field type is read from scene data. Anything not specialised below is
// a record (RT_RECORD).
template <class T, class Enable = void>
struct FieldCodec {
    static_assert(std::is_class_v<T>, "this field type cannot be bound from scene data");
    static void read(const Json& v, BindContext& c, T& out) {
        readRecord(RecordCodecTable<T>::info(), &out, v, c);
    }
};

template <>
struct FieldCodec<bool> {
    static void read(const Json& v, BindContext& c, bool& out) {
        if (v.is_boolean())
            out = v.get<bool>();
        else
            c.error("expected true or false, got " + jsonKind(v));
    }
};

template <>
struct FieldCodec<int> {
    static void read(const Json& v, BindContext& c, int& out) {
        // Doubles hold every int exactly, so one range test covers both spellings.
        const bool whole = v.is_number_integer() ||
                           (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>());
        if (!whole) {
            c.error("expected a whole number, got " + jsonKind(v));
            return;
        }
        const double value =
            v.is_number_unsigned() ? static_cast<double>(v.get<std::uint64_t>()) : v.get<double>();
        if (value < static_cast<double>(std::numeric_limits<int>::min()) ||
            value > static_cast<double>(std::numeric_limits<int>::max())) {
            c.error("the whole number " + v.dump() + " is out of range");
            return;
        }
        out = static_cast<int>(value);
    }
};

template <>
struct FieldCodec<float> {
    static void read(const Json& v, BindContext& c, float& out) {
        if (v.is_number())
            out = v.get<float>();
        else
            c.error("expected a number, got " + jsonKind(v));
    }
};

template <>
struct FieldCodec<std::string> {
    static void read(const Json& v, BindContext& c, std::string& out) {
        if (v.is_string())
            out = v.get<std::string>();
        else
            c.error("expected a string, got " + jsonKind(v));
    }
};

template <>
struct FieldCodec<Vec2> {
    static void read(const Json& v, BindContext& c, Vec2& out);
};

template <>
struct FieldCodec<Vec3> {
    static void read(const Json& v, BindContext& c, Vec3& out);
};

template <>
struct FieldCodec<Color> {
    static void read(const Json& v, BindContext& c, Color& out);
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { rtEnumNames(e) } -> std::same_as<const EnumNames&>;
};

template <NamedEnum E>
struct FieldCodec<E> {
    static void read(const Json& v, BindContext& c, E& out) {
        const EnumNames& names = rtEnumNames(E{});
        if (v.is_string()) {
            const auto name = v.get<std::string>();
            for (size_t i = 0; i < names.names.size(); ++i)
                if (names.names[i] == name) {
                    out = static_cast<E>(i);
                    return;
                }
            c.error("unknown value \"" + name + "\" (one of " + names.list() + ")");
        } else if (v.is_number_integer()) {
            const int value = v.get<int>();
            if (value >= 0 && static_cast<size_t>(value) < names.names.size())
                out = static_cast<E>(value);
            else
                c.error("value " + std::to_string(value) + " is out of range");
        } else {
            c.error("expected a name or a number, got " + jsonKind(v));
        }
    }
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static void read(const Json& v, BindContext& c, Ref<GameObject>& out);
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<!std::is_same_v<T, GameObject>>> {
    static void read(const Json& v, BindContext& c, Ref<T>& out) {
        Ref<GameObject> object;
        FieldCodec<Ref<GameObject>>::read(v, c, object);
        if (!object) {
            out = nullptr;
            return;
        }
        Component* found = findComponentOfType(*object, typeid(T));
        if (!found) {
            c.error("object \"" + v.get<std::string>() + "\" has no " +
                    registeredName(typeid(T), typeid(T)));
            return;
        }
        out = Ref<T>(static_cast<T*>(found));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const Json& v, BindContext& c, std::vector<T>& out) {
        if (!v.is_array()) {
            c.error("expected a list, got " + jsonKind(v));
            return;
        }
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            NestedBindContext element(c, "[" + std::to_string(i) + "]");
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                FieldCodec<bool>::read(v[i], element, b);
                out[i] = b;
            } else {
                FieldCodec<T>::read(v[i], element, out[i]);
            }
        }
    }
};

}  // namespace rt

// Declares an int enumeration whose values are 0, 1, 2, ... in the order
// written, with names the scene binder accepts.
#define RT_ENUM(Name, ...)                                \
    enum class Name : int { __VA_ARGS__ };                \
    inline const ::rt::EnumNames& rtEnumNames(Name) {     \
        static const ::rt::EnumNames names(#__VA_ARGS__); \
        return names;                                     \
    }
