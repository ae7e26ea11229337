/*
 * Turns scene and prefab JSON into live objects in two stages. First fill expands the file into a
 * tree of Nodes, loading prefabs in place and merging overrides, while each ComponentPlan gathers
 * pointers to its JSON values and to the Origin that wrote them. Then finish creates the objects
 * and components, binds the values and checks the result, in passes over the whole tree, since a
 * path may lead to any object. Problems collect in one list, which finish throws as a SceneError
 * in place of returning the scene. Parsed JSON and origins must outlive the last pass.
 */
#include "platform/scene/scene_builder.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_set>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_loader.h"

namespace rt {

namespace {

// Short keys for the runtime's built-in components; any registered type can
// also be written by its own name.
constexpr std::pair<std::string_view, std::string_view> kComponentAliases[] = {
    {"sprite", "Sprite"},     {"mask", "SpriteMask"},
    {"box", "BoxCollider2D"}, {"circle", "CircleCollider2D"},
    {"camera", "Camera"},     {"canvas", "Canvas"},
    {"image", "UIImage"},     {"button", "UIButton"},
    {"audio", "AudioPlayer"}, {"particles", "ParticleEffect"},
    {"animator", "Animator"}, {"clip", "ClipAnimation"},
};

// A key that is no alias comes back unchanged, so "sprite" and "Sprite" both give "Sprite". The
// result may be a view of the key itself, whose text must then outlive it.
std::string_view componentTypeName(std::string_view key) {
    for (const auto& [alias, type] : kComponentAliases)
        if (alias == key) return type;
    return key;
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Gives the scene's name: "scenes/Kitchen.jsonc" loses its folder, then the 6 characters of
// ".jsonc", and leaves "Kitchen". Another ending would stay.
std::string stem(const std::string& file) {
    const size_t slash = file.rfind('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (name.ends_with(".jsonc")) name.resize(name.size() - 6);
    return name;
}

// Gives at least one part and keeps empty ones: "Table//Cup" gives "Table", "" and "Cup", so a
// stray slash can be reported. The parts are views into `path`, whose text must outlive them.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (true) {
        const size_t slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

struct Node;

// Where a value was written. Paths written in a prefab file start at the
// prefab's root (by the name its file gives it); `base` is the instance that
// stands for that root, so every instance's paths lead into itself.
struct Origin {
    std::string file;
    Node* base = nullptr;  // null: paths start at the scene's roots
    // The name that paths in the file begin with, whatever the instance is called where it is
    // placed.
    std::string baseName;
};

// One value still to be bound. It points into the parsed JSON and into origins_, so neither may go
// or move before bind has run.
struct FieldValue {
    std::string name;
    const TypeInfo* owner;  // the type that registers the field; null for "enabled"
    const Json* value;
    // Belongs to the value, not to the component: an override's value brings the overriding file,
    // from which its paths resolve and in which its errors are reported.
    const Origin* origin;
};

// A component still to be created, with at most one value for each field name. Its origin is the
// file that added it, which may differ from the origins of its fields.
struct ComponentPlan {
    const TypeInfo* type;
    const Origin* origin;
    std::vector<FieldValue> fields;
    // Null until instantiate, and still null afterwards if creating it threw; the later passes
    // skip such a plan.
    Component* instance = nullptr;
};

// One object of the expanded tree: prefabs instantiated, overrides applied.
struct Node {
    std::string name;
    Node* parent = nullptr;
    Vec3 position{};
    Vec3 rotation{};
    Vec3 scale{1, 1, 1};
    bool active = true;
    std::vector<ComponentPlan> components;
    // Held by pointer, so a Node keeps its address while siblings are added. Origin::base,
    // `parent` and the references in use during fill rely on that.
    std::vector<std::unique_ptr<Node>> children;
    // Set by instantiate; before that a path can find its node but no object.
    GameObject* object = nullptr;

    std::string path() const { return parent ? parent->path() + "/" + name : name; }
    // The provisional name, such as "children[0]", stands in error texts until the entry's own
    // name is read, and stays if that name is refused.
    Node& addChild(std::string provisionalName) {
        children.push_back(std::make_unique<Node>());
        Node& child = *children.back();
        child.parent = this;
        child.name = std::move(provisionalName);
        return child;
    }
};

std::string localPath(const Origin& where, const Node* node);

struct Resolved {
    Node* node = nullptr;
    std::string why;  // when node is null
};

// Good for one build: roots, origins and problems pile up in the members and are not reset. The
// engine and the reader are held by reference and must outlive it.
class Builder {
  public:
    Builder(Engine& engine, const ContentReader& files, std::string sceneFile,
            ParsedSceneFiles* kept)
        : engine_(engine), files_(files), sceneFile_(std::move(sceneFile)), kept_(kept) {}

    std::unique_ptr<Scene> buildScene(int buildIndex);
    std::unique_ptr<Scene> buildPrefab(const std::string& prefab, int buildIndex);

    void error(const Origin& where, const Node* node, const std::string& field,
               std::string_view message);
    Resolved resolve(std::string_view path, const Origin& origin) const;

  private:
    // Parsed once per build; null when missing or malformed (malformed is reported).
    const Json* load(const std::string& file, bool* missing = nullptr);
    std::string rootNameOf(const Json& entry, int depth);

    void fill(const Json& entry, Node& node, const Origin& origin, bool named);
    void fillInstance(const Json& entry, Node& node, const Origin& origin, bool named);
    void readName(const Json& value, Node& node, const Origin& origin);
    bool readProperty(Node& node, const std::string& key, const Json& value, const Origin& origin);
    void readChildren(Node& node, const Json& value, const Origin& origin);
    const TypeInfo* componentType(Node& node, const std::string& key, const Origin& origin);
    void readComponents(Node& node, const std::string& key, const Json& value,
                        const Origin& origin);
    void mergeFields(Node& node, ComponentPlan& plan, const std::string& label, const Json& fields,
                     const Origin& origin);
    void applyOverrides(Node& root, const Json& overrides, const Origin& origin);
    void overrideComponents(Node& node, const std::string& key, const Json& value,
                            const Origin& origin);
    Resolved walk(Node& from, const std::vector<std::string_view>& parts, size_t first,
                  std::string_view path) const;

    std::unique_ptr<Scene> finish(int buildIndex, const std::string& name);
    void instantiate(Node& node, Scene& scene, GameObject* parent);
    void checkRequired(Node& node);
    void checkNeeds(Node& node);
    void checkInScene(Node& node);
    bool sceneHolds(std::type_index type) const;
    void bind(Node& node);
    std::string componentLabel(const Node& node, const ComponentPlan& plan) const;

    Engine& engine_;
    const ContentReader& files_;
    std::string sceneFile_;
    struct Loaded {
        bool exists = false;
        const Json* json = nullptr;  // null when missing or malformed
    };
    // By file name, with missing and malformed files kept too, so each file is settled once
    // however many instances ask for it.
    std::map<std::string, Loaded> cache_;
    // Where parsed files live: the caller's, kept between builds, or this build's own.
    ParsedSceneFiles* kept_;
    ParsedSceneFiles own_;
    // A deque, since adding at its end leaves the elements where they are, and field values,
    // component plans and running fill calls hold pointers or references to them. The first
    // element is the file being built.
    std::deque<Origin> origins_;
    std::vector<std::unique_ptr<Node>> roots_;
    // The prefab files being expanded, outermost first. Meeting one of them again further in means
    // a cycle.
    std::vector<std::string> prefabStack_;
    std::vector<std::string> problems_;
    // The text of each problem in problems_, so that none is listed twice.
    std::unordered_set<std::string> seen_;
    Json synthetic_;
    bool prefabAlone_ = false;  // a prefab checked on its own, not placed by a scene
};

// Reports errors of plain values (transforms, flags) read while expanding.
class ValueContext final : public BindContext {
  public:
    ValueContext(Builder& builder, const Origin& origin, const Node& node, std::string field)
        : builder_(builder), origin_(origin), node_(node), field_(std::move(field)) {}
    // Called for plain numbers and flags, which hold no paths, and at a time when no object exists
    // yet.
    GameObject* resolve(std::string_view) override { return nullptr; }
    void error(std::string_view message) override {
        builder_.error(origin_, &node_, field_, message);
    }

  private:
    Builder& builder_;
    const Origin& origin_;
    const Node& node_;
    std::string field_;
};

// Binds one field of one component: paths resolve from where the value was written.
class FieldContext final : public BindContext {
  public:
    FieldContext(Builder& builder, const Origin& origin, const Node& node, std::string field)
        : builder_(builder), origin_(origin), node_(node), field_(std::move(field)) {}
    GameObject* resolve(std::string_view path) override {
        // Binding starts when all objects exist, so a path may lead to one written later in the
        // file. The whole result is kept because unresolved() takes its message from it.
        last_ = builder_.resolve(path, origin_);
        return last_.node ? last_.node->object : nullptr;
    }
    std::string unresolved(std::string_view path) override {
        // Speaks of the latest resolve() call, so it has to be asked before another path is tried.
        return last_.why.empty() ? BindContext::unresolved(path) : last_.why;
    }
    void error(std::string_view message) override {
        // Nested values come as "[1].count: ...": the field reads "Type.list[1].count".
        if (message.starts_with('[') || message.starts_with('.'))
            builder_.error(origin_, &node_, "", field_ + std::string(message));
        else
            builder_.error(origin_, &node_, field_, message);
    }

  private:
    Builder& builder_;
    const Origin& origin_;
    const Node& node_;
    std::string field_;
    Resolved last_;
};

// A problem in a value written in a prefab names the object by its path in the
// prefab, so it reads as the prefab file does and is reported once, however
// many instances there are.
std::string localPath(const Origin& where, const Node* node) {
    if (!node) return {};
    if (!where.base) return node->path();
    std::string path;
    const Node* n = node;
    // Climbs to the instance's root, then puts the file's own root name in front. With the root
    // "Bowl" placed as "Table/Bowl2", the object "Table/Bowl2/Spoon" gives "/Spoon" and then
    // "Bowl/Spoon".
    for (; n && n != where.base; n = n->parent) path = "/" + n->name + path;
    // The climb ran past the scene's root without meeting the base, so the node lies outside this
    // instance and gets its full path.
    if (!n) return node->path();
    return where.baseName + path;
}

// The text reads "file: object path: field: message", with the path and the field left out when
// they are empty.
void Builder::error(const Origin& where, const Node* node, const std::string& field,
                    std::string_view message) {
    std::string text = where.file + ": ";
    const std::string path = localPath(where, node);
    if (!path.empty()) text += path + ": ";
    if (!field.empty()) text += field + ": ";
    text += message;
    // insert copies the text into the set, so it can still be moved into the list afterwards.
    if (seen_.insert(text).second) problems_.push_back(std::move(text));
}

const Json* Builder::load(const std::string& file, bool* missing) {
    auto it = cache_.find(file);
    if (it == cache_.end()) {
        Loaded loaded;
        ContentError why;
        // A file that reads but does not parse counts as existing, with a null json. Its problems
        // are copied into this build's list even when the parse comes from the caller's kept
        // files, so each build that uses the file reports them.
        if (const auto* parsed = (kept_ ? *kept_ : own_).get(files_, file, why)) {
            loaded.exists = true;
            loaded.json = parsed->json ? &*parsed->json : nullptr;
            for (const auto& p : parsed->problems)
                if (seen_.insert(p).second) problems_.push_back(p);
        } else if (why.kind != ContentError::Kind::Missing) {
            // There, or named so that it may not be read: say why rather than "missing".
            loaded.exists = true;
            if (seen_.insert(why.message).second) problems_.push_back(why.message);
        }
        it = cache_.emplace(file, std::move(loaded)).first;
    }
    // Callers need to tell the two null results apart: a malformed file has been reported by now,
    // while a missing one is left for them to report in their own words.
    if (missing) *missing = !it->second.exists;
    return it->second.json;
}

// The name a prefab's paths start with: its root's own name, or for a prefab
// made of another prefab, that one's.
std::string Builder::rootNameOf(const Json& entry, int depth) {
    // Prefabs made of each other would recurse here without end, since this runs before fill meets
    // the cycle and reports it. Past depth 16 the name is simply empty.
    if (!entry.is_object() || depth > 16) return {};
    if (const auto it = entry.find("name"); it != entry.end() && it->is_string())
        return it->get<std::string>();
    if (const auto it = entry.find("prefab"); it != entry.end() && it->is_string())
        if (const Json* inner = load(prefabFile(it->get<std::string>())))
            return rootNameOf(*inner, depth + 1);
    return {};
}

// ---------------------------------------------------------------------------
// Expansion: JSON → nodes

void Builder::readName(const Json& value, Node& node, const Origin& origin) {
    // A refused name leaves the node with the one it had, so later errors can still say which
    // object they mean.
    if (!value.is_string() || value.get<std::string>().empty()) {
        error(origin, &node, "name", "expected a non-empty string, got " + jsonKind(value));
        return;
    }
    const auto name = value.get<std::string>();
    if (name.find('/') != std::string::npos) {
        error(origin, &node, "name", inQuotes(name) + " contains '/', which paths cannot name");
        return;
    }
    node.name = name;
}

// False means that the key is no property and the caller must try it as something else. A property
// whose value is bad still gives true, so it is not reported again as an unknown key.
bool Builder::readProperty(Node& node, const std::string& key, const Json& value,
                           const Origin& origin) {
    ValueContext context(*this, origin, node, key);
    if (key == "position") {
        FieldCodec<Vec3>::read(value, context, node.position);
    } else if (key == "rotation") {
        // A bare number turns about z: 90 is stored as 0,0,90.
        if (value.is_number())
            node.rotation = {0, 0, value.get<float>()};
        else
            FieldCodec<Vec3>::read(value, context, node.rotation);
    } else if (key == "scale") {
        // A single number scales z as well: 2 gives 2,2,2.
        if (value.is_number()) {
            const float s = value.get<float>();
            node.scale = {s, s, s};
        } else {
            // Read into a local that starts at 1,1,1, so nothing shows through of a scale the
            // prefab gave earlier. A list of two sets z to 1: [2, 3] gives 2,3,1.
            Vec3 s{1, 1, 1};
            FieldCodec<Vec3>::read(value, context, s);
            if (value.is_array() && value.size() == 2) s.z = 1;
            node.scale = s;
        }
    } else if (key == "active") {
        FieldCodec<bool>::read(value, context, node.active);
    } else {
        return false;
    }
    return true;
}

void Builder::readChildren(Node& node, const Json& value, const Origin& origin) {
    if (!value.is_array()) {
        error(origin, &node, "children", "expected a list of objects, got " + jsonKind(value));
        return;
    }
    // For a prefab entry these follow the prefab's own children. The provisional numbers count the
    // list as written, so they start at 0 again.
    for (size_t i = 0; i < value.size(); ++i)
        fill(value[i], node.addChild("children[" + std::to_string(i) + "]"), origin, false);
}

// `named` says that an entry further out has already settled this node's name. The name in a
// prefab's file is then passed over, and its absence is no error.
void Builder::fill(const Json& entry, Node& node, const Origin& origin, bool named) {
    if (!entry.is_object()) {
        error(origin, &node, "", "expected an object, got " + jsonKind(entry));
        return;
    }
    // A prefab entry has its own order of reading, so it is handed over before its other keys are
    // looked at.
    if (entry.contains("prefab")) {
        fillInstance(entry, node, origin, named);
        return;
    }
    if (!named) {
        if (const auto it = entry.find("name"); it != entry.end())
            readName(*it, node, origin);
        else
            error(origin, &node, "name", "missing: every object needs a name");
    }
    // A key that is none of the object's own is taken for a component, so a misspelt one ends up
    // in componentType and is reported there.
    for (const auto& [key, value] : entry.items()) {
        if (key == "name" || readProperty(node, key, value, origin)) continue;
        if (key == "children")
            readChildren(node, value, origin);
        else if (key == "overrides")
            error(origin, &node, key, "only a prefab entry has overrides");
        else
            readComponents(node, key, value, origin);
    }
}

void Builder::fillInstance(const Json& entry, Node& node, const Origin& origin, bool named) {
    const Json& prefab = entry["prefab"];
    if (!prefab.is_string() || prefab.get<std::string>().empty()) {
        error(origin, &node, "prefab", "expected a prefab name, got " + jsonKind(prefab));
        return;
    }
    const auto name = prefab.get<std::string>();
    if (!named) {
        // Without a name in the entry `named` stays false, and the instance takes the one in the
        // prefab's file. A name that readName refuses still counts as given.
        if (const auto it = entry.find("name"); it != entry.end()) {
            readName(*it, node, origin);
            named = true;
        }
    }
    const std::string file = prefabFile(name);
    // Tested before load, so nothing is read for such a name.
    if (name.find("..") != std::string::npos) {
        error(origin, &node, "prefab", inQuotes(name) + " is outside the prefab folder");
        return;
    }
    // Files are compared, not names, so "Bowl" and "Bowl.jsonc" count as one prefab. Using a
    // prefab twice side by side is allowed, since its file leaves the stack when its fill is done.
    if (std::find(prefabStack_.begin(), prefabStack_.end(), file) != prefabStack_.end()) {
        error(origin, &node, "prefab", "prefab " + inQuotes(name) + " contains itself");
        return;
    }
    bool missing = false;
    const Json* root = load(file, &missing);
    if (!root) {
        if (missing)
            error(origin, &node, "prefab",
                  "no prefab " + inQuotes(name) + " (" + file + " does not exist)");
        return;
    }
    // With this node as base, paths written in the prefab lead into this very instance. The
    // prefab's contents carry `inner`, while the entry's own keys below carry `origin`, the
    // placing file.
    Origin& inner = origins_.emplace_back(Origin{file, &node, rootNameOf(*root, 0)});
    prefabStack_.push_back(file);
    fill(*root, node, inner, named);
    prefabStack_.pop_back();

    // The entry's own keys come on top of the prefab, then the overrides.
    for (const auto& [key, value] : entry.items()) {
        if (key == "prefab" || key == "name" || key == "overrides") continue;
        // Properties replace the prefab's, but children and components are added to them. Changing
        // a component the prefab already has takes an override, with the path "" for the root.
        if (readProperty(node, key, value, origin)) continue;
        if (key == "children")
            readChildren(node, value, origin);
        else
            readComponents(node, key, value, origin);
    }
    // Comes last because its paths walk the finished tree, which includes the children added just
    // above.
    if (const auto it = entry.find("overrides"); it != entry.end())
        applyOverrides(node, *it, origin);
}

const TypeInfo* Builder::componentType(Node& node, const std::string& key, const Origin& origin) {
    const std::string_view typeName = componentTypeName(key);
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    if (!type) {
        // The two differ only when an alias matched, which tells a known short key whose type is
        // not registered from a key that nothing knows.
        if (typeName != key)
            error(origin, &node, key,
                  "component type " + std::string(typeName) + " is not registered");
        else
            error(origin, &node, key,
                  "unknown key: not an object property, a component key or a registered "
                  "component type");
        return nullptr;
    }
    return type;
}

void Builder::readComponents(Node& node, const std::string& key, const Json& value,
                             const Origin& origin) {
    const TypeInfo* type = componentType(node, key, origin);
    if (!type) return;
    if (!type->create) {
        error(origin, &node, key, type->name + " is abstract and cannot be added");
        return;
    }
    auto add = [&](const Json& fields, const std::string& label) {
        if (!fields.is_object()) {
            error(origin, &node, label, "expected an object of fields, got " + jsonKind(fields));
            return;
        }
        // Plans stay in the order they were added, and instantiate creates the components in that
        // order. The reference is done with before the next emplace_back can move the plans.
        ComponentPlan& plan = node.components.emplace_back(ComponentPlan{type, &origin, {}});
        mergeFields(node, plan, label, fields, origin);
    };
    // A list adds several components of one type, labelled by position: a mistake in the second of
    // two sprites is reported under "Sprite[1]".
    if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i)
            add(value[i], type->name + "[" + std::to_string(i) + "]");
    } else if (value.is_object()) {
        add(value, type->name);
    } else {
        error(origin, &node, key,
              "expected an object of fields (or a list of them), got " + jsonKind(value));
    }
}

void Builder::mergeFields(Node& node, ComponentPlan& plan, const std::string& label,
                          const Json& fields, const Origin& origin) {
    for (const auto& item : fields.items()) {
        const std::string& name = item.key();
        const Json& value = item.value();
        // "enabled" is the component's own flag unless the type has a field of that name.
        const TypeInfo* owner = plan.type->fieldOwner(name);
        // A null owner gets through for "enabled" alone, and bind takes it as the sign to set the
        // component's own flag.
        if (!owner && name != "enabled") {
            error(origin, &node, label + "." + name, "unknown field of " + plan.type->name);
            continue;
        }
        FieldValue field{name, owner, &value, &origin};
        // A field given again replaces the earlier entry where it stands, so it is bound once,
        // with the last value and that value's origin. If a prefab sets color and then size, and
        // an override sets color, color is still bound first, but with the override's value.
        auto same = std::find_if(plan.fields.begin(), plan.fields.end(),
                                 [&](const FieldValue& f) { return f.name == name; });
        if (same != plan.fields.end())
            *same = field;
        else
            plan.fields.push_back(field);
    }
}

void Builder::applyOverrides(Node& root, const Json& overrides, const Origin& origin) {
    if (!overrides.is_object()) {
        error(origin, &root, "overrides",
              "expected an object of paths, got " + jsonKind(overrides));
        return;
    }
    // Changes take effect at once, so when one entry renames an object, the entries handled after
    // it must use the new name.
    for (const auto& [path, changes] : overrides.items()) {
        const std::string where = "overrides " + inQuotes(path);
        Node* target = &root;
        // The empty path means the instance's root. Other paths start at its children, so a direct
        // child is written "Spoon", without the root's name in front.
        if (!path.empty()) {
            const Resolved found = walk(root, splitPath(path), 0, path);
            if (!found.node) {
                error(origin, &root, where, found.why);
                continue;
            }
            target = found.node;
        }
        if (!changes.is_object()) {
            error(origin, &root, where, "expected an object, got " + jsonKind(changes));
            continue;
        }
        // The keys that shape the tree get their own message here; overrideComponents would report
        // them as unknown.
        for (const auto& [key, value] : changes.items()) {
            if (key == "name")
                readName(value, *target, origin);
            else if (readProperty(*target, key, value, origin))
                continue;
            else if (key == "children" || key == "prefab" || key == "overrides")
                error(origin, target, key, "cannot be overridden");
            else
                overrideComponents(*target, key, value, origin);
        }
    }
}

void Builder::overrideComponents(Node& node, const std::string& key, const Json& value,
                                 const Origin& origin) {
    const TypeInfo* type = componentType(node, key, origin);
    if (!type) return;
    // Pointers into node.components, valid because an override only changes fields and adds no
    // component to the list.
    std::vector<ComponentPlan*> targets;
    for (auto& plan : node.components)
        if (plan.type == type) targets.push_back(&plan);
    if (targets.empty()) {
        error(origin, &node, key, "there is no " + type->name + " here to override");
        return;
    }
    auto apply = [&](ComponentPlan& plan, const Json& fields, const std::string& label) {
        if (!fields.is_object()) {
            error(origin, &node, label, "expected an object of fields, got " + jsonKind(fields));
            return;
        }
        mergeFields(node, plan, label, fields, origin);
    };
    // A list pairs up with the components of this type by position, and an empty object leaves its
    // component alone: [{}, {"color": ...}] changes only the second. A plain object goes to the
    // first.
    if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            const std::string label = type->name + "[" + std::to_string(i) + "]";
            if (i < targets.size())
                apply(*targets[i], value[i], label);
            else
                error(origin, &node, label,
                      "there are only " + std::to_string(targets.size()) + " " + type->name +
                          " here to override");
        }
    } else {
        apply(*targets.front(), value, type->name);
    }
}

