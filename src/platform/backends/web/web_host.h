#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/common/pointer_router.h"
#include "platform/backends/gles2/image.h"

namespace rt {

class Engine;
class FrameDrawer;
class GameObject;
class Input;
class ScreenOverlay;

struct WebHostOptions {
    // The page's canvas, as a CSS selector.
    const char* canvas = "#canvas";
    ImageLoader images;
    ScreenOverlay* overlay = nullptr;
    // The drawing buffer follows the canvas's CSS size times the device's pixel ratio, as
    // sharp as the screen, up to this many pixels (a large tablet's screen): a frame
    // costs its pixels, and past this a child sees no difference.
    double maxPixels = 2560.0 * 1600.0;
    // Engine frames per animation frame, each of the real time elapsed, only the last
    // drawn: above 1 only to play a test faster (the game sees ordinary frames, and
    // drawing, the costly part of a software-rendered browser, is not repeated).
    int framesPerAnimationFrame = 1;
};

// The browser host: a WebGL 1 context on the page's canvas drawn by the shared GLES2
// renderer, the page's pointer, touch and key events, and one engine frame per
// animation frame of the browser. Each animation frame:
// 1. the drawing buffer follows the canvas's size (the window resized, the device
//    turned); the game's view is fitted into it as on the desktop;
// 2. the engine runs one frame on the real time elapsed (several for a faster test)
//    and draws in its frame-end hook, unless the overlay (test ads) holds the game, when
//    only the picture is drawn and sound is held (Audio::hostPass, every frame);
// 3. the time the frame's work took goes into a ring of recent frames (a figure the
//    browser tests read back; nothing in the game depends on it).
// Events arrive between animation frames: mouse button 0 is finger 0, each touch a
// finger of its own (1..), Escape the back key; moves are taken at the next frame. While the tab is
// hidden or the device is held upright the game and its sound hold; when it shows again they
// resume, and the time away never reaches the game. Device::quit() ends the loop and tells the page
// (it cannot close the tab).
class WebHost {
  public:
    // Nothing, with the reason in `error`, when WebGL cannot be had.
    static std::unique_ptr<WebHost> create(Engine& engine, WebHostOptions options,
                                           std::string& error);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Hands the loop to the browser; returns at once.
    void start();
    // One animation frame (the browser calls it).
    void step();

    bool hidden() const { return hidden_; }
    // The device held upright (the page shows its turn picture): the game and its sound
    // hold as in a hidden tab, until it is turned back on its side.
    void setUpright(bool upright);
    std::uint64_t framesRun() const { return framesRun_; }
    // JSON for the page's tests: frames, active scene, first-frame time, frame work,
    // whether sound is held.
    std::string status() const;
    void resetFrameStats();
    // Where the page must touch to reach an object (a path from a scene root), in CSS
    // pixels of the canvas; false when there is no such live object.
    bool touchPointOf(const std::string& path, double& x, double& y) const;
    void cssPointOf(const GameObject& object, double& x, double& y) const;
    // The next drawn frame samples a grid of its pixels (read before the browser shows
    // it, so no copy of the drawing buffer is kept); status() reports them.
    void samplePixelsNextFrame(int columns, int rows);

  private:
    WebHost(Engine& engine, WebHostOptions options);
    void syncCanvasSize();
    void setHidden(bool hidden);
    // Game and sound hold while the tab is hidden or the device upright; `why` is logged.
    void updateAway(const char* why);
    void drawNow();
    PixelRect view() const;
    Vec2 toPixel(double cssX, double cssY) const;
    // A move waits for the next animation frame, whose game frames take it in steps
    // (`along` 0..1 of the way; at 1 it is done): with several game frames in one
    // animation frame a finger sweeps through the game's time as it did through the real
    // one, so a rub counts as many moves as it would have. A press or a release first
    // takes its finger's move the whole way.
    void queueMove(int finger, Vec2 pixel);
    void applyMoves(float along);
    void flushMove(int finger);
    int fingerFor(long touchId, bool create);
    void releaseFinger(long touchId);

    // The page's event callbacks (in the .cpp) reach the members below.
    friend struct WebHostEvents;
    void mouse(int type, int button, double cssX, double cssY);
    void touch(int type, long id, double cssX, double cssY);
    void back(bool down);

    Engine& engine_;
    WebHostOptions options_;
    std::intptr_t context_ = 0;
    std::unique_ptr<FrameDrawer> drawer_;
    Input* input_ = nullptr;
    std::unique_ptr<PointerRouter> pointers_;
    double cssWidth_ = 0, cssHeight_ = 0;
    double pixelsPerCss_ = 1;
    // Touch identifiers of the browser → our fingers 1..kMaxFingers (0: free).
    std::array<long, PointerRouter::kMaxFingers + 1> touchIds_{};
    std::array<bool, PointerRouter::kMaxFingers + 1> touchUsed_{};
    struct Move {
        bool pending = false;
        Vec2 from, to;
    };
    std::array<Move, PointerRouter::kMaxFingers + 1> moves_{};
    std::array<Vec2, PointerRouter::kMaxFingers + 1> lastPixel_{};
    bool hidden_ = false;
    bool upright_ = false;
    bool away_ = false;  // hidden or upright
    bool contextLost_ = false;
    bool heldByOverlay_ = false;
    bool stopped_ = false;
    bool drawThisFrame_ = true;
    double last_ = 0;
    double created_ = 0;
    double firstFrameMs_ = -1;
    std::uint64_t framesRun_ = 0;
    // Milliseconds of work of the last frames, a ring.
    std::vector<float> work_;
    std::size_t workNext_ = 0;
    std::size_t workCount_ = 0;
    int sampleColumns_ = 0, sampleRows_ = 0;
    std::vector<std::uint32_t> samples_;
};

}  // namespace rt
