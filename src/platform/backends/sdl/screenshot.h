#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/backends/gles2/image.h"

namespace rt {

class Engine;
class ContentReader;
class ScreenOverlay;

struct ScreenshotOptions {
    int width = 1280;
    int height = 723;
    // Game time to run before the picture is taken, in frames of kScreenshotStep. A
    // scene load still pending is done first, by a frame of no time.
    double seconds = 0;
    std::shared_ptr<const ContentReader> cooked;
    ImageLoader images;  // as in SdlHostOptions
    ScreenOverlay* overlay = nullptr;
};

struct Screenshot {
    Image image;
    int frames = 0;
    // Real seconds from the start of the capture to the drawn frame.
    double drawnAfter = 0;
};

// Runs the engine in a hidden window (SDL's offscreen driver unless
// SDL_VIDEODRIVER names another; Mesa's software GLES2 needs no display) at a
// fixed step, as fast as the CPU allows and without waiting for vsync, then
// draws the frame and reads it back. Nothing, with the reason, when no GL
// context can be had.
std::optional<Screenshot> captureScreenshot(Engine& engine, const ScreenshotOptions& options,
                                            std::string& error);

inline constexpr float kScreenshotStep = 1.0f / 60.0f;

}  // namespace rt
