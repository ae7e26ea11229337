/*
 * Turns a draw list into batched GLES2 draw calls and keeps the textures they need. In draw,
 * append resolves a quad's image through textureFor, writes its four corners and puts it in a
 * batch chosen by batchFor; layOutBatches then makes each batch's quads contiguous, and one upload
 * feeds a loop that changes GL state where neighbouring batches differ. Textures are kept by file
 * name with a scene stamp and a draw stamp, which decide what releaseUnused and releaseUndrawn
 * delete. The last image looked up is cached as a view of the caller's string, so the cache has to
 * be cleared before that string can go. A GL context must be current whenever GL objects are made,
 * used or deleted.
 */
#include "platform/backends/gles2/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace rt {

namespace {

// Indices are 16-bit (WebGL 1 has no 32-bit indices without an extension), so
// one draw call reaches at most this many quads; longer runs are split.
constexpr int kMaxQuadsPerDraw = 65536 / 4;

constexpr GLuint kPositionAttrib = 0;
constexpr GLuint kTexCoordAttrib = 1;
constexpr GLuint kColorAttrib = 2;
constexpr GLuint kSlotAttrib = 3;

const char* const kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColor;
attribute float aSlot;
varying vec2 vTexCoord;
varying vec4 vColor;
varying float vSlot;
void main() {
    vTexCoord = aTexCoord;
    vSlot = aSlot;
    // Tints arrive with straight alpha; the blend function expects premultiplied.
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// highp where the GPU has it: mediump texture coordinates blur large atlases.
const char* const kFragmentPrecision =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n"
    "#endif\n";

// A fragment shader that samples the texture of its quad's slot: GLSL ES 1.00 indexes
// samplers only by constants, so the slot picks one of `units` fixed lookups. The slot is
// the same at every corner of a quad, so its interpolated value is never between two.
std::string fragmentShader(int units, bool mask) {
    std::string s = kFragmentPrecision;
    for (int i = 0; i < units; ++i) s += "uniform sampler2D uTexture" + std::to_string(i) + ";\n";
    s += "varying vec2 vTexCoord;\nvarying vec4 vColor;\nvarying float vSlot;\n";
    s += "vec4 texel() {\n";
    // The limits lie halfway between slots, so a small interpolation error picks the same texture.
    // With three units, a slot below 0.5 reads uTexture0, one below 1.5 reads uTexture1, and the
    // rest fall through to uTexture2.
    for (int i = 0; i + 1 < units; ++i)
        s += "    if (vSlot < " + std::to_string(i) + ".5) return texture2D(uTexture" +
             std::to_string(i) + ", vTexCoord);\n";
    // The last unit needs no test, so a one-texture shader has no branch at all. This needs units
    // to be at least 1, which the clamp in createGlObjects ensures.
    s += "    return texture2D(uTexture" + std::to_string(units - 1) + ", vTexCoord);\n}\n";
    // Colour writes are off while masks draw; only the stencil sees the fragments kept.
    s += mask ? "void main() {\n    if (texel().a <= 0.5) discard;\n    gl_FragColor = "
                "vec4(1.0);\n}\n"
              : "void main() {\n    gl_FragColor = texel() * vColor;\n}\n";
    return s;
}

// Clamping comes before the scaling so that a colour outside 0 to 1 saturates instead of wrapping
// round in the byte. 0.5 becomes 127.5, which rounds to 128.
std::uint8_t toByte(float c) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

const void* bufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // GL's way to address inside a bound VBO
}

// Returns 0 on failure and puts the driver's message, cut to fit the buffer, in log; on success
// log is left as it was.
GLuint compileShader(GLenum type, const char* source, std::string& log) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char text[1024] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    log = text;
    glDeleteShader(shader);
    return 0;
}

// Leaves the new texture bound on the active unit. Draw does not rely on earlier bindings, so a
// load between frames or during append does not upset it.
GLuint makeTexture(int width, int height, const std::uint8_t* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Sprites are rarely power-of-two sized: GLES2 then allows only clamping and no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

}  // namespace

