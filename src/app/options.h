#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game {

// What the program does. More modes come with the automation (headless runs,
// scripts, traces, autoplay); each has its own run function.
enum class RunMode { Window, Screenshot };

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
    AdsMode ads = AdsMode::Test;
    std::filesystem::path screenshotFile;
    double screenshotAt = 0;  // seconds of game time
    bool help = false;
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

}  // namespace game
