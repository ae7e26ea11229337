#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/gles2/image.h"
#include "platform/backends/gles2/renderer.h"
#include "platform/core/module.h"
#include "platform/render/draw_list.h"

namespace rt {

class Engine;
class ImagePrefetcher;
class ScreenOverlay;

// Gets a scene's assets ready when it loads: the renderer starts a new scene,
// lets go of the textures the new scene does not use, then loads the images of
// the objects that show, and the mixer reads the scene's clips. Images of
// inactive objects (panels, prompts) follow one at a time after the first
// picture (the first of them starts decoding only then, so it never competes with
// that picture), decoded and uploaded one after another, so they neither delay it nor
// stall the frame in which a child opens them. With a prefetcher, images decode on its threads: a
// scene loaded before the window exists has its images decoding while the window opens. A module,
// so the engine's scene-load listener stays free for others (the automation trace).
class SceneAssets final : public Module {
  public:
    explicit SceneAssets(Engine& engine) : engine_(engine) {}

    // A new renderer takes over the scene that is already there.
    void setRenderer(Renderer* renderer);
    void setPrefetcher(ImagePrefetcher* prefetcher) { prefetcher_ = prefetcher; }
    // Whether an image's file is here yet. A web page's later packs bring some pages a scene
    // may show only on a later visit; those are not warmed up before they come (they load
    // when drawn). Unset: every image is here.
    void setAvailable(std::function<bool(std::string_view image)> available) {
        available_ = std::move(available);
    }
    void sceneLoaded() override;
    // Uploads the next waiting image once it is decoded; called after a frame is drawn.
    void warmUp();
    // The system is short of memory: the textures of what the last frame did not draw go,
    // and no hidden image is warmed up any more; they load again when they show. Returns
    // how many textures went.
    std::size_t lowMemory();
    // A new GL context replaced a lost one: every texture the renderer had comes back from
    // the cooked images (decoded side by side when there is a prefetcher). Returns how many.
    std::size_t contextLost();
    size_t waiting() const { return waiting_.size(); }

  private:
    void prepare(bool newScene);
    // Starts decoding the next hidden image to warm up.
    void prefetchNext();

    Engine& engine_;
    Renderer* renderer_ = nullptr;
    ImagePrefetcher* prefetcher_ = nullptr;
    std::vector<std::string> waiting_;  // back first
    std::vector<std::string> shown_, hidden_;
    int drawnFrames_ = 0;  // since the scene's images were last gathered
    std::function<bool(std::string_view)> available_;
};

// How the frames of a scene were drawn, for the trace and --stats.
struct DrawTally {
    int scene = -1;
    long frames = 0;
    long long drawCalls = 0;
    int maxDrawCalls = 0;
    int maxQuads = 0;
    std::size_t maxTextureBytes = 0;  // pixels on the GPU, the most at once

    void add(const RenderStats& frame, std::size_t textureBytes);
    double meanDrawCalls() const {
        return frames ? static_cast<double>(drawCalls) / static_cast<double>(frames) : 0;
    }
};

// One frame's picture: the render model's draw list, the host's overlay on top
// (test ads), drawn by the GLES2 renderer into the current framebuffer. Needs
// a current GL context for its whole life.
class FrameDrawer {
  public:
    FrameDrawer(Engine& engine, ImageLoader images, ScreenOverlay* overlay);
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    // Builds the list from the live objects and draws it over the whole framebuffer.
    void draw(int widthPx, int heightPx);

    Renderer& renderer() { return *renderer_; }
    // The frames of this visit of the scene, and of every scene over the whole run.
    const DrawTally& visit() const { return visit_; }
    const std::map<int, DrawTally>& byScene() const { return byScene_; }
    // What the last draw() drew (its aspect is the fitted view's).
    const DrawList& lastList() const;

  private:
    Engine& engine_;
    ScreenOverlay* overlay_;
    std::unique_ptr<Renderer> renderer_;
    DrawTally visit_;
    std::map<int, DrawTally> byScene_;
    DrawTally* sceneTally_ = nullptr;
};

}  // namespace rt