// Fits the largest centred rectangle of the given aspect into the window. For aspect 2 in 1000 by
// 800, full height would need a width of 1600, so the width stays 1000, the height becomes 500 and
// y is 150. An extreme aspect can round a side to 0, which draw checks for.
ViewportRect fitViewport(float aspect, int windowWidthPx, int windowHeightPx) {
    ViewportRect r{0, 0, std::max(windowWidthPx, 0), std::max(windowHeightPx, 0)};
    // Written as a negated comparison so that NaN fails it too; an unusable aspect gets the whole
    // window.
    if (!(aspect > 0.0f) || !std::isfinite(aspect) || r.width == 0 || r.height == 0) return r;
    const float fullWidth = static_cast<float>(r.height) * aspect;
    if (fullWidth <= static_cast<float>(r.width)) {
        const int w = std::min(r.width, static_cast<int>(std::lround(fullWidth)));
        r.x = (r.width - w) / 2;
        r.width = w;
    } else {
        const float fullHeight = static_cast<float>(r.width) / aspect;
        const int h = std::min(r.height, static_cast<int>(std::lround(fullHeight)));
        r.y = (r.height - h) / 2;
        r.height = h;
    }
    return r;
}

// The callbacks are taken before any GL work, because making the GL objects can already report an
// error.
Renderer::Renderer(ImageLoader loader, ErrorSink onError)
    : loader_(std::move(loader)), onError_(std::move(onError)) {
    createGlObjects();
}

// Shared by the constructor and contextLost, so it must set everything that depends on the
// context, the limits included.
void Renderer::createGlObjects() {
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    // Comes before programFor, which caps a program's texture count by units_. The upper limit
    // matches the fixed array of bound textures in draw.
    units_ = std::clamp(units, 1, kMaxUnits);
    // The cheapest at once, which tells whether this GPU builds the shaders at all.
    programFor(Pass::Color, 1);

    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);

    // A quad without an image samples this texture; multiplying by white leaves just its tint.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white);
    const std::uint8_t magenta[4] = {255, 0, 255, 255};
    placeholder_ = makeTexture(1, 1, magenta);

    // loadTexture compares against this limit, so it has to be known before the first image is
    // loaded, also after a lost context.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits == 0)
        error("renderer: the framebuffer has no stencil; sprite masks will not clip");
}

Renderer::~Renderer() {
    for (auto& [name, texture] : textures_)
        if (texture.id) glDeleteTextures(1, &texture.id);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &placeholder_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    for (const auto* programs : {&spritePrograms_, &maskPrograms_})
        for (const Program& p : *programs)
            if (p.id) glDeleteProgram(p.id);
}

void Renderer::error(std::string_view message) {
    if (onError_) {
        onError_(message);
    } else {
        // The precision bounds the print, since a string_view need not end in a zero byte.
        std::fprintf(stderr, "error: %.*s\n", static_cast<int>(message.size()), message.data());
    }
}

// Rounds the unit count up to a power of two, so a few programs serve every batch. Three units go
// to level 2, whose program has four lookups, or units_ of them if the GPU offers fewer. Level 0
// is the one-texture program that letGoOfDeleted relies on.
const Renderer::Program& Renderer::programFor(Pass pass, int units) {
    int level = 0;
    while (level + 1 < kProgramLevels && (1 << level) < units) ++level;
    Program& p =
        (pass == Pass::Mask ? maskPrograms_ : spritePrograms_)[static_cast<std::size_t>(level)];
    // A failed build counts as tried as well, so it is not repeated and reported again on every
    // frame.
    if (!p.tried) p = buildProgram(std::min(1 << level, units_), pass == Pass::Mask);
    return p;
}

