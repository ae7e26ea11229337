/*
 * Turns JSON scene values into typed fields and words the errors for values that do not fit. Each
 * reader here checks the shape of the JSON first and assigns the field only once the whole value
 * has been read, so a rejected value is reported through the BindContext and the field keeps what
 * it held before.
 */
#include "platform/core/field_codec.h"

#include <cstdio>

#include "platform/core/game_object.h"

namespace rt {

// Each nesting level puts its prefix in front and passes the text outward. The colon goes in only
// before the innermost message: "expected a number" under "[2]" inside "[0]" arrives as "[0][2]:
// expected a number".
void NestedBindContext::error(std::string_view message) {
    outer_.error(prefix_ + (message.starts_with("[") || message.starts_with(".") ? "" : ": ") +
                 std::string(message));
}

// The phrases carry their own article because callers append them directly after "got " or "is ".
std::string jsonKind(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "a whole number";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// A name's position becomes its value, so "A, B" gives A = 0 and B = 1. Whitespace is dropped, but
// an initialiser such as "= 5" would stay in the name.
EnumNames::EnumNames(const char* commaSeparated) {
    std::string current;
    for (const char* p = commaSeparated;; ++p) {
        if (*p == ',' || *p == '\0') {
            names.push_back(current);
            current.clear();
            if (*p == '\0') break;
        } else if (*p != ' ' && *p != '\n' && *p != '\t') {
            current += *p;
        }
    }
}

// The pointer belongs to this object's names and is valid only while they are unchanged.
const char* EnumNames::nameOf(int value) const {
    if (value < 0 || static_cast<size_t>(value) >= names.size()) return "?";
    return names[static_cast<size_t>(value)].c_str();
}

std::string EnumNames::list() const {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

namespace {
// `out` needs room for maxCount floats. Elements the list omits keep the caller's defaults, and a
// failure midway leaves earlier ones overwritten, so callers pass a local buffer.
bool readFloats(const Json& v, BindContext& c, float* out, size_t minCount, size_t maxCount,
                const char* what) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        c.error(std::string("expected ") + what + ", got " + jsonKind(v));
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
            c.error(std::string("expected ") + what + ", element " + std::to_string(i) + " is " +
                    jsonKind(v[i]));
            return false;
        }
        out[i] = v[i].get<float>();
    }
    return true;
}
}  // namespace

void FieldCodec<Vec2>::read(const Json& v, BindContext& c, Vec2& out) {
    float f[2] = {0, 0};
    if (readFloats(v, c, f, 2, 2, "[x, y]")) out = {f[0], f[1]};
}

void FieldCodec<Vec3>::read(const Json& v, BindContext& c, Vec3& out) {
    float f[3] = {0, 0, 0};
    if (readFloats(v, c, f, 2, 3, "[x, y] or [x, y, z]")) out = {f[0], f[1], f[2]};
}

void FieldCodec<Color>::read(const Json& v, BindContext& c, Color& out) {
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // Length is tested first, so offset 7 is read only when alpha digits exist. "#ff8000"
        // gives 255, 128, 0 and keeps alpha at 255.
        const bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                        std::sscanf(text.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3 &&
                        (text.size() == 7 || std::sscanf(text.c_str() + 7, "%2x", &a) == 1);
        if (!ok) {
            c.error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + text + "\"");
            return;
        }
        out = {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
               static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
        return;
    }
    float f[4] = {1, 1, 1, 1};
    if (readFloats(v, c, f, 3, 4, "a colour [r, g, b] or [r, g, b, a]")) {
        out = {f[0], f[1], f[2], f[3]};
    }
}

void FieldCodec<Ref<GameObject>>::read(const Json& v, BindContext& c, Ref<GameObject>& out) {
    // Null or an empty string clears the reference without an error.
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
        out = nullptr;
        return;
    }
    if (!v.is_string()) {
        c.error("expected an object path, got " + jsonKind(v));
        return;
    }
    const auto path = v.get<std::string>();
    GameObject* target = c.resolve(path);
    if (!target) {
        c.error(c.unresolved(path));
        return;
    }
    out = Ref<GameObject>(*target);
}

}  // namespace rt