// ---------------------------------------------------------------------------
// Paths

Resolved Builder::walk(Node& from, const std::vector<std::string_view>& parts, size_t first,
                       std::string_view path) const {
    // `first` skips the parts the caller has matched already. When none are left the start itself
    // is the answer, as for the path "Table" with the root Table.
    Node* current = &from;
    for (size_t i = first; i < parts.size(); ++i) {
        Node* next = nullptr;
        int matches = 0;
        // Keeps the first match but counts them all, so a name shared by two siblings is reported
        // as ambiguous instead of silently meaning the first.
        for (const auto& child : current->children)
            if (child->name == parts[i] && matches++ == 0) next = child.get();
        if (matches == 0)
            return {nullptr, "path " + inQuotes(path) + " leads to no object: " +
                                 inQuotes(current->name) + " has no child " + inQuotes(parts[i])};
        if (matches > 1)
            return {nullptr, "path " + inQuotes(path) +
                                 " is ambiguous: " + inQuotes(current->name) + " has " +
                                 std::to_string(matches) + " children named " + inQuotes(parts[i])};
        current = next;
    }
    return {current, {}};
}

Resolved Builder::resolve(std::string_view path, const Origin& origin) const {
    const auto parts = splitPath(path);
    // Caught before the walk, which would report "Table//Cup" as a missing child with an empty
    // name.
    for (const auto& part : parts)
        if (part.empty()) return {nullptr, "path " + inQuotes(path) + " has an empty name in it"};
    // The first part must be the root name the prefab's file gives, even when the instance bears
    // another. "Bowl/Spoon" then goes on from part 1 below `base`, and so reaches the Spoon of the
    // instance this origin stands for.
    if (origin.base) {
        if (parts[0] != origin.baseName)
            return {nullptr, "path " + inQuotes(path) + " leads to no object: paths in " +
                                 origin.file + " start at its root " + inQuotes(origin.baseName)};
        return walk(*origin.base, parts, 1, path);
    }
    Node* root = nullptr;
    int matches = 0;
    // The roots follow the rule walk has for children: exactly one may bear the name.
    for (const auto& r : roots_)
        if (r->name == parts[0] && matches++ == 0) root = r.get();
    if (matches == 0)
        return {nullptr, "path " + inQuotes(path) +
                             " leads to no object: there is no root object " + inQuotes(parts[0])};
    if (matches > 1)
        return {nullptr, "path " + inQuotes(path) + " is ambiguous: " + std::to_string(matches) +
                             " root objects are named " + inQuotes(parts[0])};
    return walk(*root, parts, 1, path);
}

