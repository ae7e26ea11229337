// The edge check: rectangles in window pixels. The window is the screen; the view is the
// main camera's fitted viewport; "the edges" are the window outside the view. A collider's
// rectangle is its shape's bounds, a button's that of each image that catches touches for it.
#include "platform/input/edge_reach.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/image_catalog.h"
#include "platform/render/placement.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"

namespace rt {

namespace {

// Below this alpha a sprite is taken as not there (a fade's first and last frames).
constexpr float kSeenAlpha = 0.05f;
// Less than this many pixels into the edges is rounding, not reach.
constexpr float kSlackPixels = 0.5f;

struct Box {
    float x0, y0, x1, y1;
    bool empty() const { return x1 - x0 <= kSlackPixels || y1 - y0 <= kSlackPixels; }
};

Box intersect(Box a, Box b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Box boxOf(const PixelRect& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// The pixel bounds of world points.
template <size_t N>
Box pixelBounds(const Camera& camera, const Vec2 (&world)[N]) {
    Box b{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Vec2 w : world) {
        const Vec2 p = camera.worldToScreen({w.x, w.y, 0});
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    }
    return b;
}

// Whether `inner` has some area outside `view`.
bool reachesOutside(Box inner, Box view) {
    return inner.x0 < view.x0 - kSlackPixels || inner.y0 < view.y0 - kSlackPixels ||
           inner.x1 > view.x1 + kSlackPixels || inner.y1 > view.y1 + kSlackPixels;
}

// Whether a sprite of the object or of its children is drawn where it can be seen: in the
// view, or anywhere in the window for one that is not clipped to the view.
bool seen(const GameObject& object, const Camera& camera, Box view, Box window) {
    if (!object.activeInHierarchy()) return false;
    if (const Sprite* sprite = object.getComponent<Sprite>();
        sprite && sprite->isActiveAndEnabled() && !sprite->bleed && !sprite->image.empty() &&
        sprite->color.a > kSeenAlpha) {
        const Bounds b = sprite->worldBounds();
        const Vec2 corners[2] = {b.min, b.max};
        if (!intersect(pixelBounds(camera, corners), sprite->wholeWindow ? window : view).empty())
            return true;
    }
    for (int i = 0; i < object.childCount(); ++i)
        if (seen(*object.child(i), camera, view, window)) return true;
    return false;
}

const char* sideOf(Box reach, Box view) {
    const bool left = reach.x0<view.x0, right = reach.x1> view.x1;
    const bool top = reach.y0<view.y0, bottom = reach.y1> view.y1;
    if (left && !right) return top ? "top-left" : bottom ? "bottom-left" : "left";
    if (right && !left) return top ? "top-right" : bottom ? "bottom-right" : "right";
    return top ? "top" : bottom ? "bottom" : "";
}

}  // namespace

std::vector<EdgeReach> findEdgeReaches(Engine& engine) {
    std::vector<EdgeReach> found;
    const Camera* camera = Camera::main(engine);
    if (!camera) return found;
    const Screen& screen = engine.module<Screen>();
    const Box window{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    const Box view = boxOf(camera->viewport());
    if (!reachesOutside(window, view)) return found;
    const ImageCatalog& catalog = engine.module<ImageCatalog>();

    auto note = [&](const GameObject& object, bool button, Box reach) {
        found.push_back({&object, button,
                         PixelRect{reach.x0, reach.y0, reach.x1 - reach.x0, reach.y1 - reach.y0}});
    };
    engine.forEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy()) return;
        for (const auto& c : object.components()) {
            if (const auto* collider = dynamic_cast<const Collider2D*>(c.get())) {
                if (!collider->isActiveAndEnabled()) continue;
                const WorldShape2D shape = collider->worldShape();
                const Vec2 corners[2] = {shape.min, shape.max};
                const Box inWindow = intersect(pixelBounds(*camera, corners), window);
                if (inWindow.empty() || !reachesOutside(inWindow, view)) continue;
                if (!seen(object, *camera, view, window)) note(object, false, inWindow);
                return;  // one finding per object is enough
            }
            if (const auto* image = dynamic_cast<const UIImage*>(c.get())) {
                if (!image->isActiveAndEnabled() || !image->raycastTarget) continue;
                const Canvas* canvas = Canvas::of(object);
                if (!canvas) continue;
                const UIButton* button = nullptr;
                for (const GameObject* o = &object; o && !button; o = o->parent()) {
                    button = o->getComponent<UIButton>();
                    if (o == &canvas->gameObject()) break;
                }
                if (!button || !button->isActiveAndEnabled() || !button->interactable) continue;
                const Affine2 toCanvas =
                    Canvas::elementToCanvas(object.transform(), canvas->transform(), false) *
                    pivotRect(image->localSize(catalog), image->pivot);
                const CanvasPlacement placement = canvas->placement(camera);
                Box b{1e30f, 1e30f, -1e30f, -1e30f};
                for (const Vec2 unit : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
                    const Vec2 p = placement.toScreen(toCanvas.apply(unit));
                    b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x),
                         std::max(b.y1, p.y)};
                }
                const Box inWindow = intersect(b, window);
                // Drawn clipped to the view: any part of it there is seen.
                if (!inWindow.empty() && reachesOutside(inWindow, view) &&
                    intersect(inWindow, view).empty())
                    note(button->gameObject(), true, inWindow);
            }
        }
    });
    return found;
}

std::string describe(Engine& engine, const EdgeReach& reach) {
    const Camera* camera = Camera::main(engine);
    if (!camera) return reach.object->path();
    const Box view = boxOf(camera->viewport());
    const Box r = boxOf(reach.reach);
    const Vec3 a = camera->screenToWorld({r.x0, r.y1}), b = camera->screenToWorld({r.x1, r.y0});
    const Vec3 va = camera->screenToWorld({view.x0, view.y1}),
               vb = camera->screenToWorld({view.x1, view.y0});
    char text[256];
    std::snprintf(text, sizeof text,
                  ": its %s reaches the window's %s edge at x %.1f to %.1f, y %.1f to %.1f (the "
                  "view: x %.1f to %.1f, y %.1f to %.1f), where nothing of it is seen",
                  reach.button ? "button" : "collider", sideOf(r, view), a.x, b.x, a.y, b.y, va.x,
                  vb.x, va.y, vb.y);
    return reach.object->path() + text;
}

void EdgeCheck::beforeFree() {
    if (!(engine_.time().deltaTime > 0)) return;  // paused: nothing moves, nothing answers
    std::vector<Seen> now;
    for (const EdgeReach& reach : findEdgeReaches(engine_)) {
        const Handle id = reach.object->handle();
        const std::uint64_t key = (std::uint64_t{id.generation} << 32) | id.index;
        now.push_back({key, reach.reach});
        const auto waited = std::find_if(last_.begin(), last_.end(), [&](const Seen& s) {
            return s.key == key && std::abs(s.reach.x - reach.reach.x) < kSlackPixels &&
                   std::abs(s.reach.y - reach.reach.y) < kSlackPixels &&
                   std::abs(s.reach.width - reach.reach.width) < kSlackPixels &&
                   std::abs(s.reach.height - reach.reach.height) < kSlackPixels;
        });
        if (waited == last_.end() ||
            std::find(reported_.begin(), reported_.end(), key) != reported_.end())
            continue;
        reported_.push_back(key);
        ++findings_;
        engine_.log().error("edge: " + describe(engine_, reach));
    }
    last_ = std::move(now);
}

}  // namespace rt