Renderer::Program Renderer::buildProgram(int units, bool mask) {
    std::string log;
    const std::string fragmentSource = fragmentShader(units, mask);
    GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader, log);
    // Skipped when the vertex shader failed, so log still holds that first reason.
    GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, fragmentSource.c_str(), log) : 0;
    Program p;
    p.tried = true;
    if (vs && fs) {
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        // Both programs share attribute slots, so switching between them needs no re-setup.
        glBindAttribLocation(p.id, kPositionAttrib, "aPosition");
        glBindAttribLocation(p.id, kTexCoordAttrib, "aTexCoord");
        glBindAttribLocation(p.id, kColorAttrib, "aColor");
        glBindAttribLocation(p.id, kSlotAttrib, "aSlot");
        // Attribute locations take effect at link time, so the binds above have to come first.
        glLinkProgram(p.id);
        GLint ok = GL_FALSE;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char text[1024] = {};
            glGetProgramInfoLog(p.id, sizeof text, nullptr, text);
            log = text;
            glDeleteProgram(p.id);
            p.id = 0;
        } else {
            // glUniform1i acts on the program in use, hence the switch. The values stay with the
            // program, so sampler i reads unit i from here on and draw has no uniforms to set.
            glUseProgram(p.id);
            for (int i = 0; i < units; ++i)
                glUniform1i(glGetUniformLocation(p.id, ("uTexture" + std::to_string(i)).c_str()),
                            i);
        }
    }
    // GL keeps a shader alive while it is attached to a program, so a linked program does not need
    // these handles any more.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!p.id) error("renderer: shader build failed: " + log);
    return p;
}

// Neither the release methods nor contextLost clear reported_, so an image that fails again in a
// later scene stays quiet.
void Renderer::reportOnce(std::string_view image, const std::string& why) {
    if (reported_.find(image) != reported_.end()) return;
    reported_.emplace(image);
    error("renderer: cannot load image '" + std::string(image) + "' (" + why +
          "); drawing a placeholder");
}

GLuint Renderer::upload(Image& image, bool premultiplied) {
    // Premultiplied once here (unless the loader did) so linear filtering never bleeds the
    // colour of transparent pixels into the edges. In place: a page is large.
    if (!premultiplied)
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            // Adding 127 rounds to nearest: 200 at alpha 127 is 25400, or 99.6 when divided by
            // 255, and gives 100 where plain truncation would give 99. Alpha 0 gives 0.
            const unsigned a = image.rgba[i + 3];
            for (std::size_t c = 0; c < 3; ++c)
                image.rgba[i + c] = static_cast<std::uint8_t>((image.rgba[i + c] * a + 127) / 255);
        }
    return makeTexture(image.width, image.height, image.rgba.data());
}

// Returns 0 for any failure, after reporting it once per file; bytes is written just when an
// upload is made. The size is checked against the pixel data before anything reads them, as upload
// walks the whole buffer.
GLuint Renderer::loadTexture(std::string_view file, std::size_t& bytes) {
    std::string why;
    std::optional<Image> pixels;
    if (loader_) pixels = loader_(file, why);
    // Covers both a missing loader and one that failed without giving a reason; the checks below
    // replace it with something more exact.
    if (why.empty()) why = "not found";
    GLuint id = 0;
    if (pixels && !pixels->valid()) {
        why = "pixel data does not match its size";
    } else if (pixels && std::max(pixels->width, pixels->height) > maxTextureSize_) {
        why = "larger than the GPU's texture limit of " + std::to_string(maxTextureSize_);
    } else if (pixels) {
        id = upload(*pixels, pixels->premultiplied);
        bytes = pixels->rgba.size();
    }
    if (!id) reportOnce(file, why);
    return id;
}

