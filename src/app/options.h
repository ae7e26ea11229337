#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game {

// What the program does; each mode has its own run function. Scripts, traces and
// autoplay work in the window and headless alike.
enum class RunMode { Window, Screenshot, Headless };

enum class AdsMode { Off, Test };

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(PixelSize, PixelSize) = default;
};

inline constexpr PixelSize kDefaultWindowSize{1280, 723};

struct AppOptions {
    RunMode mode = RunMode::Window;
    bool fullscreen = false;
    PixelSize size = kDefaultWindowSize;  // the window's, or the screenshot's
    int scene = 0;                        // build index of the first scene
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> assets;
    std::optional<bool> online;  // --online / --offline; unset: the machine's network state
    // No ad network on the desktop: nothing is ever ready, so nothing shows. Test ads are for
    // tests and demonstrations (--ads test).
    AdsMode ads = AdsMode::Off;
    std::filesystem::path screenshotFile;
    double screenshotAt = 0;  // seconds of game time

    // Automation.
    std::optional<std::filesystem::path> script;  // --script FILE
    std::optional<std::filesystem::path> trace;   // --trace FILE (JSON lines)
    bool autoplay = false;
    unsigned seed = 1;              // choices the autoplay makes when not fixed below
    std::optional<int> product;     // 0 cake, 1 donut
    std::optional<int> recipe;      // 0, 1 or 2
    int loops = 0;                  // deliveries before the autoplay ends; 0: no limit
    std::optional<double> seconds;  // run time after which the run ends (headless: a limit)
    std::optional<std::filesystem::path> shots;   // window: a PNG at every scene change
    std::optional<double> monkey;                 // seconds of random child play
    std::optional<std::filesystem::path> record;  // the monkey's moves, as a script
    int leave = 0;           // the run ends well once it has left this many scenes (0: no such end)
    bool edgeCheck = false;  // errors for touchable things that wait unseen in the window's edges
    bool help = false;
    bool version = false;
    bool stats = false;  // in the window: print each scene's draw calls at the end
};

struct ParsedOptions {
    AppOptions options;
    std::string error;  // empty when the command line was understood
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program's name. Options take their value as
// the next argument or after '=' (--scene=3).
ParsedOptions parseOptions(std::span<const std::string_view> args);
ParsedOptions parseOptions(int argc, const char* const* argv);

std::string usage(std::string_view program);

// "tinybakery 0.1.0": the program and the version it was built as.
std::string versionLine();

}  // namespace game
