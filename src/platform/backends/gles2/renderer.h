#pragma once

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/backends/gles2/image.h"
#include "platform/render/atlas_index.h"
#include "platform/render/draw_list.h"

namespace rt {

// A rectangle of the window in pixels, y counted from the bottom as GL does.
struct ViewportRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(ViewportRect, ViewportRect) = default;
};

// The largest rectangle of shape `aspect` (width / height) that fits the
// window, centred; the whole window when the aspect is unusable.
ViewportRect fitViewport(float aspect, int windowWidthPx, int windowHeightPx);

// What the last draw() did, for tests and benchmarks.
struct RenderStats {
    int quads = 0;
    int drawCalls = 0;
    std::size_t uploadedBytes = 0;
};

// Draws a DrawList with OpenGL ES 2 (WebGL 1 compatible): premultiplied alpha,
// one streamed vertex buffer per frame, quads of one mask mode and up to eight textures in
// one draw call (each bound to a unit of its own, each quad naming its unit), sprite masks
// through the stencil buffer. A scene that draws from a background, a few pages and a
// panel's page is then one call while no mask mode changes.
//
// Calls are joined across what lies between them when nothing between overlaps: a quad is
// drawn with the latest earlier call of its state that has its texture or a unit free, if
// no quad drawn after that call (so far) overlaps its bounds in the window. Two quads that
// overlap are always drawn in the list's order (within a call GL keeps the order of its
// triangles), so the picture is the same, pixel for pixel, with fewer draw calls.
//
// Needs a current GL context with 8 stencil bits for its whole lifetime,
// construction and destruction included; it draws into whatever framebuffer
// is bound.
//
// With an atlas index, a sprite of the scene's pages is drawn from its page (one texture
// for many sprites, so one draw call for a run of them); anything else from its own file.
//
// Textures are loaded on first use and tracked per scene: call beginScene()
// when a scene starts; a texture that is not drawn or preloaded during a whole
// scene is released at the following beginScene(). To drop the old scene's
// textures right away, preload() the new scene's images and call
// releaseUnused().
class Renderer {
  public:
    using ErrorSink = std::function<void(std::string_view message)>;