// Finds the texture for an image, loading it on first use, and sets place when the image is a part
// of an atlas page. The result is a usable texture even when the load failed, as the placeholder
// stands in.
GLuint Renderer::textureFor(std::string_view image, bool drawing, const AtlasIndex::Place** place) {
    *place = nullptr;
    if (image.empty()) return white_;
    // Runs of quads share an image; skip the lookups for them (the first of the run
    // stamped it).
    if (lastTexture_ && image == lastImage_) {
        *place = lastPlace_;
        return lastTexture_;
    }
    const AtlasIndex::Place* in = atlas_ ? atlas_->find(image) : nullptr;
    // Entries are keyed by page, so sprites of one page share a texture and a single load.
    const std::string_view file = in ? in->page : image;
    auto it = textures_.find(file);
    if (it == textures_.end()) {
        Texture texture;
        texture.id = loadTexture(file, texture.bytes);
        texture.sceneStamp = sceneStamp_;
        // Stored even when the id is 0. Without that entry a broken image would go back to the
        // loader at each lookup that misses the cache.
        it = textures_.emplace(std::string(file), texture).first;
    }
    it->second.sceneStamp = sceneStamp_;
    // Preloading does not count as drawing, so releaseUndrawn can drop a texture that was loaded
    // but not shown in the last frame. The cached path above skips both stamps, which holds
    // because draw and preload clear the cache before either stamp can move on.
    if (drawing) it->second.drawStamp = drawStamp_;
    lastImage_ = image;
    lastTexture_ = it->second.id ? it->second.id : placeholder_;
    // The placeholder is no atlas page, so its quads must not have their coordinates mapped into
    // one.
    lastPlace_ = it->second.id ? in : nullptr;
    *place = lastPlace_;
    return lastTexture_;
}

void Renderer::preload(std::string_view image) {
    const AtlasIndex::Place* place = nullptr;
    textureFor(image, false, &place);
    lastImage_ = {};  // `image` may not outlive this call
    lastTexture_ = 0;
    lastPlace_ = nullptr;
}

// Drops what has not been looked up since the scene stamp last moved. Entries of failed loads go
// too, which gives those files another try later.
void Renderer::releaseUnused() {
    bool deleted = false;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.sceneStamp == sceneStamp_) {
            ++it;
            continue;
        }
        if (it->second.id) {
            glDeleteTextures(1, &it->second.id);
            deleted = true;
        }
        it = textures_.erase(it);
    }
    if (deleted) letGoOfDeleted();
}

void Renderer::letGoOfDeleted() {
    // A driver keeps a deleted texture while the last draw still has it bound (a software
    // one in the process's memory) and lets go only when a draw binds others: the old
    // scene's pages would stay beside the new scene's as they load. So: white on every unit
    // and one draw that covers no pixel (no attribute arrays, so its three corners are the
    // same point), with colour writes off.
    for (int u = 0; u < units_; ++u) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        glBindTexture(GL_TEXTURE_2D, white_);
    }
    glActiveTexture(GL_TEXTURE0);
    // Without a working program nothing can be drawn; the white bindings above still stand.
    if (!ready()) return;
    glUseProgram(spritePrograms_[0].id);  // one texture: the driver unbinds the other units
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (GLuint a : {kPositionAttrib, kTexCoordAttrib, kColorAttrib, kSlotAttrib})
        glDisableVertexAttribArray(a);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_STENCIL_TEST);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The colour mask is the one piece of draw state put back here; draw sets its program,
    // buffers, attribute arrays and stencil test itself.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Keeps just the textures of the last frame drawn and returns how many were deleted; a dropped one
// is loaded again when next needed. Draw raises the stamp after its early returns, so a call with
// an empty window does not make the previous frame's textures look undrawn.
std::size_t Renderer::releaseUndrawn() {
    std::size_t released = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // While the stamp is 0 no frame has been drawn, so an equal stamp proves nothing and the
        // entry goes.
        if (it->second.drawStamp == drawStamp_ && drawStamp_ != 0) {
            ++it;
            continue;
        }
        if (it->second.id) {
            glDeleteTextures(1, &it->second.id);
            ++released;
        }
        it = textures_.erase(it);
    }
    if (released) letGoOfDeleted();
    return released;
}

