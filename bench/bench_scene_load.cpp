// Loading a scene file: parse, instantiate and bind a generated scene of
// 1,000 objects (100 groups of a root and 9 children), 200 of them with a
// component whose fields cover the common kinds: numbers, strings, vectors,
// colours, enums, lists and references to other objects and components. And
// the parse of one long flat list of objects, at three lengths, to show that
// it grows with the length.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_file_loader.h"

namespace {

RT_ENUM(BenchMode, Idle, Wobble, Hop)

class BenchTarget final : public rt::Component {
  public:
    int id = 0;
};
RT_REGISTER(BenchTarget, RT_FIELD(id));

class BenchMover final : public rt::Component {
  public:
    float speed = 0;
    int steps = 0;
    bool loop = false;
    std::string label;
    rt::Vec3 destination;
    rt::Color tint;
    BenchMode mode = BenchMode::Idle;
    std::vector<int> values;
    rt::Ref<rt::GameObject> partner;
    rt::Ref<BenchTarget> target;
    std::vector<rt::Ref<rt::GameObject>> waypoints;
};
// The JSON keys that generatedScene() writes under "BenchMover" are these field names, so a field
// renamed here has to be renamed there too.
RT_REGISTER(BenchMover, RT_FIELD(speed) RT_FIELD(steps) RT_FIELD(loop) RT_FIELD(label)
                            RT_FIELD(destination) RT_FIELD(tint) RT_FIELD(mode) RT_FIELD(values)
                                RT_FIELD(partner) RT_FIELD(target) RT_FIELD(waypoints));

// Names an object by its path from the scene's root, the form in which the generated scene writes
// its references: itemPath(3, 2) is "Group3/Item2".
std::string itemPath(int group, int item) {
    return "Group" + std::to_string(group) + "/Item" + std::to_string(item);
}

// 100 components of each type: a mover on items 1 and 2 of even groups, a
// target on items 1 and 2 of odd groups; movers point at the next group's targets.
std::string generatedScene() {
    rt::Json objects = rt::Json::array();
    for (int group = 0; group < 100; ++group) {
        // Groups stand on a 10 by 10 grid: group 37 is at (7, 3). This position has two numbers
        // and the children's have three, so both forms get loaded.
        rt::Json root = {{"name", "Group" + std::to_string(group)},
                         {"position", {group % 10, group / 10}}};
        rt::Json children = rt::Json::array();
        for (int item = 0; item < 9; ++item) {
            rt::Json child = {{"name", "Item" + std::to_string(item)},
                              {"position", {item * 0.5, 0, 0}},
                              {"rotation", item * 10},
                              {"scale", 1.5}};
            if (item == 1 || item == 2) {
                if (group % 2 == 0) {
                    // Just even groups come here, so next is at most 99 and the remainder never
                    // wraps. The next group is odd and has a BenchTarget on the same item number,
                    // so "target" names an object that carries one: group 4, item 2 points at
                    // Group5/Item2.
                    const int next = (group + 1) % 100;
                    child["BenchMover"] = {
                        {"speed", 2.5},
                        {"steps", item},
                        {"loop", true},
                        {"label", "mover " + std::to_string(group)},
                        {"destination", {1, 2, 3}},
                        {"tint", "#ffcc88"},
                        {"mode", "Hop"},
                        {"values", {1, 2, 3, 4}},
                        {"partner", itemPath(next, 0)},
                        {"target", itemPath(next, item)},
                        {"waypoints", {itemPath(group, 3), itemPath(group, 4), itemPath(next, 5)}}};
                } else {
                    child["BenchTarget"] = {{"id", group * 10 + item}};
                }
            }
            children.push_back(std::move(child));
        }
        root["children"] = std::move(children);
        objects.push_back(std::move(root));
    }
    // The leading comment line makes the text JSON with comments, which a parser for plain JSON
    // alone would refuse. dump(2) indents, so the parse also has whitespace to get through.
    return "// generated for the scene load benchmark\n" +
           rt::Json{{"objects", std::move(objects)}}.dump(2);
}

std::shared_ptr<rt::MemoryContent> files() {
    auto f = std::make_shared<rt::MemoryContent>();
    f->set("scenes/scenes.jsonc", R"({"scenes": ["generated.jsonc"]})");
    f->set("scenes/generated.jsonc", generatedScene());
    return f;
}

void BM_SceneLoad_1000Objects_200Components(benchmark::State& state) {
    rt::Engine engine;
    rt::SceneFileLoader loader(files());
    size_t objects = 0;
    for (auto _ : state) {
        // Just the build is timed. Counting has to come before reset(), while the scene is still
        // there, and reset() before the next pass, so that scenes do not pile up in the engine.
        std::unique_ptr<rt::Scene> scene = loader.build(engine, 0);
        state.PauseTiming();
        objects = engine.objects().liveCount();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["objects+components"] = static_cast<double>(objects);
    state.counters["bytes"] = static_cast<double>(generatedScene().size());
}
BENCHMARK(BM_SceneLoad_1000Objects_200Components)->Unit(benchmark::kMillisecond);

// The parse alone, to see what the rest of the load costs.
void BM_SceneParse_1000Objects(benchmark::State& state) {
    // Made once before the loop, so building the text is not part of the measured parse.
    const std::string text = generatedScene();
    for (auto _ : state) {
        std::vector<std::string> problems;
        auto json = rt::parseSceneJson("scenes/generated.jsonc", text, problems);
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_SceneParse_1000Objects)->Unit(benchmark::kMillisecond);

// One long list of small objects: the parse grows with the list's length, not its square.
std::string flatScene(int objects) {
    std::string text = "{\"objects\": [\n";
    for (int i = 0; i < objects; ++i) {
        if (i > 0) text += ",\n";
        text += R"(  {"name": "O)" + std::to_string(i) + R"(", "position": [1, 2], "sprite": {}})";
    }
    return text + "\n]}\n";
}

void BM_SceneParse_FlatList(benchmark::State& state) {
    const std::string text = flatScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> problems;
        auto json = rt::parseSceneJson("scenes/flat.jsonc", text, problems);
        benchmark::DoNotOptimize(json);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneParse_FlatList)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