// ---------------------------------------------------------------------------
// Objects, components, fields

std::unique_ptr<Scene> Builder::buildScene(int buildIndex) {
    bool missing = false;
    const Json* doc = load(sceneFile_, &missing);
    // Added before any entry is filled, so it is origins_.front(), the file in which checkNeeds
    // and checkInScene report. Its null base makes paths start at the scene's roots.
    const Origin& origin = origins_.emplace_back(Origin{sceneFile_, nullptr, {}});
    // Does not return here: the document is null, so no roots are made, and finish throws the
    // problem.
    if (missing) error(origin, nullptr, "", "no such scene file");
    if (doc && !doc->is_object()) {
        error(origin, nullptr, "", "expected an object with \"objects\", got " + jsonKind(*doc));
    } else if (doc) {
        if (!doc->contains("objects")) error(origin, nullptr, "objects", "missing");
        for (const auto& [key, value] : doc->items()) {
            if (key != "objects") {
                error(origin, nullptr, key, "unknown key: a scene file holds \"objects\"");
                continue;
            }
            if (!value.is_array()) {
                error(origin, nullptr, key, "expected a list of objects, got " + jsonKind(value));
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                // The root goes into the list before it is filled, as paths and errors may need
                // it. It keeps its address when the list grows.
                roots_.push_back(std::make_unique<Node>());
                roots_.back()->name = "objects[" + std::to_string(i) + "]";
                fill(value[i], *roots_.back(), origin, false);
            }
        }
    }
    return finish(buildIndex, stem(sceneFile_));
}

