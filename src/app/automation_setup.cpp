// The automation made from the command line: the script read and parsed before the game
// starts, the replay command of a monkey run, the trace opened and hooked up.
#include <fstream>
#include <sstream>

#include "app/automation.h"
#include "app/options.h"
#include "platform/core/engine.h"

namespace game {

// Gathers the whole configuration before touching the module, so a script that cannot be read or
// parsed, or a pictures folder that cannot be made, returns its message with the automation still
// unconfigured. Only the trace can fail after that. The order at the end matters: configure, then
// the trace, then observe.
std::optional<std::string> setUpAutomation(rt::Engine& engine, const AppOptions& options,
                                           Trace::Clock clock,
                                           std::function<void(const std::filesystem::path&)> shot) {
    Automation& automation = engine.module<Automation>();
    AutomationConfig config;
    if (options.script) {
        std::ifstream in(*options.script);
        if (!in) return "cannot read the script " + options.script->string();
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        config.scriptName = options.script->filename().string();
        auto lines = parseScript(text.str(), config.scriptName, error);
        if (!lines) return error;
        // With no lines and no autoplay, active() would be false and the run would play nothing.
        if (lines->empty()) return "the script " + options.script->string() + " has no commands";
        config.script = std::move(*lines);
    }
    config.autoplay = options.autoplay;
    config.seed = options.seed;
    config.product = options.product;
    config.recipe = options.recipe;
    config.loops = options.loops;
    config.timeLimit = options.seconds;
    config.monkeySeconds = options.monkey;
    config.record = options.record;
    config.leave = options.leave;
    if (options.monkey) {
        std::string replay = "tinybakery --headless --scene " + std::to_string(options.scene);
        // Product and recipe are named only if they were given: configure() draws each missing one
        // from the seed, so naming a drawn one would shift the later draws.
        if (options.product)
            replay += *options.product == 0 ? " --product cake" : " --product donut";
        if (options.recipe) replay += " --recipe " + std::to_string(*options.recipe);
        // The guide's choices in later loops come from the seed.
        replay += " --seed " + std::to_string(options.seed);
        // Without a record the moves are only printed when the run fails, so FILE marks where the
        // saved script's path goes.
        replay += " --script " + (options.record ? options.record->string() : std::string("FILE"));
        replay += " --autoplay";
        // A leave of 1 gives --one-scene, 3 gives --leave 3, and 0 adds nothing.
        if (options.leave == 1) replay += " --one-scene";
        if (options.leave > 1) replay += " --leave " + std::to_string(options.leave);
        if (options.loops > 0) replay += " --loops " + std::to_string(options.loops);
        if (!(options.size == kDefaultWindowSize))
            replay += " --size " + std::to_string(options.size.width) + "x" +
                      std::to_string(options.size.height);
        config.replayCommand = replay;
    }
    config.screenshot = std::move(shot);
    if (options.shots) {
        // With the error code a failure comes back as a message instead of an exception; a folder
        // that already exists is no error.
        std::error_code ec;
        std::filesystem::create_directories(*options.shots, ec);
        if (ec) return "cannot make " + options.shots->string() + ": " + ec.message();
        config.shotsDir = options.shots;
    }
    automation.configure(std::move(config));
    if (options.trace && !automation.openTrace(*options.trace, std::move(clock)))
        return "cannot write the trace " + options.trace->string();
    // Comes after openTrace() because the services are hooked only if a trace exists. Without one
    // it still sets the listeners that count scene loads and error lines.
    automation.observe();
    return std::nullopt;
}

}  // namespace game