// Call with the new context current. The old ids died with the old context, so they are forgotten
// rather than deleted: the same numbers may soon name objects of the new one. Returns how many
// textures were loaded again.
std::size_t Renderer::contextLost() {
    spritePrograms_ = {};
    maskPrograms_ = {};
    vertexBuffer_ = indexBuffer_ = white_ = placeholder_ = 0;
    vertexCapacityBytes_ = 0;
    // Must be zeroed, or ensureIndices would think the new, empty index buffer was already filled.
    indexCapacityQuads_ = 0;
    lastImage_ = {};
    lastTexture_ = 0;
    lastPlace_ = nullptr;
    createGlObjects();
    std::size_t restored = 0;
    for (auto& [name, texture] : textures_) {
        if (!texture.id) continue;  // it failed before: the placeholder still stands in
        // A file that fails this time gets id 0, and textureFor then gives the placeholder for it.
        texture.id = loadTexture(name, texture.bytes);
        if (texture.id) ++restored;
    }
    return restored;
}

// The names are those of files, so sprites in an atlas appear as their page.
std::vector<std::string> Renderer::residentImages() const {
    std::vector<std::string> names;
    for (const auto& [name, texture] : textures_)
        if (texture.id) names.push_back(name);
    return names;
}

// The release comes before the new stamp. With the stamp at 5, textures last used in scene 4 go
// now and those of scene 5 stay; these must be used during scene 6 to survive the next call.
void Renderer::beginScene() {
    releaseUnused();
    ++sceneStamp_;
}

std::size_t Renderer::residentTextures() const {
    return static_cast<std::size_t>(
        std::count_if(textures_.begin(), textures_.end(),
                      [](const auto& entry) { return entry.second.id != 0; }));
}

// Looks without loading or stamping, so asking does not keep a texture alive. A failed load counts
// as not resident.
bool Renderer::isResident(std::string_view image) const {
    auto it = textures_.find(atlas_ ? atlas_->fileOf(image) : image);
    return it != textures_.end() && it->second.id != 0;
}

// Counts the RGBA bytes handed to GL; the white and placeholder textures are not in the map and
// not in the sum.
std::size_t Renderer::residentBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, texture] : textures_)
        if (texture.id) bytes += texture.bytes;
    return bytes;
}

// Returns the batch a new quad may join, or -1 when it needs one of its own. Joining an earlier
// batch draws the quad sooner, which is invisible only if nothing in the batches passed over
// overlaps it. If batch 0 is unmasked and batch 1 masked, an unmasked quad joins batch 0 when it
// is clear of batch 1's quads. The same rule keeps a masked quad behind any mask it overlaps.
int Renderer::batchFor(GLuint texture, Pass pass, MaskInteraction mask, bool clipped,
                       const Bounds& bounds) const {
    // Joining needs equal state, room under the index limit, and the texture already present or a
    // unit free for it. A full batch fails this and is then treated as an obstacle like any other.
    const auto same = [&](const Batch& b) {
        return b.pass == pass && b.mask == mask && b.clipped == clipped &&
               b.quadCount < kMaxQuadsPerDraw && (b.slotOf(texture) >= 0 || b.units < units_);
    };
    const int last = static_cast<int>(batches_.size()) - 1;
    if (!joinRuns_) {
        if (last < 0) return -1;
        const Batch& b = batches_[static_cast<std::size_t>(last)];
        // In order, a call is a run of one texture, as without units to spare.
        return same(b) && b.slotOf(texture) >= 0 ? last : -1;
    }
    // Back through the batches: the first of this state with a unit for the texture that
    // nothing after it stands over the quad takes it. Only so far back, so a frame of many
    // runs stays linear.
    constexpr int kLookBack = 48;
    for (int i = last; i >= 0 && i > last - kLookBack; --i) {
        const Batch& b = batches_[static_cast<std::size_t>(i)];
        if (same(b)) return i;
        // The batch's overall bounds are the cheap test; its quads are walked one by one only when
        // those overlap.
        if (!b.bounds.overlaps(bounds)) continue;
        for (int q = b.head; q >= 0; q = quadNext_[static_cast<std::size_t>(q)])
            if (quadBounds_[static_cast<std::size_t>(q)].overlaps(bounds)) return -1;
    }
    return -1;
}