std::unique_ptr<Scene> Builder::buildPrefab(const std::string& prefab, int buildIndex) {
    // The prefab is checked as it would be placed: as an instance with nothing changed.
    synthetic_ = Json::object({{"prefab", prefab}});
    // Makes checkNeeds milder and leaves out checkInScene, since both ask for things that a
    // placing scene has to give.
    prefabAlone_ = true;
    const Origin& origin = origins_.emplace_back(Origin{sceneFile_, nullptr, {}});
    roots_.push_back(std::make_unique<Node>());
    // Stands until the name in the prefab's file replaces it, as the entry made above gives none.
    roots_.back()->name = prefab;
    fill(synthetic_, *roots_.back(), origin, false);
    return finish(buildIndex, prefab);
}

std::unique_ptr<Scene> Builder::finish(int buildIndex, const std::string& name) {
    // Everything is built and bound even after a problem, so one pass reports all of them.
    auto scene = std::make_unique<Scene>(buildIndex, name);
    // The order of the passes matters: bind turns paths into objects, so all of them must exist,
    // and checkNeeds reads what bind has set. checkRequired looks only at which components exist,
    // so the first pass is enough for it.
    for (auto& root : roots_) instantiate(*root, *scene, nullptr);
    for (auto& root : roots_) checkRequired(*root);
    for (auto& root : roots_) bind(*root);
    for (auto& root : roots_) checkNeeds(*root);
    if (!prefabAlone_)
        for (auto& root : roots_) checkInScene(*root);
    // The throw destroys the scene as the stack unwinds, so a caller gets either a scene without
    // reported problems or none at all.
    if (!problems_.empty()) throw SceneError(std::move(problems_));
    return scene;
}

