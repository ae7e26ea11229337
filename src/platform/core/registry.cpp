/*
 * Keeps one record per registered component type and answers lookups by name, by C++ type id or
 * from a live instance. Adding a type links its tag to its base's, and the field, handler and
 * component searches climb those links from derived to base. Plain struct records are stored apart
 * from the component types, and their JSON objects are bound key by key through the same field
 * search.
 */
#include "platform/core/registry.h"

#include <stdexcept>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_name.h"

namespace rt {

TypeRegistry& TypeRegistry::instance() {
    // Built on the first call, so registrations running during static initialisation in other
    // files can use it in whatever order they come.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::add(TypeInfo type) {
    if (byName_.contains(type.name) || byId_.contains(type.id))
        throw std::logic_error("component type " + type.name + " is registered twice");
    // Held by pointer because both maps and the tags keep the address of each TypeInfo, which must
    // not move when the vector grows.
    types_.push_back(std::make_unique<TypeInfo>(std::move(type)));
    // Bases and subclasses register in any order: link the new type both ways.
    TypeInfo& added = *types_.back();
    byId_.emplace(added.id, &added);
    byName_.emplace(added.name, &added);
    added.tag = {nullptr, &added, added.updates, static_cast<int>(types_.size()) - 1};
    for (const auto& t : types_) {
        if (t->id == added.baseId) added.tag.base = &t->tag;
        // If a subclass came first, its base lookup found nothing and its tag's base stayed null;
        // adding the base fills it in here.
        if (t->baseId == added.id) t->tag.base = &added.tag;
    }
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it != byName_.end() ? it->second : nullptr;
}

const TypeInfo* TypeRegistry::find(std::type_index id) const {
    const auto it = byId_.find(id);
    return it != byId_.end() ? it->second : nullptr;
}

// Looks up the exact dynamic class, so an instance of an unregistered subclass gives null, even if
// its base is registered.
const TypeInfo* TypeRegistry::typeOf(const Component& component) const {
    return find(std::type_index(typeid(component)));
}

const TypeInfo* TypeInfo::base() const {
    return tag.base ? tag.base->info : nullptr;
}

namespace detail {
const TypeTag* registeredTag(const std::type_info& type) {
    const TypeInfo* info = TypeRegistry::instance().find(std::type_index(type));
    return info ? &info->tag : nullptr;
}
}  // namespace detail

// The nearest type wins: a subclass's field hides a base's field of the same name.
const FieldInfo* TypeInfo::findField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

// A field's bind casts its instance pointer to the class that registered it, so the address must
// come from this owner's instance().
const TypeInfo* TypeInfo::fieldOwner(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& f : t->fields)
            if (f.name == field) return t;
    return nullptr;
}

const HandlerInfo* TypeInfo::findHandler(std::string_view handler) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& h : t->handlers)
            if (h.name == handler) return &h;
    return nullptr;
}

Component* findComponentOfType(GameObject& object, std::type_index type) {
    const TypeInfo* wanted = TypeRegistry::instance().find(type);
    for (const auto& c : object.components()) {
        if (c->isDestroyed()) continue;
        const Component& component = *c;
        // An exact match needs no registration; only the climb below depends on it.
        if (std::type_index(typeid(component)) == type) return c.get();
        // A registered subclass counts as the base it derives from.
        for (const TypeInfo* t = c->type(); t && wanted; t = t->base())
            if (t == wanted) return c.get();
    }
    return nullptr;
}

std::string registeredName(std::type_index type, const std::type_info& fallback) {
    if (const TypeInfo* t = TypeRegistry::instance().find(type)) return t->name;
    return demangle(fallback);
}

TypeInfo& newRecordInfo() {
    // Records live for the whole run, like component types.
    static std::vector<std::unique_ptr<TypeInfo>> records;
    // Each record has its own allocation, so references handed out earlier survive later
    // additions.
    records.push_back(std::make_unique<TypeInfo>());
    return *records.back();
}

void readRecord(const TypeInfo& info, void* instance, const Json& v, BindContext& c) {
    // The name stays empty until a RecordRegistration fills the info in.
    if (info.name.empty()) {
        c.error("this field's type is not registered for scene data");
        return;
    }
    if (!v.is_object()) {
        c.error("expected an object (" + info.name + "), got " + jsonKind(v));
        return;
    }
    // Walks the keys present in the JSON, so a field left out keeps the value it already had.
    for (const auto& [key, value] : v.items()) {
        const FieldInfo* field = info.findField(key);
        NestedBindContext nested(c, "." + key);
        if (!field) {
            nested.error("unknown field of " + info.name);
            continue;
        }
        field->bind(instance, value, nested);
    }
}

}  // namespace rt
