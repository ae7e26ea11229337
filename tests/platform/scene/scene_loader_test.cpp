/*
 * Checks how scene and prefab JSON turns into built objects, and how bad data is turned down.
 * Small registered component types declare fields, requirements and needs; a SceneFileLoader reads
 * the files from memory or from the fixtures folder, and either returns a Scene or throws a
 * SceneError with its problem lines. SceneTest owns the Engine the scenes are built in, and has
 * helpers that build from text or hand back the problems. Later tests set the loader into the
 * engine, or give it a reader that counts fetches, to show what a failed load leaves alone and
 * what is parsed once. The last test leaves the loader out and compares the scene reader with the
 * plain JSON parser.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/rwops/rw_content.h"
#include "platform/core/component.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/scene/scene_file_loader.h"
#include "platform/scene/scene_json.h"

namespace rt {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Test-only component types: one field of every bindable type.

RT_ENUM(Flavour, Vanilla, Chocolate, Strawberry)

struct Topping {
    std::string name;
    int count = 0;
    // A reference inside a record is resolved like one directly on a component: the fixture test
    // expects it set both in a single Topping and in an entry of a list.
    Ref<GameObject> on;
};
RT_RECORD(Topping, RT_FIELD(name) RT_FIELD(count) RT_FIELD(on));

class BindTarget final : public Component {
  public:
    // Tells one BindTarget from another, so a test can see which component a reference led to or
    // which override won.
    int tag = 0;
};
RT_REGISTER(BindTarget, RT_FIELD(tag));

// The plain values start out different from what the fixture test expects, so a field the binder
// skipped shows up as a failure rather than passing by its default.
class BindProbe final : public Component {
  public:
    bool flag = false;
    int count = 0;
    int whole = 0;
    float speed = 0;
    std::string label;
    Vec2 offset;
    Vec3 where;
    // Starts at nines so that the expected (4, 5, 0) proves z was written as 0 and not just left
    // as it was.
    Vec3 flat{9, 9, 9};
    Color tint;
    Color hexTint;
    Flavour flavour = Flavour::Vanilla;
    Flavour flavourByValue = Flavour::Vanilla;
    Ref<GameObject> other;
    Ref<BindTarget> target;
    // This one and the next are expected to be unset after a build that reports no problem, so an
    // unset reference is allowed unless the component declares a need for it.
    Ref<GameObject> none;
    Ref<GameObject> empty;
    std::vector<int> numbers;
    std::vector<bool> switches;
    std::vector<std::string> words;
    std::vector<Vec3> points;
    std::vector<Flavour> flavours;
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<BindTarget>> targets;
    Topping topping;
    std::vector<Topping> toppings;
};
RT_REGISTER(BindProbe,
            RT_FIELD(flag) RT_FIELD(count) RT_FIELD(whole) RT_FIELD(speed) RT_FIELD(label)
                RT_FIELD(offset) RT_FIELD(where) RT_FIELD(flat) RT_FIELD(tint) RT_FIELD(hexTint)
                    RT_FIELD(flavour) RT_FIELD(flavourByValue) RT_FIELD(other) RT_FIELD(target)
                        RT_FIELD(none) RT_FIELD(empty) RT_FIELD(numbers) RT_FIELD(switches)
                            RT_FIELD(words) RT_FIELD(points) RT_FIELD(flavours) RT_FIELD(objects)
                                RT_FIELD(targets) RT_FIELD(topping) RT_FIELD(toppings));

class NeedsBindTarget final : public Component {};
// The requirement is checked, not met by adding the component: an object with NeedsBindTarget
// alone fails with "requires a BindTarget on the same object".
RT_REGISTER(NeedsBindTarget, RT_REQUIRE(BindTarget));

// References it cannot do without: one that must be set, one whose object needs a BindTarget.
class NeedsAnchors final : public Component {
  public:
    Ref<GameObject> anchor;
    Ref<GameObject> target;
};
// The two needs fail separately and both are reported: with anchor left out and target leading to
// a bare object "B", the build gives a "must be set" line for anchor and a "has no BindTarget"
// line for target.
RT_REGISTER(NeedsAnchors,
            RT_FIELD(anchor) RT_FIELD(target) RT_NEED(anchor) RT_NEED_ON(target, BindTarget));

// A list read by position whose entries carry a BindTarget, an object read by its children,
// a handler's name, and a component of the scene found by type.
class NeedsLists final : public Component {
  public:
    std::vector<Ref<GameObject>> row;
    Ref<BindTarget> holder;
    std::string handler;
};
// Length and entries are checked apart. A row of ["T", null] has its 2 entries and fails only at
// row[1], which must be set; a row of ["A"] fails twice, for having 1 entry and because "A" has no
// BindTarget. The scene need is met by either of the two types, but an object that is not active
// does not count.
RT_REGISTER(NeedsLists, RT_FIELD(row) RT_FIELD(holder) RT_FIELD(handler) RT_NEED_LEN(row, 2)
                            RT_NEED_ON(row, BindTarget) RT_NEED_CHILDREN(holder, 2) RT_NEED(handler)
                                RT_NEED_IN_SCENE(BindProbe, NeedsBindTarget));

// A registered base that is not the first base of its subclass: its fields
// must be written through the base's own address.
class BindBase : public Component {
  public:
    int baseValue = 0;
};
RT_REGISTER(BindBase, RT_FIELD(baseValue));
struct Padding {
    virtual ~Padding() = default;
    // Lies where a write through the wrong base address would be likely to land. The test expects
    // all four to stay 0.0, so such a write is caught even if the value read back looks right.
    double pad[4] = {};
};
// With Padding first, the BindBase part does not start where the whole object does in the usual
// layouts. A pointer to one has to be converted to the other by a real cast; reusing the raw
// address would put baseValue into the padding.
class BindDerived final : public Padding, public BindBase {
  public:
    int ownValue = 0;
};
// RT_BASE makes the base's fields part of this type's own, so one "BindDerived" object in the JSON
// sets baseValue and ownValue together.
RT_REGISTER(BindDerived, RT_BASE(BindBase) RT_FIELD(ownValue));

class UpdateCounter final : public Component {
  public:
    int updates = 0;
    // Counts the frames in which the component was updated, which is how a test sees that a scene
    // is still running after a failed load.
    void update() override { ++updates; }
};
// The empty second argument stands for a type without fields; it is registered all the same, so
// "UpdateCounter": {} is a known key.
RT_REGISTER(UpdateCounter, );

const std::string kFixtures = std::string(TB_SOURCE_DIR) + "/tests/platform/scene/fixtures";

// GoogleTest makes a new fixture for each test, so no objects or log lines carry over between
// tests. Scenes held by a test body are destroyed before the fixture, and so before the engine
// they were built in.
class SceneTest : public testing::Test {
  protected:
    SceneTest() { engine.log().setEcho(false); }

    // Throws rather than asserts because GoogleTest's fatal assertions need a function that
    // returns void, and this one returns a reference. The thrown text names the path, and
    // GoogleTest reports it as the test's failure.
    template <class T>
    T& component(Scene& scene, const char* path) {
        GameObject* object = scene.findPath(path);
        if (!object) throw std::runtime_error(std::string("no object at ") + path);
        T* c = object->getComponent<T>();
        if (!c) throw std::runtime_error(std::string("no component at ") + path);
        return *c;
    }
    // Builds scenes/s.jsonc from memory, with the other files given.
    std::unique_ptr<Scene> buildText(const std::string& scene,
                                     std::map<std::string, std::string> files = {}) {
        // Put in last, so the scene text replaces an entry of the same name in files. The file is
        // built by its name, without a scenes.jsonc table, which is why the problem lines in these
        // tests start with "scenes/s.jsonc" or a prefab's name.
        files["scenes/s.jsonc"] = scene;
        SceneFileLoader loader(std::make_shared<MemoryContent>(std::move(files)));
        return loader.buildFile(engine, "scenes/s.jsonc", 0);
    }
    // An empty result means the scene was built; it is then dropped at once, so its objects do not
    // count in later checks. Only SceneError is turned into a list, and any other exception goes
    // on to fail the test.
    std::vector<std::string> problemsOf(const std::string& scene,
                                        std::map<std::string, std::string> files = {}) {
        try {
            buildText(scene, std::move(files));
        } catch (const SceneError& e) {
            return e.problems();
        }
        return {};
    }

    Engine engine;
};

TEST_F(SceneTest, BinderReadsEveryFieldTypeFromTheFixture) {
    SceneFileLoader loader(std::make_shared<RwContent>(kFixtures));
    std::unique_ptr<Scene> scene = loader.build(engine, 0);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->name(), "binder");
    // Building does not make the scene the running one; the engine does that as a separate step,
    // which is what lets a failed build leave the current scene alone.
    EXPECT_FALSE(scene->isLive());

    GameObject& probe = *scene->findPath("Probe");
    EXPECT_EQ(probe.transform().localPosition(), (Vec3{1, 2, 0}));
    EXPECT_EQ(probe.transform().localEulerAngles(), (Vec3{0, 0, 30}));
    EXPECT_EQ(probe.transform().localScale(), (Vec3{2, 3, 1}));
    EXPECT_FALSE(scene->findPath("Tray")->activeSelf());

    const auto& p = component<BindProbe>(*scene, "Probe");
    GameObject* tray = scene->findPath("Tray");
    GameObject* egg1 = scene->findPath("Tray/Egg1");
    GameObject* egg2 = scene->findPath("Tray/Egg2");
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, 3);
    EXPECT_EQ(p.whole, 4);
    EXPECT_FLOAT_EQ(p.speed, 1.5f);
    EXPECT_EQ(p.label, "bowl");
    EXPECT_EQ(p.offset, (Vec2{0.5f, -0.5f}));
    EXPECT_EQ(p.where, (Vec3{1, 2, 3}));
    EXPECT_EQ(p.flat, (Vec3{4, 5, 0}));
    EXPECT_EQ(p.tint, (Color{1, 0.5f, 0.25f, 0.5f}));
    // An eight-bit channel of 128 becomes 128 / 255, about 0.502, and not the 0.5 that tint has.
    // The comparison is exact, so the loader must scale in the same way.
    EXPECT_EQ(p.hexTint, (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(p.flavour, Flavour::Chocolate);
    EXPECT_EQ(p.flavourByValue, Flavour::Strawberry);
    EXPECT_EQ(p.other.get(), egg2);
    // Ref<T> takes the first component of the type.
    EXPECT_EQ(p.target.get(), egg1->getComponent<BindTarget>());
    EXPECT_FALSE(p.none);
    EXPECT_FALSE(p.empty);
    EXPECT_THAT(p.numbers, ElementsAre(1, 2, 3));
    EXPECT_THAT(p.switches, ElementsAre(true, false, true));
    EXPECT_THAT(p.words, ElementsAre("a", "b"));
    EXPECT_THAT(p.points, ElementsAre(Vec3{1, 1, 0}, Vec3{2, 2, 2}));
    EXPECT_THAT(p.flavours, ElementsAre(Flavour::Strawberry, Flavour::Vanilla));
    ASSERT_EQ(p.objects.size(), 3u);
    EXPECT_EQ(p.objects[0].get(), tray);
    EXPECT_EQ(p.objects[1].get(), egg1);
    // The unset entry keeps its place: the list still has 3 entries, so code that reads it by
    // position finds the others where they were written.
    EXPECT_FALSE(p.objects[2]);
    ASSERT_EQ(p.targets.size(), 2u);
    // The tags show which component each entry leads to, so a list bound in another order would
    // fail here.
    EXPECT_EQ(p.targets[0]->tag, 2);
    EXPECT_EQ(p.targets[1]->tag, 1);
    EXPECT_EQ(p.topping.name, "cherry");
    EXPECT_EQ(p.topping.count, 2);
    EXPECT_EQ(p.topping.on.get(), tray);
    ASSERT_EQ(p.toppings.size(), 2u);
    EXPECT_EQ(p.toppings[0].name, "sprinkles");
    EXPECT_EQ(p.toppings[1].count, 5);
    EXPECT_EQ(p.toppings[1].on.get(), egg2);

    // A list value gives several components of one type; "enabled" is the component's flag.
    ASSERT_EQ(egg2->components().size(), 2u);
    // The cast is unchecked and relies on both components being BindTargets; the size check above
    // keeps the index in range. getComponent would not do here, since it gives the first of the
    // type.
    const auto& second = static_cast<BindTarget&>(*egg2->components()[1]);
    EXPECT_EQ(second.tag, 3);
    EXPECT_FALSE(second.enabled());
    EXPECT_TRUE(egg2->components()[0]->enabled());
}

TEST_F(SceneTest, BinderWritesFieldsOfAClassWhoseComponentBaseIsNotItsFirst) {
    // One key sets both fields, 5 through the base and 6 through the class itself. Reading both
    // back and then the padding shows that each write went to its own address.
    auto scene = buildText(R"({"objects": [{"name": "A",
        "BindDerived": {"baseValue": 5, "ownValue": 6}}]})");
    const auto& d = component<BindDerived>(*scene, "A");
    EXPECT_EQ(d.baseValue, 5);
    EXPECT_EQ(d.ownValue, 6);
    for (double pad : d.pad) EXPECT_EQ(pad, 0.0);
}

// One faulty scene and the complete list of problems it must give. The order counts, since lines
// are compared by position.
struct BadCase {
    const char* what;
    std::string scene;
    std::map<std::string, std::string> otherFiles;
    std::vector<std::string> expected;  // each a problem line, or its start when it ends in "…"
};

// Each case is built from memory and must fail with exactly its lines. In the last case the
// unknown keys, "Sprinkler" on B and "camera" on the file, come before the bad field values of A,
// though A is written first: a change to the order in which the loader works changes the order of
// the report.
TEST_F(SceneTest, BadDataFailsNamingFileObjectAndField) {
    // Left open on purpose: a case adds the BindProbe object and then }]}]} to close EggsButton,
    // the children, Grid, the objects and the file. The nesting makes the problem lines show a
    // path, Grid/EggsButton, and not just a name.
    const std::string tray = R"("name": "Grid", "children": [{"name": "EggsButton", "BindProbe": )";
    // Positions in the JSON errors count from 1. In the malformed case the second line is two
    // spaces and {"name": "A",, }, so the first comma is column 15 and the stray second one column
    // 16. In the overflow case 1e309 starts at column 30 and is over the largest double, about
    // 1.8e308. Adding a space to either text moves the expected column.
    const std::vector<BadCase> cases = {
        {"unknown type",
         R"({"objects": [{"name": "Bowl", "Mixer": {}}]})",
         {},
         {"scenes/s.jsonc: Bowl: Mixer: unknown key: not an object property, a component key "
          "or a registered component type"}},
        {"unknown field",
         R"({"objects": [{)" + tray + R"({"cuont": 2}}]}]})",
         {},
         {"scenes/s.jsonc: Grid/EggsButton: BindProbe.cuont: unknown field of BindProbe"}},
        {"wrong value type",
         R"({"objects": [{)" + tray + R"({"count": "two"}}]}]})",
         {},
         {"scenes/s.jsonc: Grid/EggsButton: BindProbe.count: expected a whole number, got a "
          "string"}},
        {"wrong type inside a list of records",
         R"({"objects": [{)" + tray + R"({"toppings": [{}, {"count": 2.5}]}}]}]})",
         {},
         {"scenes/s.jsonc: Grid/EggsButton: BindProbe.toppings[1].count: expected a whole "
          "number, got a number"}},
        {"unknown enum name",
         R"({"objects": [{)" + tray + R"({"flavours": ["Mint"]}}]}]})",
         {},
         {"scenes/s.jsonc: Grid/EggsButton: BindProbe.flavours[0]: unknown value \"Mint\" (one "
          "of Vanilla, Chocolate, Strawberry)"}},
        {"path to nothing",
         R"({"objects": [{)" + tray + R"({"other": "Grid/Eggs"}}]}]})",
         {},
         {"scenes/s.jsonc: Grid/EggsButton: BindProbe.other: path \"Grid/Eggs\" leads to no "
          "object: \"Grid\" has no child \"Eggs\""}},
        {"missing component for a Ref<T>",
         R"({"objects": [{)" + tray + R"({"targets": ["Grid"]}}]}]})",
         {},
         {"scenes/s.jsonc: Grid/EggsButton: BindProbe.targets[0]: object \"Grid\" has no "
          "BindTarget"}},
        {"duplicate sibling name on a path",
         R"({"objects": [{"name": "Tray", "children": [{"name": "Egg"}, {"name": "Egg"}]},
                         {"name": "A", "BindProbe": {"other": "Tray/Egg"}}]})",
         {},
         {"scenes/s.jsonc: A: BindProbe.other: path \"Tray/Egg\" is ambiguous: \"Tray\" has 2 "
          "children named \"Egg\""}},
        {"missing required component",
         R"({"objects": [{"name": "A", "NeedsBindTarget": {}}]})",
         {},
         {"scenes/s.jsonc: A: NeedsBindTarget: requires a BindTarget on the same object"}},
        {"a needed reference left out, another without what it needs",
         R"({"objects": [{"name": "B"}, {"name": "A", "NeedsAnchors": {"target": "B"}}]})",
         {},
         {"scenes/s.jsonc: A: NeedsAnchors.anchor: must be set: NeedsAnchors cannot do without it",
          "scenes/s.jsonc: A: NeedsAnchors.target: object \"B\" has no BindTarget, which "
          "NeedsAnchors needs there"}},
        {"a list entry, children, a text and a scene component left out (an inactive one is "
         "not found)",
         R"({"objects": [{"name": "T", "BindTarget": {}}, {"name": "P", "active": false,
             "BindProbe": {}}, {"name": "A", "NeedsLists": {"row": ["T", null], "holder": "T"}}]})",
         {},
         {"scenes/s.jsonc: A: NeedsLists.row[1]: must be set: NeedsLists cannot do without it",
          "scenes/s.jsonc: A: NeedsLists.holder: object \"T\" has 0 children, NeedsLists reads 2 "
          "of them by position",
          "scenes/s.jsonc: A: NeedsLists.handler: must be set: NeedsLists cannot do without it",
          "scenes/s.jsonc: A: NeedsLists: needs a BindProbe or a NeedsBindTarget on an active "
          "object of the scene, which NeedsLists finds by type"}},
        {"a short list, an entry without what it needs",
         R"({"objects": [{"name": "T", "BindTarget": {}, "children": [{"name": "C1"},
             {"name": "C2"}]}, {"name": "A", "BindProbe": {},
             "NeedsLists": {"row": ["A"], "holder": "T", "handler": "Go"}}]})",
         {},
         {"scenes/s.jsonc: A: NeedsLists.row: needs at least 2 entries, has 1: NeedsLists reads "
          "them by position",
          "scenes/s.jsonc: A: NeedsLists.row[0]: object \"A\" has no BindTarget, which NeedsLists "
          "needs there"}},
        {"malformed JSON",
         "{\"objects\": [\n  {\"name\": \"A\",, }\n]}",
         {},
         {"scenes/s.jsonc: malformed JSON at line 2, column 16: syntax error …"}},
        {"number beyond a double",
         "{\"objects\": [\n  {\"name\": \"A\", \"position\": [1e309, 0]}]}",
         {},
         {"scenes/s.jsonc: number overflow parsing '1e309' at line 2, column 30"}},
        {"nested without end",
         std::string(20000, '[') + std::string(20000, ']'),
         {},
         {"scenes/s.jsonc: [0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]"
          "[0][0][0]...: objects and lists nested more than 64 deep"}},
        {"duplicate key",
         R"({"objects": [{"name": "A", "BindTarget": {}, "BindTarget": {}}]})",
         {},
         {"scenes/s.jsonc: objects[0].BindTarget: duplicate key (the later value would replace "
          "the earlier one)"}},
        {"bad transform and a nameless object",
         R"({"objects": [{"name": "A", "position": "up", "scale": [1, "x"]}, {"active": 1}]})",
         {},
         {"scenes/s.jsonc: A: position: expected [x, y] or [x, y, z], got a string",
          "scenes/s.jsonc: A: scale: expected [x, y] or [x, y, z], element 1 is a string",
          "scenes/s.jsonc: objects[1]: name: missing: every object needs a name",
          "scenes/s.jsonc: objects[1]: active: expected true or false, got a whole number"}},
        {"missing prefab",
         R"({"objects": [{"name": "Canvas", "children": [{"prefab": "gone", "name": "Settings"}]}]})",
         {},
         {"scenes/s.jsonc: Canvas/Settings: prefab: no prefab \"gone\" "
          "(scenes/prefabs/gone.jsonc does not exist)"}},
        {"prefab path that leaves the prefab",
         R"({"objects": [{"name": "Grid"}, {"prefab": "p", "name": "Inst"}]})",
         {{"scenes/prefabs/p.jsonc", R"({"name": "P", "BindProbe": {"other": "Grid"}})"}},
         {"scenes/prefabs/p.jsonc: P: BindProbe.other: path \"Grid\" "
          "leads to no object: paths in scenes/prefabs/p.jsonc start at its root \"P\""}},
        {"override of what the prefab lacks",
         R"({"objects": [{"prefab": "p", "name": "Inst", "overrides": {
               "Nope": {"active": false}, "": {"BindProbe": {"count": 1}}}}]})",
         {{"scenes/prefabs/p.jsonc", R"({"name": "P", "BindTarget": {}})"}},
         {"scenes/s.jsonc: Inst: overrides \"Nope\": path \"Nope\" leads to no object: \"Inst\" "
          "has no child \"Nope\"",
          "scenes/s.jsonc: Inst: BindProbe: there is no BindProbe here to override"}},
        {"prefab that contains itself",
         R"({"objects": [{"prefab": "loop"}]})",
         {{"scenes/prefabs/loop.jsonc", R"({"name": "L", "children": [{"prefab": "loop"}]})"}},
         {"scenes/prefabs/loop.jsonc: L/children[0]: prefab: prefab "
          "\"loop\" contains itself"}},
        {"every problem of a file, not just the first",
         R"({"objects": [{"name": "A", "BindProbe": {"count": true, "speed": "fast"}},
                         {"name": "B", "Sprinkler": {}}], "camera": {}})",
         {},
         {"scenes/s.jsonc: B: Sprinkler: unknown key: not an object property, a component key "
          "or a registered component type",
          "scenes/s.jsonc: camera: unknown key: a scene file holds \"objects\"",
          "scenes/s.jsonc: A: BindProbe.count: expected a whole number, got a boolean",
          "scenes/s.jsonc: A: BindProbe.speed: expected a number, got a string"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so a leak is blamed on the case that caused it.
        const size_t liveBefore = engine.objects().liveCount();
        const auto problems = problemsOf(c.scene, c.otherFiles);
        // Has to stop the test on a mismatch, because the loop below indexes expected by the
        // position in problems. The printed list shows what came instead.
        ASSERT_EQ(problems.size(), c.expected.size()) << testing::PrintToString(problems);
        for (size_t i = 0; i < problems.size(); ++i) {
            const std::string& want = c.expected[i];
            // The ellipsis takes three bytes in UTF-8, hence the 3 cut off below. What is left,
            // "... syntax error " with its last space, must start the line; the rest is the JSON
            // library's wording and is not pinned down.
            if (want.ends_with("…"))
                EXPECT_THAT(problems[i], testing::StartsWith(want.substr(0, want.size() - 3)));
            else
                EXPECT_EQ(problems[i], want);
        }
        // Whatever was built before the error is gone again.
        EXPECT_EQ(engine.objects().liveCount(), liveBefore);
    }
}

TEST_F(SceneTest, DuplicateNamesAreFineUntilAPathNeedsThem) {
    // Equal names among roots or siblings are no problem in themselves. They become one when a
    // path has to choose between them, as the second half shows with "Egg" among two roots; that
    // message speaks of root objects, where the one for siblings names their parent.
    EXPECT_THAT(problemsOf(R"({"objects": [{"name": "Egg"}, {"name": "Egg"},
        {"name": "Tray", "children": [{"name": "Egg"}, {"name": "Egg"}]}]})"),
                testing::IsEmpty());
    EXPECT_THAT(problemsOf(R"({"objects": [{"name": "Egg"}, {"name": "Egg"},
        {"name": "A", "BindProbe": {"other": "Egg"}}]})"),
                ElementsAre("scenes/s.jsonc: A: BindProbe.other: path \"Egg\" is ambiguous: 2 "
                            "root objects are named \"Egg\""));
}

TEST_F(SceneTest, PrefabInstancesGetTheirOverridesAndReferencesIntoThemselves) {
    SceneFileLoader loader(std::make_shared<RwContent>(kFixtures));
    std::unique_ptr<Scene> scene = loader.build(engine, 1);
    ASSERT_TRUE(scene);
    auto object = [&](const char* path) {
        GameObject* o = scene->findPath(path);
        EXPECT_TRUE(o) << path;
        return o;
    };

    // Instance transform over the prefab's; a nested prefab keeps its own.
    EXPECT_EQ(object("Canvas/Settings")->transform().localPosition(), (Vec3{0, 5, 0}));
    EXPECT_EQ(object("Canvas/Settings/Ok")->transform().localPosition(), (Vec3{1, 2, 0}));

    // References written in panel.jsonc lead into each panel instance.
    const auto& settings = component<BindProbe>(*scene, "Canvas/Settings");
    // Settings and Help come from the same prefab, yet each target must be the Label below its own
    // instance. A reference resolved once for the prefab and then shared would fail for one of the
    // two.
    EXPECT_EQ(settings.target.get(),
              object("Canvas/Settings/Ok/Label")->getComponent<BindTarget>());
    ASSERT_EQ(settings.objects.size(), 2u);
    EXPECT_EQ(settings.objects[0].get(), object("Canvas/Settings"));
    EXPECT_EQ(settings.objects[1].get(), object("Canvas/Settings/Ok"));
    const auto& help = component<BindProbe>(*scene, "Canvas/Help");
    EXPECT_EQ(help.target.get(), object("Canvas/Help/Ok/Label")->getComponent<BindTarget>());

    // References written in button.jsonc, two prefabs deep, lead into each button.
    EXPECT_EQ(component<BindProbe>(*scene, "Canvas/Settings/Cancel").other.get(),
              object("Canvas/Settings/Cancel/Label"));
    EXPECT_EQ(component<BindProbe>(*scene, "Canvas/Help/Ok").other.get(),
              object("Canvas/Help/Ok/Label"));

    // Overrides: the panel's on both instances, the scene's on Settings only.
    const auto& settingsOk = component<BindProbe>(*scene, "Canvas/Settings/Ok");
    const auto& helpOk = component<BindProbe>(*scene, "Canvas/Help/Ok");
    EXPECT_EQ(settingsOk.count, 2);
    EXPECT_EQ(helpOk.count, 2);
    // Ok shows 2 in both panels while Cancel stays at 1, so an override reaches the child its path
    // names and not the other instances of the same nested prefab.
    EXPECT_EQ(component<BindProbe>(*scene, "Canvas/Help/Cancel").count, 1);
    EXPECT_EQ(settingsOk.label, "ok");
    EXPECT_EQ(helpOk.label, "button");
    // A path in the scene's override is the scene's own.
    EXPECT_EQ(settingsOk.other.get(), object("Canvas/Help"));
    EXPECT_FALSE(object("Canvas/Settings/Ok")->activeSelf());
    EXPECT_TRUE(object("Canvas/Help/Ok")->activeSelf());
    // The four tags show the layers: 7 is the value no override touched, 8 is the panel's override
    // on Ok and so appears in both instances, and 9 is the scene's on Settings/Cancel alone.
    EXPECT_EQ(component<BindTarget>(*scene, "Canvas/Settings/Ok/Label").tag, 8);
    EXPECT_EQ(component<BindTarget>(*scene, "Canvas/Settings/Cancel/Label").tag, 9);
    EXPECT_EQ(component<BindTarget>(*scene, "Canvas/Help/Ok/Label").tag, 8);
    EXPECT_EQ(component<BindTarget>(*scene, "Canvas/Help/Cancel/Label").tag, 7);
}

TEST_F(SceneTest, ValidateAllChecksTheTableAndEveryPrefab) {
    EXPECT_THAT(validateAll(std::make_shared<RwContent>(kFixtures)), testing::IsEmpty());

    // A gap in the table and a broken prefab that no scene uses are both found; a place
    // kept with null for a scene still to be made is not a problem but does not load.
    auto files = std::make_shared<MemoryContent>();
    // The keys are build indices, so 1 is a gap while 3 is a place held by null. Two indices may
    // share a file, as 0, 2 and 4 do here.
    files->set("scenes/scenes.jsonc",
               R"({"scenes": {"0": "a.jsonc", "2": "a.jsonc", "3": null, "4": "a.jsonc"}})");
    files->set("scenes/a.jsonc", R"({"objects": []})");
    files->set("scenes/prefabs/unused.jsonc", R"({"name": "U", "BindTarget": {"tag": "x"}})");
    SceneFileLoader loader(files);
    // The count is the highest key plus one, 4 + 1 = 5, and not the four entries written: the gap
    // and the null place both count.
    EXPECT_EQ(loader.sceneCount(), 5);
    EXPECT_THAT(loader.validateAll(),
                ElementsAre("scenes/scenes.jsonc: no scene for build index 1",
                            "scenes/prefabs/unused.jsonc: U: BindTarget.tag: expected a whole "
                            "number, got a string"));
    // Caught by hand rather than with EXPECT_THROW, because the problem lines are checked too;
    // ADD_FAILURE covers the build that does not throw.
    try {
        loader.build(engine, 1);
        ADD_FAILURE() << "built a scene for an index without one";
    } catch (const SceneError& e) {
        EXPECT_THAT(e.problems(), ElementsAre("scenes/scenes.jsonc: no scene for build index 1"));
    }
    try {
        // The null place passed validateAll above but still throws when built, with a message of
        // its own that sets it apart from the missing index 1.
        loader.build(engine, 3);
        ADD_FAILURE() << "built a scene for a kept place";
    } catch (const SceneError& e) {
        EXPECT_THAT(e.problems(),
                    ElementsAre("scenes/scenes.jsonc: build index 3 has no scene yet"));
    }
}

TEST_F(SceneTest, ASceneThatFailsLeavesTheCurrentSceneRunning) {
    auto files = std::make_shared<MemoryContent>();
    // The table may also be a plain list, in which the position is the build index: good.jsonc is
    // 0 and bad.jsonc is 1.
    files->set("scenes/scenes.jsonc", R"({"scenes": ["good.jsonc", "bad.jsonc"]})");
    files->set("scenes/good.jsonc", R"({"objects": [{"name": "Clock", "UpdateCounter": {}}]})");
    // Has a Clock with an UpdateCounter of its own, so finding a Clock by name after the failed
    // load would prove nothing; the test compares the pointer as well.
    files->set("scenes/bad.jsonc",
               R"({"objects": [{"name": "Clock", "UpdateCounter": {}},
                               {"name": "B", "BindProbe": {"other": "Nowhere"}}]})");
    engine.setSceneLoader(std::make_unique<SceneFileLoader>(files));

    engine.loadScene(0);
    engine.frame(0.016f);
    ASSERT_EQ(engine.activeSceneIndex(), 0);
    GameObject* clock = engine.findObject("Clock");
    ASSERT_TRUE(clock);
    const auto* counter = clock->getComponent<UpdateCounter>();
    // Read here rather than assumed, so the check below does not depend on whether the frame that
    // loaded the scene also updated it.
    const int updatesBefore = counter->updates;
    const size_t liveBefore = engine.objects().liveCount();

    engine.loadScene(1);
    engine.frame(0.016f);
    engine.frame(0.016f);

    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_EQ(engine.findObject("Clock"), clock);
    // Both frames must have updated the old scene, including the one that dealt with the failed
    // load. Reading through counter relies on the old object not having been destroyed or rebuilt.
    EXPECT_EQ(counter->updates, updatesBefore + 2);
    // The objects of bad.jsonc that were built before its path failed must be gone again, and none
    // of the running scene's may be missing.
    EXPECT_EQ(engine.objects().liveCount(), liveBefore);
    EXPECT_TRUE(
        engine.log().contains("scene 1 does not validate; staying in scene 0", LogLevel::Error));
    EXPECT_TRUE(
        engine.log().contains("scenes/bad.jsonc: B: BindProbe.other: path \"Nowhere\" "
                              "leads to no object: there is no root object \"Nowhere\"",
                              LogLevel::Error));
}

// Content that counts how often each file is read.
class CountingContent final : public ContentReader {
  public:
    MemoryContent files;
    // Mutable because fetch is const yet has to count. Looking up a file that was not fetched adds
    // it with 0, so a check on it fails plainly instead of throwing.
    mutable std::map<std::string, int, std::less<>> reads;

    std::vector<std::string> list(std::string_view folder,
                                  std::string_view extension) const override {
        return files.list(folder, extension);
    }
    // Gives the name back unchanged, so problem lines start with the content name, such as
    // "scenes/bad.jsonc: ".
    std::string where(std::string_view name) const override { return std::string(name); }

  protected:
    std::optional<std::string> fetch(const std::string& name, std::size_t limit, Amount,
                                     ContentError& error) const override {
        // Counted before the read, so a fetch that finds nothing or fails counts as well. Listing
        // a folder does not go through here and is not counted.
        ++reads[name];
        return files.read(name, error, limit);
    }
};

// A scene visited again (the loading scene between every two stations) and a prefab that
// several scenes place are parsed once; each build is whole and fresh, a malformed file
// is reported at every try, and a file that was not there is looked for again.
TEST_F(SceneTest, TheGamesBuildsParseEachFileOnceAndBuildAfreshEachTime) {
    auto content = std::make_shared<CountingContent>();
    content->files.set("scenes/scenes.jsonc",
                       R"({"scenes": ["a.jsonc", "b.jsonc", "bad.jsonc", "late.jsonc"]})");
    content->files.set("scenes/a.jsonc", R"({"objects": [{"name": "Pan", "prefab": "p"},
                                                          {"name": "Solo", "BindTarget": {"tag": 3}}]})");
    content->files.set("scenes/b.jsonc", R"({"objects": [{"name": "Pot", "prefab": "p"}]})");
    content->files.set("scenes/prefabs/p.jsonc",
                       R"({"name": "P", "position": [1, 2], "BindTarget": {"tag": 5}})");
    content->files.set("scenes/bad.jsonc", R"({"objects": [)");
    SceneFileLoader loader(content);

    // Three visits, so that a cached file is used more than once. Scenes a and b both place prefab
    // p, which checks sharing between scenes as well as between visits.
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        auto a = loader.build(engine, 0);
        EXPECT_EQ(component<BindTarget>(*a, "Pan").tag, 5);
        EXPECT_EQ(component<BindTarget>(*a, "Solo").tag, 3);
        EXPECT_EQ(a->findPath("Pan")->transform().localPosition().x, 1);
        // What the last visit's scene was changed to is not what the next one starts from.
        component<BindTarget>(*a, "Pan").tag = 99;
        auto b = loader.build(engine, 1);
        EXPECT_EQ(component<BindTarget>(*b, "Pot").tag, 5);
        try {
            // Has to throw on every visit although the file is fetched once, as the counts below
            // demand, so the loader must keep the problems of a malformed file and report them
            // again.
            loader.build(engine, 2);
            ADD_FAILURE() << "built a malformed scene";
        } catch (const SceneError& e) {
            ASSERT_EQ(e.problems().size(), 1u);
            EXPECT_THAT(e.problems()[0], testing::StartsWith("scenes/bad.jsonc: "));
        }
    }
    for (const char* file :
         {"scenes/a.jsonc", "scenes/b.jsonc", "scenes/prefabs/p.jsonc", "scenes/bad.jsonc"})
        EXPECT_EQ(content->reads[file], 1) << file;

    // A missing file is handled unlike a malformed one: the failure must not be remembered, since
    // the same loader has to build the scene as soon as the file is there.
    EXPECT_THROW(loader.build(engine, 3), SceneError);
    content->files.set("scenes/late.jsonc", R"({"objects": [{"name": "Late"}]})");
    // The scene is a temporary that lives to the end of this statement, so the pointer may be
    // compared here but not kept.
    EXPECT_NE(loader.build(engine, 3)->findPath("Late"), nullptr);
}

// The scene reader builds its document event by event; it must come out as the parser's
// own document would, key order included, for every scene and prefab of the game and for a
// few shapes the game's files lack.
TEST(SceneJson, ReadsEveryFileAsThePlainParserDoes) {
    // Shapes that an event-driven reader can easily get wrong. 18446744073709551615 is 2^64 - 1
    // and fits no signed 64-bit number. In the repeated-key text x must take the later value but
    // stay first, giving {"x":[2,3],"y":{"k":1},"z":4}.
    std::vector<std::pair<std::string, std::string>> texts = {
        {"top-level list of scalars", R"([1, -2, 3.5, 18446744073709551615, true, null, "s"])"},
        {"lists in lists", R"({"a": [[], [[1], {}], [{"b": [2, {"c": []}]}]], "d": {}})"},
        {"a key written twice keeps its first place",
         R"({"x": 1, "y": {"k": 1}, "x": [2, 3], "z": 4})"},
        {"comments", "// a scene\n{\"objects\": [/* none */]}"},
        {"a bare number", "42"},
    };
    const std::filesystem::path scenes = std::filesystem::path(TB_SOURCE_DIR) / "assets/scenes";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scenes))
        if (entry.path().extension() == ".jsonc") {
            // Read as binary so that line endings reach both parsers just as they are on disk.
            std::ifstream in(entry.path(), std::ios::binary);
            texts.emplace_back(entry.path().filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
    // Guards against an empty or moved folder, which would let the test pass on the five texts
    // above alone: more than 20 in all means at least 16 files were found.
    ASSERT_GT(texts.size(), 20u);
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        std::vector<std::string> problems;
        const std::optional<Json> read = parseSceneJson(name, text, problems);
        // Demands a document, not an empty problem list: the text with the repeated key must still
        // yield one. The problems are printed only if it is missing.
        ASSERT_TRUE(read.has_value()) << testing::PrintToString(problems);
        const Json plain = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
        // Comparing the written-out text covers key order and the kind of number too, since a
        // whole 1 and a floating 1.0 are written differently.
        EXPECT_EQ(read->dump(), plain.dump());
    }
}

}  // namespace
}  // namespace rt