void Builder::instantiate(Node& node, Scene& scene, GameObject* parent) {
    // The parent exists before its children, because each child is created with a pointer to it.
    GameObject& object = engine_.createObject(node.name, scene, parent);
    node.object = &object;
    object.transform().setLocalPosition(node.position);
    object.transform().setLocalEulerAngles(node.rotation);
    object.transform().setLocalScale(node.scale);
    object.setActive(node.active);
    // Transform and active flag are set by now, so a component is added to an object already in
    // its place.
    for (auto& plan : node.components) {
        try {
            plan.instance = &object.addComponent(*plan.type);
        } catch (const std::exception& e) {
            // Reported in the file that wrote the component. The instance stays null, and the
            // remaining components are still created.
            error(*plan.origin, &node, plan.type->name,
                  std::string("cannot be created: ") + e.what());
        }
    }
    for (auto& child : node.children) instantiate(*child, scene, &object);
}

std::string Builder::componentLabel(const Node& node, const ComponentPlan& plan) const {
    int index = 0, count = 0;
    // Finds the plan by its address, so `plan` must be the element of node.components and not a
    // copy. The second of two sprites gets index 1 and count 2, hence "Sprite[1]"; a single one is
    // plain "Sprite".
    for (const auto& other : node.components) {
        if (other.type != plan.type) continue;
        if (&other == &plan) index = count;
        ++count;
    }
    return count > 1 ? plan.type->name + "[" + std::to_string(index) + "]" : plan.type->name;
}