    // Errors (a missing image, a broken driver) go to `onError`, each missing
    // image once; without a sink they are printed to stderr.
    explicit Renderer(ImageLoader loader, ErrorSink onError = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the whole window to the background, draws the backdrop across the
    // whole window, then masks, world and overlay clipped to the fitted viewport.
    void draw(const DrawList& list, int windowWidthPx, int windowHeightPx);

    // Where sprites are found in pages; null (the default) draws each from its own file.
    // The index must outlive the renderer; its selected scene says which pages count.
    void setAtlas(const AtlasIndex* atlas) { atlas_ = atlas; }

    void beginScene();
    // Loads the image's texture (its page, with an atlas) now, so the first frame does not,
    // and keeps it for this scene.
    void preload(std::string_view image);
    // Releases every texture not used since the last beginScene().
    void releaseUnused();
    // Releases every texture the last draw() did not use (the system is short of memory:
    // hidden panels and prompts load again when they show). Returns how many went.
    std::size_t releaseUndrawn();

    // The GL context was lost and a new one is current (Android takes it while the app is
    // in the background; WebGL may too): the old context's names mean nothing in the new
    // one, which hands out the same numbers, so they are forgotten, never deleted. The
    // shaders and buffers are built again and every texture is loaded and uploaded again
    // through the loader, so the next draw() is the same picture. Returns how many
    // textures came back.
    std::size_t contextLost();

    // Off, every quad is drawn in the list's order and only neighbours of one texture share
    // a call (to compare the pictures).
    void setJoinRuns(bool join) { joinRuns_ = join; }

    // False when the shaders could not be built; draw() then does nothing.
    bool ready() const { return spritePrograms_[0].id != 0; }
    const RenderStats& lastFrame() const { return stats_; }
    // Textures on the GPU (failed ones, drawn as the placeholder, do not count).
    std::size_t residentTextures() const;
    // Whether the image's texture (its page, with an atlas) is on the GPU.
    bool isResident(std::string_view image) const;
    // The files (images and pages) with a texture on the GPU.
    std::vector<std::string> residentImages() const;
    // Bytes of pixels on the GPU.
    std::size_t residentBytes() const;

  private:
    // Textures one draw call may sample: every GLES2 and WebGL 1 GPU has at least 8 units.
    static constexpr int kMaxUnits = 8;
    struct Vertex {
        float x, y, u, v;
        std::uint8_t rgba[4];
        std::uint8_t slot[4];  // the first: which of its batch's textures the quad samples
    };
    enum class Pass : std::uint8_t { Mask, Color };
    // Where a quad lies in the window's clip space.
    struct Bounds {
        float x0, y0, x1, y1;
        bool overlaps(const Bounds& o) const {
            return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
        }
        void add(const Bounds& o) {
            x0 = std::min(x0, o.x0);
            y0 = std::min(y0, o.y0);
            x1 = std::max(x1, o.x1);
            y1 = std::max(y1, o.y1);
        }
    };
    struct Batch {
        std::array<GLuint, kMaxUnits> textures;  // bound to units 0..units-1
        int units;
        Pass pass;
        MaskInteraction mask;
        bool clipped;   // to the fitted viewport (everything but the backdrop)
        int firstQuad;  // in vertices_, once the batches are laid out
        int quadCount;
        int head, tail;  // its quads in the order they came, linked through quadNext_
        Bounds bounds;   // of all its quads
        int slotOf(GLuint texture) const {
            for (int u = 0; u < units; ++u)
                if (textures[static_cast<std::size_t>(u)] == texture) return u;
            return -1;
        }
    };
    struct Texture {
        GLuint id = 0;  // 0: the image failed and the placeholder stands in
        std::size_t bytes = 0;
        unsigned sceneStamp = 0;
        unsigned drawStamp = 0;  // the draw() that last used it
    };
    struct Program {
        GLuint id = 0;
        bool tried = false;  // built, or failed and reported
    };
    // One program for each count of textures a call samples (1, 2, 4, up to the units the
    // GPU has): a software GPU runs every lookup of the shader at each pixel, so a call runs
    // no more of them than its textures need. Each is built as a call first needs it.
    static constexpr int kProgramLevels = 4;
    static_assert(1 << (kProgramLevels - 1) >= kMaxUnits);
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    void createGlObjects();
    // Makes the driver free the textures just deleted (see the definition).
    void letGoOfDeleted();
    // The texture `image` is drawn from, and where in it (null: the whole texture).
    GLuint textureFor(std::string_view image, bool drawing, const AtlasIndex::Place** place);
    // Loads the file and uploads it; 0 (reported once) when it cannot.
    GLuint loadTexture(std::string_view file, std::size_t& bytes);
    GLuint upload(Image& image, bool premultiplied);
    // `viewToWindow` takes the quad from the view's clip space to the window's.
    void append(const DrawQuad& quad, Pass pass, MaskInteraction mask, bool clipped,
                const Affine2& viewToWindow);
    // The batch a quad of this state with these bounds joins, or -1 for a new one.
    int batchFor(GLuint texture, Pass pass, MaskInteraction mask, bool clipped,
                 const Bounds& bounds) const;
    void layOutBatches();
    void ensureIndices(int quads);
    void reportOnce(std::string_view image, const std::string& why);
    Program buildProgram(int units, bool mask);
    // The program a call of `units` textures in `pass` draws with (id 0: it cannot be built).
    const Program& programFor(Pass pass, int units);
    void error(std::string_view message);

    ImageLoader loader_;
    ErrorSink onError_;
    const AtlasIndex* atlas_ = nullptr;
    std::array<Program, kProgramLevels> spritePrograms_{}, maskPrograms_{};
    GLuint vertexBuffer_ = 0, indexBuffer_ = 0;
    GLuint white_ = 0, placeholder_ = 0;
    std::size_t vertexCapacityBytes_ = 0;
    int indexCapacityQuads_ = 0;
    GLint maxTextureSize_ = 0;
    int units_ = 1;  // texture units a batch may use

    std::unordered_map<std::string, Texture, NameHash, std::equal_to<>> textures_;
    std::unordered_set<std::string, NameHash, std::equal_to<>> reported_;
    unsigned sceneStamp_ = 1;
    unsigned drawStamp_ = 0;

    // Reused every frame so a steady scene allocates nothing.
    std::vector<Vertex> vertices_;      // batch by batch, as drawn
    std::vector<Vertex> quadVertices_;  // four a quad, in the list's order
    std::vector<Bounds> quadBounds_;
    std::vector<int> quadNext_;  // the next quad of its batch, or -1
    std::vector<Batch> batches_;
    bool joinRuns_ = true;
    // The previous quad's image (valid only inside draw()) and its texture.
    std::string_view lastImage_;
    GLuint lastTexture_ = 0;
    const AtlasIndex::Place* lastPlace_ = nullptr;
    RenderStats stats_;
};

// Reads RGBA8 pixels of the bound framebuffer, rows from the top down.
std::vector<std::uint8_t> readPixels(int x, int y, int width, int height);

}  // namespace rt