void Renderer::append(const DrawQuad& quad, Pass pass, MaskInteraction mask, bool clipped,
                      const Affine2& viewToWindow) {
    const AtlasIndex::Place* place = nullptr;
    const GLuint texture = textureFor(quad.image, true, &place);
    const Affine2 toClip = viewToWindow * quad.toClip;

    const Vertex base{
        0,
        0,
        0,
        0,
        {toByte(quad.color.r), toByte(quad.color.g), toByte(quad.color.b), toByte(quad.color.a)},
        {0, 0, 0, 0}};
    // The corners run round the square, the order the triangles in ensureIndices expect.
    static constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Starts inside out, so the first corner sets both ends.
    Bounds bounds{1e30f, 1e30f, -1e30f, -1e30f};
    for (const auto& corner : kCorners) {
        Vertex v = base;
        const Vec2 p = toClip.apply({corner[0], corner[1]});
        v.x = p.x;
        v.y = p.y;
        bounds.add({p.x, p.y, p.x, p.y});
        float u = lerp(quad.uvMin.x, quad.uvMax.x, corner[0]);
        // Images are uploaded top row first, so GL's t runs downwards from the top.
        float t = 1.0f - lerp(quad.uvMin.y, quad.uvMax.y, corner[1]);
        // So far the coordinates run over the sprite alone; here they are scaled into its part of
        // the page. With u0 at 0.25 and u1 at 0.5, the sprite's middle, 0.5, lands at 0.375.
        if (place) {
            u = lerp(place->u0, place->u1, u);
            t = lerp(place->v0, place->v1, t);
        }
        v.u = u;
        v.v = t;
        quadVertices_.push_back(v);
    }
    // Taken before the push, so it numbers this quad: its corners start at four times index in
    // quadVertices_.
    const int index = static_cast<int>(quadBounds_.size());
    quadBounds_.push_back(bounds);
    quadNext_.push_back(-1);
    const int joined = batchFor(texture, pass, mask, clipped, bounds);
    Batch* b = nullptr;
    if (joined < 0) {
        // The first quad's position is 0 for now; layOutBatches fills it in once the batches are
        // complete.
        batches_.push_back({{texture}, 1, pass, mask, clipped, 0, 1, index, index, bounds});
        b = &batches_.back();
    } else {
        b = &batches_[static_cast<std::size_t>(joined)];
        quadNext_[static_cast<std::size_t>(b->tail)] = index;
        b->tail = index;
        ++b->quadCount;
        b->bounds.add(bounds);
    }
    // A new batch finds its texture in slot 0. A joined one either has it or has a unit free, as
    // batchFor checked, so the count cannot pass units_.
    int slot = b->slotOf(texture);
    if (slot < 0) {
        slot = b->units++;
        b->textures[static_cast<std::size_t>(slot)] = texture;
    }
    // The slot is known only once the batch is chosen, so it is written into the four corners just
    // added.
    for (auto v = quadVertices_.end() - 4; v != quadVertices_.end(); ++v)
        v->slot[0] = static_cast<std::uint8_t>(slot);
}

// Follows each batch's chain and copies its quads side by side, keeping their order within the
// batch. If batch 0 holds quads 0 and 2 and batch 1 holds quad 1, the result is 0, 2, 1, with
// first quads 0 and 2.
void Renderer::layOutBatches() {
    vertices_.clear();
    for (Batch& b : batches_) {
        b.firstQuad = static_cast<int>(vertices_.size() / 4);
        for (int q = b.head; q >= 0; q = quadNext_[static_cast<std::size_t>(q)]) {
            const auto first = quadVertices_.begin() + static_cast<std::ptrdiff_t>(q) * 4;
            vertices_.insert(vertices_.end(), first, first + 4);
        }
    }
}