void Builder::checkRequired(Node& node) {
    for (const auto& plan : node.components) {
        if (!plan.instance) continue;
        // Climbs through the base types, so what a base requires holds for the types derived from
        // it too.
        for (const TypeInfo* t = plan.type; t; t = t->base())
            for (const auto& required : t->required) {
                if (findComponentOfType(*node.object, required)) continue;
                // A required type may be unregistered; the message then falls back on the C++ type
                // name, whose spelling depends on the compiler.
                const TypeInfo* needed = TypeRegistry::instance().find(required);
                error(*plan.origin, &node, componentLabel(node, plan),
                      "requires a " + (needed ? needed->name : std::string(required.name())) +
                          " on the same object");
            }
    }
    for (auto& child : node.children) checkRequired(*child);
}

// Needs are reported in the file being built, at the object's path there: a link into or out
// of a prefab instance is the placing file's to give. A prefab checked on its own leaves
// unset links, empty texts and kinds, short lists and what the scene must hold to the
// scenes that place it, which are checked whole.
void Builder::checkNeeds(Node& node) {
    const Origin& here = origins_.front();
    for (const auto& plan : node.components) {
        if (!plan.instance) continue;
        for (const TypeInfo* t = plan.type; t; t = t->base())
            for (const FieldNeed& need : t->needs) {
                // A need is read through the type that registers it, so its functions get the
                // component as `t`, which may be a base of plan.type.
                void* instance = t->instance(*plan.instance);
                const std::string field = componentLabel(node, plan) + "." + need.field;
                if (need.isEmpty && need.isEmpty(instance) && !prefabAlone_)
                    error(here, &node, field,
                          need.unsetText + ": " + plan.type->name + " cannot do without it");
                // With a minimum of 3, a list of 2 is reported as short, and its two entries are
                // still checked one by one below.
                const size_t count = need.count(instance);
                if (need.list && count < need.minLength && !prefabAlone_)
                    error(here, &node, field,
                          "needs at least " + std::to_string(need.minLength) + " entries, has " +
                              std::to_string(count) + ": " + plan.type->name +
                              " reads them by position");
                // The rest follows links to objects, which other kinds of need do not have.
                if (!need.references) continue;
                for (size_t i = 0; i < count; ++i) {
                    const std::string where =
                        need.list ? field + "[" + std::to_string(i) + "]" : field;
                    GameObject* target = need.target(instance, i);
                    if (!target) {
                        if (!prefabAlone_)
                            error(here, &node, where,
                                  "must be set: " + plan.type->name + " cannot do without it");
                        continue;
                    }
                    // A link that is set is checked even in a prefab on its own, first for enough
                    // children and then for the component.
                    if (target->childCount() < need.minChildren)
                        error(here, &node, where,
                              "object " + inQuotes(target->name()) + " has " +
                                  std::to_string(target->childCount()) + " children, " +
                                  plan.type->name + " reads " + std::to_string(need.minChildren) +
                                  " of them by position");
                    // void marks a link that asks for no particular component on its target.
                    if (need.carries == typeid(void) || findComponentOfType(*target, need.carries))
                        continue;
                    const TypeInfo* needed = TypeRegistry::instance().find(need.carries);
                    error(here, &node, where,
                          "object " + inQuotes(target->name()) + " has no " +
                              (needed ? needed->name : std::string(need.carries.name())) +
                              ", which " + plan.type->name + " needs there");
                }
            }
    }
    for (auto& child : node.children) checkNeeds(*child);
}

