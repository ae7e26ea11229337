#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"

namespace rt {
class Engine;
class Mixer;
}  // namespace rt

namespace game {

// The automation (scripts, traces, autoplay, the headless mode) and the guide's idle hint
// know the game's components, so they live in their own library that only the game program
// links; test programs that run the app with a component of their own (the window probe)
// go without. It fills these in when it is linked.
// How the frames of one visit of a scene were drawn in the window.
struct DrawnFrames {
    int scene = -1;
    long frames = 0;
    int maxDrawCalls = 0;
    double meanDrawCalls = 0;
    int maxQuads = 0;
};

struct AutomationHooks {
    using Shot = std::function<void(const std::filesystem::path&)>;
    // The game's own modules every mode adds (the idle hint).
    std::function<void(rt::Engine&)> installGame;
    // Script, autoplay and trace for a run; returns why not, if not.
    std::function<std::optional<std::string>(rt::Engine&, const AppOptions&,
                                             std::function<double()> clock, Shot)>
        setUp;
    // The mixer, with the trace listening in.
    std::function<std::unique_ptr<rt::Mixer>(rt::Engine&, std::unique_ptr<rt::Mixer>)> wrapMixer;
    std::function<int(const AppOptions&)> runHeadless;
    // The outcome of an automated run in a window once it has closed: 0, or 1 when a
    // script line failed, the autoplay was stuck or the time ran out (as headless).
    std::function<int(rt::Engine&)> exitCode;
    // The window tells the trace how many textures its renderer holds.
    std::function<void(rt::Engine&, std::function<size_t()>)> countTextures;
    // And how the visit of the scene that is ending was drawn, for the trace.
    std::function<void(rt::Engine&, std::function<DrawnFrames()>)> countDrawCalls;
};

AutomationHooks& automationHooks();

// Whether the command line asks for anything the hooks give.
bool wantsAutomation(const AppOptions& options);

}  // namespace game