// The pattern is the same for every batch, so one buffer serves them all and is refilled only to
// grow. Growth at least doubles it up to the limit: from 100 quads, a need for 120 makes room for
// 200.
void Renderer::ensureIndices(int quads) {
    quads = std::min(quads, kMaxQuadsPerDraw);
    if (quads <= indexCapacityQuads_) return;
    const int capacity = std::min(kMaxQuadsPerDraw, std::max(quads, indexCapacityQuads_ * 2));
    std::vector<GLushort> indices(static_cast<std::size_t>(capacity) * 6);
    for (int q = 0; q < capacity; ++q) {
        // At the limit the last quad starts at 65532 and its last corner is 65535, the highest a
        // 16-bit index can hold.
        const auto v = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[static_cast<std::size_t>(q) * 6];
        i[0] = v;
        i[1] = static_cast<GLushort>(v + 1);
        i[2] = static_cast<GLushort>(v + 2);
        i[3] = static_cast<GLushort>(v + 2);
        i[4] = static_cast<GLushort>(v + 3);
        i[5] = v;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    indexCapacityQuads_ = capacity;
}

void Renderer::draw(const DrawList& list, int windowWidthPx, int windowHeightPx) {
    stats_ = {};
    if (!ready() || windowWidthPx <= 0 || windowHeightPx <= 0) return;

    // Everything is drawn through the whole window; the view's clip space is mapped
    // onto the fitted rectangle here, and a scissor keeps all but the backdrop (and the
    // world quads that are not clipped) in it.
    const ViewportRect vp = fitViewport(list.aspect, windowWidthPx, windowHeightPx);
    if (vp.width == 0 || vp.height == 0) return;
    const float w = static_cast<float>(windowWidthPx), h = static_cast<float>(windowHeightPx);
    const float sx = static_cast<float>(vp.width) / w, sy = static_cast<float>(vp.height) / h;
    // Scales by the rectangle's share of the window and moves to its centre. For a rectangle of
    // 1000 by 500 at y 150 in a 1000 by 800 window, y is scaled by 0.625 and not moved, so view y
    // of -1 lands at pixel 150.
    const Affine2 viewToWindow{
        sx,
        0,
        0,
        sy,
        (2.0f * static_cast<float>(vp.x) + static_cast<float>(vp.width)) / w - 1.0f,
        (2.0f * static_cast<float>(vp.y) + static_cast<float>(vp.height)) / h - 1.0f};
    quadVertices_.clear();
    quadBounds_.clear();
    quadNext_.clear();
    batches_.clear();
    // Raised before the quads are appended, so the textures they look up carry this frame's stamp.
    ++drawStamp_;
    // The order of these loops is the order of painting. Masks come before the world so the
    // stencil is written by the time masked quads test it.
    for (const DrawQuad& q : list.backdrop)
        append(q, Pass::Color, MaskInteraction::None, false, viewToWindow);
    for (const DrawQuad& q : list.masks)
        append(q, Pass::Mask, MaskInteraction::None, true, viewToWindow);
    for (const DrawQuad& q : list.world) append(q, Pass::Color, q.mask, q.clipped, viewToWindow);
    for (const DrawQuad& q : list.overlay)
        append(q, Pass::Color, MaskInteraction::None, q.clipped, viewToWindow);
    lastImage_ = {};  // the names belong to `list`
    lastTexture_ = 0;
    lastPlace_ = nullptr;
    layOutBatches();

    // The whole window first: what lies outside the viewport is the bars.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glDisable(GL_STENCIL_TEST);
    glViewport(0, 0, windowWidthPx, windowHeightPx);
    // glClear obeys the scissor, the colour mask and the stencil mask. Unless they are opened
    // first, parts of the last frame or of its masks would remain.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    const Color bg = list.background;
    // Premultiplied like everything else that is drawn, to suit the blend function.
    glClearColor(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // An empty list still leaves a cleared window.
    if (vertices_.empty()) return;
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    if (bytes > vertexCapacityBytes_)
        vertexCapacityBytes_ = std::max(bytes, vertexCapacityBytes_ * 2);
    // Orphan last frame's storage so the driver need not wait for the GPU to finish with it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacityBytes_), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    stats_.uploadedBytes = bytes;
    stats_.quads = static_cast<int>(vertices_.size() / 4);

    ensureIndices(stats_.quads);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kPositionAttrib);
    glEnableVertexAttribArray(kTexCoordAttrib);
    glEnableVertexAttribArray(kColorAttrib);
    glEnableVertexAttribArray(kSlotAttrib);

    // Nothing is assumed about what is bound now, since loads and program builds change it. Zero
    // matches no real program or texture, so the first use of each is bound for certain.
    GLuint program = 0;
    std::array<GLuint, kMaxUnits> bound{};
    bool first = true, scissor = false;
    Pass pass = Pass::Color;
    MaskInteraction mask = MaskInteraction::None;
    for (const Batch& b : batches_) {
        const Program& p = programFor(b.pass, b.units);
        if (!p.id) continue;  // reported as it failed
        if (p.id != program) {
            glUseProgram(p.id);
            program = p.id;
        }
        for (int u = 0; u < b.units; ++u) {
            const auto unit = static_cast<std::size_t>(u);
            if (bound[unit] == b.textures[unit]) continue;
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
            glBindTexture(GL_TEXTURE_2D, b.textures[unit]);
            bound[unit] = b.textures[unit];
        }
        if (b.clipped != scissor) {
            if (b.clipped)
                glEnable(GL_SCISSOR_TEST);
            else
                glDisable(GL_SCISSOR_TEST);
            scissor = b.clipped;
        }
        // The first batch sets its state even if it equals the starting values of pass and mask.
        if (first || b.pass != pass || b.mask != mask) {
            if (b.pass == Pass::Mask) {
                glEnable(GL_STENCIL_TEST);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                // Every fragment the mask shader keeps writes 1, so overlapping masks add up to
                // their union instead of counting.
                glStencilFunc(GL_ALWAYS, 1, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            } else {
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                // Drawing against a mask leaves the stencil as it is, so later quads see the same
                // mask.
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                if (b.mask == MaskInteraction::None) {
                    glDisable(GL_STENCIL_TEST);
                } else {
                    glEnable(GL_STENCIL_TEST);
                    glStencilFunc(
                        b.mask == MaskInteraction::VisibleInsideMask ? GL_EQUAL : GL_NOTEQUAL, 1,
                        0xFF);
                }
            }
            pass = b.pass;
            mask = b.mask;
            first = false;
        }
        // Each batch addresses its own vertices from index 0, which keeps 16-bit indices enough.
        const std::size_t base = static_cast<std::size_t>(b.firstQuad) * 4 * sizeof(Vertex);
        // GLES2 has no base vertex for indexed draws, so the pointers move instead. A batch whose
        // first quad is 20000 begins at vertex 80000, which no 16-bit index could reach.
        glVertexAttribPointer(kPositionAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              bufferOffset(base + offsetof(Vertex, x)));
        glVertexAttribPointer(kTexCoordAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              bufferOffset(base + offsetof(Vertex, u)));
        glVertexAttribPointer(kColorAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              bufferOffset(base + offsetof(Vertex, rgba)));
        // Not normalised, unlike the colour: slot 3 has to arrive in the shader as 3.0, while a
        // colour byte of 255 arrives as 1.0.
        glVertexAttribPointer(kSlotAttrib, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex),
                              bufferOffset(base + offsetof(Vertex, slot)));
        glDrawElements(GL_TRIANGLES, b.quadCount * 6, GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
    }

    glDisableVertexAttribArray(kSlotAttrib);
    glActiveTexture(GL_TEXTURE0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
}

// Reads RGBA from the current framebuffer and returns it top row first, though x and y count from
// GL's lower left corner. An empty size gives an empty result. Rows are swapped in pairs from the
// outside in: of five, 0 with 4 and 1 with 3, while row 2 stays.
std::vector<std::uint8_t> readPixels(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads bottom-up; images are stored top-down.
    for (std::size_t top = 0, bottom = static_cast<std::size_t>(height) - 1; top < bottom;
         ++top, --bottom)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>(bottom * row));
    return pixels;
}

}  // namespace rt