// Whether an active object of the scene carries a `type` (as findObjectOfType would find it).
bool Builder::sceneHolds(std::type_index type) const {
    std::vector<const Node*> open;
    for (const auto& root : roots_) open.push_back(root.get());
    while (!open.empty()) {
        const Node* node = open.back();
        open.pop_back();
        // Dropping an inactive object before its children are pushed rules out its whole subtree,
        // even where the children themselves are active. The order of the search makes no
        // difference, as one find settles it.
        if (!node->active || !node->object) continue;
        if (findComponentOfType(*node->object, type)) return true;
        for (const auto& child : node->children) open.push_back(child.get());
    }
    return false;
}

void Builder::checkInScene(Node& node) {
    const Origin& here = origins_.front();
    for (const auto& plan : node.components) {
        if (!plan.instance) continue;
        for (const TypeInfo* t = plan.type; t; t = t->base())
            for (const auto& anyOf : t->inScene) {
                // Each list in inScene has to be met, but one of its types is enough. If a list
                // holds Camera and Canvas and neither is found, the names below come to "a Camera
                // or a Canvas".
                if (std::any_of(anyOf.begin(), anyOf.end(),
                                [&](std::type_index type) { return sceneHolds(type); }))
                    continue;
                std::string names;
                for (size_t i = 0; i < anyOf.size(); ++i) {
                    const TypeInfo* needed = TypeRegistry::instance().find(anyOf[i]);
                    names += std::string(i == 0 ? "a " : " or a ") +
                             (needed ? needed->name : std::string(anyOf[i].name()));
                }
                error(here, &node, componentLabel(node, plan),
                      "needs " + names + " on an active object of the scene, which " +
                          plan.type->name + " finds by type");
            }
    }
    for (auto& child : node.children) checkInScene(*child);
}

