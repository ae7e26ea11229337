#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/hierarchy_order.h"
#include "platform/core/registry.h"
#include "platform/render/screen.h"

namespace rt {

RT_REGISTER(Camera, RT_FIELD(halfHeight) RT_FIELD(background) RT_FIELD(viewAspect));

PixelRect fittedViewport(float aspect, int windowWidth, int windowHeight) {
    const int w = std::max(windowWidth, 0), h = std::max(windowHeight, 0);
    const auto rect = [](int x, int y, int width, int height) {
        return PixelRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                         static_cast<float>(height)};
    };
    // Written as a negation so that a NaN aspect, for which no comparison holds, also takes the
    // whole window.
    if (!(aspect > 0.0f) || !std::isfinite(aspect) || w == 0 || h == 0) return rect(0, 0, w, h);
    const float fullWidth = static_cast<float>(h) * aspect;
    if (fullWidth <= static_cast<float>(w)) {
        const int vw = std::min(w, static_cast<int>(std::lround(fullWidth)));
        return rect((w - vw) / 2, 0, vw, h);
    }
    const int vh = std::min(h, static_cast<int>(std::lround(static_cast<float>(w) / aspect)));
    // GL counts the spare rows from the bottom and puts the odd one on top.
    const int bottomBar = (h - vh) / 2;
    // Example: aspect 2 in an 800x601 window gives vh 400 and 201 spare rows, 100 below and 101 on
    // top.
    return rect(0, h - vh - bottomBar, w, vh);
}

float Camera::aspect() const {
    return viewAspect > 0 ? viewAspect : engine().module<Screen>().aspect();
}

PixelRect Camera::viewport() const {
    const Screen& screen = engine().module<Screen>();
    return fittedViewport(aspect(), screen.width, screen.height);
}

Vec3 Camera::screenToWorld(Vec2 screenPixel) const {
    const PixelRect vp = viewport();
    // An empty viewport would divide by zero below. This fallback keeps the camera's own z, unlike
    // the normal result.
    if (vp.width <= 0 || vp.height <= 0) return transform().position();
    const Vec3 eye = transform().position();
    // Example: with halfHeight 5, aspect 2 and an 800x400 viewport at (0, 0), pixel (600, 100)
    // gives u = v = 0.5, a point 5 right of and 2.5 above the eye.
    const float u = (screenPixel.x - vp.x) / vp.width * 2 - 1;
    const float v = 1 - (screenPixel.y - vp.y) / vp.height * 2;
    return {eye.x + u * halfHeight * aspect(), eye.y + v * halfHeight, 0};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    const PixelRect vp = viewport();
    const Vec2 clip = worldToClip().apply(world.xy());
    return {vp.x + (clip.x + 1) / 2 * vp.width, vp.y + (1 - clip.y) / 2 * vp.height};
}

Affine2 Camera::worldToClip() const {
    const Vec3 eye = transform().position();
    const float sx = 1 / (halfHeight * aspect()), sy = 1 / halfHeight;
    return {sx, 0, 0, sy, -eye.x * sx, -eye.y * sy};
}

namespace {
// Every camera alive: the main one is asked for many times a frame (by the input, the
// canvases' placement, touch points, the guide), and a scene has one or two cameras among
// hundreds of objects.
std::vector<Camera*>& liveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Whether `a` comes before `b` in the walk of objects and their components.
bool earlier(Engine& engine, const Camera& a, const Camera& b) {
    const GameObject& object = a.gameObject();
    if (&object != &b.gameObject()) return comesBefore(engine, object, b.gameObject());
    for (const auto& c : object.components()) {
        if (c.get() == &a) return true;
        if (c.get() == &b) return false;
    }
    return false;
}

}  // namespace

Camera::Camera() {
    liveCameras().push_back(this);
}

Camera::~Camera() {
    auto& cameras = liveCameras();
    cameras.erase(std::find(cameras.begin(), cameras.end(), this));
}

Camera* Camera::main(Engine& engine) {
    // Asked many times a frame; which camera it is changes only with the tree or a component
    // enabled or disabled.
    struct Kept {
        const Engine* engine = nullptr;
        std::uint64_t tree = 0;
        std::uint64_t enabled = 0;
        Camera* camera = nullptr;
    };
    thread_local Kept kept;
    if (kept.engine == &engine && kept.tree == Engine::treeGeneration() &&
        kept.enabled == Engine::enabledGeneration())
        return kept.camera;
    Camera* found = nullptr;
    for (Camera* camera : liveCameras()) {
        if (!camera->attached() || !isWalked(engine, camera->gameObject()) ||
            !camera->isActiveAndEnabled())
            continue;
        // With several, the first the walk would meet.
        if (!found || earlier(engine, *camera, *found)) found = camera;
    }
    kept = {&engine, Engine::treeGeneration(), Engine::enabledGeneration(), found};
    return found;
}

}  // namespace rt