void Builder::bind(Node& node) {
    for (const auto& plan : node.components) {
        if (!plan.instance) continue;
        const std::string label = componentLabel(node, plan);
        for (const auto& field : plan.fields) {
            // The context takes the origin of the value, not of the component: a path in an
            // override resolves from the overriding file, while the fields beside it resolve from
            // the prefab.
            FieldContext context(*this, *field.origin, node, label + "." + field.name);
            if (!field.owner) {
                bool enabled = true;
                FieldCodec<bool>::read(*field.value, context, enabled);
                plan.instance->setEnabled(enabled);
                continue;
            }
            try {
                // The field is looked up on the type that registers it and bound to the component
                // seen as that type. An exception becomes a problem of this one field, and the
                // fields after it are still bound.
                field.owner->findField(field.name)
                    ->bind(field.owner->instance(*plan.instance), *field.value, context);
            } catch (const std::exception& e) {
                context.error(e.what());
            }
        }
    }
    for (auto& child : node.children) bind(*child);
}

}  // namespace

// ---------------------------------------------------------------------------

std::string prefabFile(const std::string& prefab) {
    // "mixing/bowl" and "mixing/bowl.jsonc" give the same file, since the ending is added only
    // when it is not there.
    std::string file = std::string(kPrefabsFolder) + "/" + prefab;
    if (!file.ends_with(".jsonc")) file += ".jsonc";
    return file;
}

const ParsedSceneFiles::Parsed* ParsedSceneFiles::get(const ContentReader& files,
                                                      const std::string& file, ContentError& why) {
    // A file parsed once is not read again, so a later change to it does not show while this
    // object is in use.
    if (const auto it = parsed_.find(file); it != parsed_.end()) return &it->second;
    const auto text = files.read(file, why);
    // A failed read is not remembered, and the next call tries again. Text that reads but does not
    // parse is kept, with its problems and without json.
    if (!text) return nullptr;
    Parsed parsed;
    parsed.json = parseSceneJson(file, *text, parsed.problems);
    return &parsed_.emplace(file, std::move(parsed)).first->second;
}

std::unique_ptr<Scene> buildSceneFile(Engine& engine, const ContentReader& files,
                                      const std::string& file, int buildIndex,
                                      ParsedSceneFiles* kept) {
    // The Builder lives for this one statement, and its nodes, plans and origins go with it.
    // Parsed files outlast it only in `kept`, when the caller passes one.
    return Builder(engine, files, file, kept).buildScene(buildIndex);
}

std::unique_ptr<Scene> buildPrefabScene(Engine& engine, const ContentReader& files,
                                        const std::string& prefab, int buildIndex) {
    // The prefab's file takes the scene file's part, so the needs checks report in it. With no
    // kept files the prefab is read afresh on each call.
    return Builder(engine, files, prefabFile(prefab), nullptr).buildPrefab(prefab, buildIndex);
}

}  // namespace rt
