/*
 * Places canvases in the window and finds which image, and through it which button, lies under a
 * window pixel. Live canvases enter themselves in one shared list; collectCanvases filters and
 * sorts it into draw order, and the hit tests walk the elements in that order, so the last image
 * hit is the topmost. A pixel goes to canvas units through CanvasPlacement, then into an image's
 * unit square by the inverse of its transform. hitTestUI works this out for each point, while
 * UIHitTester stores it in prepare and answers from that.
 */
#include "platform/render/ui.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/hierarchy_order.h"
#include "platform/core/registry.h"
#include "platform/render/image_catalog.h"
#include "platform/render/placement.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"

namespace rt {

RT_REGISTER(Canvas, RT_FIELD(referenceResolution) RT_FIELD(sortingOrder));
RT_REGISTER(UIImage, RT_FIELD(image) RT_FIELD(color) RT_FIELD(size) RT_FIELD(pivot)
                         RT_FIELD(fillAmount) RT_FIELD(raycastTarget) RT_FIELD(wholeWindow));
// clang-format off
RT_REGISTER(UIButton,
    RT_FIELD(target) RT_FIELD(handler) RT_FIELD(argument) RT_FIELD(hasArgument)
    RT_FIELD(interactable)
    RT_NEED(target) RT_NEED(handler));
// clang-format on

// ---------------------------------------------------------------------------
// Canvas

Vec2 CanvasPlacement::toScreen(Vec2 p) const {
    // Canvas y points up and window y down, hence the minus. In a 1280 by 723 area at 0,0 with
    // scale 1, canvas point 10,20 lands on pixel 650,341.5.
    return {area.x + area.width / 2 + p.x * scale, area.y + area.height / 2 - p.y * scale};
}

Vec2 CanvasPlacement::toCanvas(Vec2 p) const {
    // A scale of zero would divide by zero below; every pixel then maps to the canvas centre.
    if (scale <= 0) return {0, 0};
    return {(p.x - area.x - area.width / 2) / scale, (area.y + area.height / 2 - p.y) / scale};
}

Affine2 CanvasPlacement::toClip() const {
    if (area.width <= 0 || area.height <= 0) return {0, 0, 0, 0, 0, 0};
    // Clip space runs from -1 to 1 across the area: at scale 2 in an area 1000 wide, canvas x 250
    // gives 250 * 4 / 1000 = 1, the right edge. Both centres are 0,0, so nothing is shifted.
    return {2 * scale / area.width, 0, 0, 2 * scale / area.height, 0, 0};
}

CanvasPlacement Canvas::placement() const {
    return placement(Camera::main(engine()));
}

CanvasPlacement Canvas::placement(const Camera* camera) const {
    CanvasPlacement p;
    if (camera) {
        p.area = camera->viewport();
    } else {
        const Screen& screen = engine().module<Screen>();
        p.area = {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    }
    // A reference side of zero or less leaves the scale at 1. Otherwise the tighter side decides:
    // a 1920 by 723 area against 1280 by 723 gives min(1.5, 1) = 1, with 320 pixels to spare on
    // each side.
    if (referenceResolution.x > 0 && referenceResolution.y > 0)
        p.scale =
            std::min(p.area.width / referenceResolution.x, p.area.height / referenceResolution.y);
    return p;
}

Canvas* Canvas::of(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* canvas = o->getComponent<Canvas>()) return canvas;
    return nullptr;
}

Affine2 Canvas::elementToCanvas(const Transform& element, const Transform& canvas, bool drawn) {
    Affine2 m;
    // Stops before the canvas, so its own transform stays out. If `canvas` were no ancestor, the
    // walk would run on to the root and take in every transform on the way.
    for (const Transform* t = &element; t && t != &canvas; t = t->parent())
        m = localAffine(*t, drawn) * m;
    return m;
}

// ---------------------------------------------------------------------------
// UIImage, UIButton

Vec2 UIImage::localSize(const ImageCatalog& catalog) const {
    // Only a named image of size 0,0 asks the catalog; a solid rectangle of 0,0 stays empty.
    if (size.x != 0 || size.y != 0 || image.empty()) return size;
    return catalog.pixelSize(image);
}

namespace {
// The image's unit square in canvas units.
Affine2 unitToCanvas(const UIImage& image, const Canvas& canvas, const ImageCatalog& catalog) {
    return Canvas::elementToCanvas(image.transform(), canvas.transform(), false) *
           pivotRect(image.localSize(catalog), image.pivot);
}

bool isFlat(const Affine2& m) {
    // A zero determinant, as from a scale of 0 on one axis, means the matrix has no inverse.
    return m.a * m.d - m.b * m.c == 0;
}

bool inUnitSquare(Vec2 unit) {
    return unit.x >= 0 && unit.x <= 1 && unit.y >= 0 && unit.y <= 1;
}
}  // namespace

bool UIImage::containsCanvasPoint(Vec2 canvasPoint, const Canvas& canvas,
                                  const ImageCatalog& catalog) const {
    if (wholeWindow) return true;
    const Affine2 toCanvas = unitToCanvas(*this, canvas, catalog);
    if (isFlat(toCanvas)) return false;
    return inUnitSquare(toCanvas.inverse().apply(canvasPoint));
}

bool UIImage::containsScreenPoint(Vec2 screenPixel) const {
    const Canvas* canvas = Canvas::of(gameObject());
    if (!canvas) return false;
    return containsCanvasPoint(canvas->screenToCanvas(screenPixel), *canvas,
                               engine().module<ImageCatalog>());
}

void UIButton::click() {
    GameObject* receiver = target.get();
    // The target is looked up at the click, since it may have been destroyed after loading. The
    // click is then logged and dropped.
    if (!receiver || receiver->isDestroyed()) {
        engine().log().error("UIButton on \"" + gameObject().path() + "\" has no target for " +
                             handler);
        return;
    }
    if (hasArgument)
        engine().sendMessage(*receiver, handler, argument);
    else
        engine().sendMessage(*receiver, handler);
}

bool UIHit::buttonTakesPress() const {
    return button && button->isActiveAndEnabled() && button->interactable;
}

// ---------------------------------------------------------------------------
// Canvas order and hit-testing

namespace {
// Every canvas alive: hit tests and placements ask for the canvases many times a frame,
// and a scene has a handful among hundreds of objects.
std::vector<Canvas*>& liveCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

Canvas::Canvas() {
    // The constructor is given no object, so a canvas can be listed before it is attached.
    liveCanvases().push_back(this);
}

Canvas::~Canvas() {
    auto& canvases = liveCanvases();
    // The constructor's entry guarantees that find succeeds; erasing at end() would be undefined.
    canvases.erase(std::find(canvases.begin(), canvases.end(), this));
}

void collectCanvases(Engine& engine, std::vector<Canvas*>& out) {
    out.clear();
    // attached() has to come first, because the tests after it go through the canvas's object.
    for (Canvas* canvas : liveCanvases()) {
        // An object's first canvas is the one it has.
        if (!canvas->attached() || !isWalked(engine, canvas->gameObject()) ||
            canvas->gameObject().getComponent<Canvas>() != canvas || !canvas->isActiveAndEnabled())
            continue;
        out.push_back(canvas);
    }
    // By sorting order, then in the order a walk of every object meets them: an insertion
    // sort needs no buffer, and there are few.
    const auto before = [&](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return comesBefore(engine, a->gameObject(), b->gameObject());
    };
    // Each canvas moves left past those that draw after it: sorting orders 2, 0, 1 become 0, 2, 1
    // and then 0, 1, 2.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j - 1], out[j]);
}

namespace {
// Elements below `object` that belong to `canvas`: a nested canvas keeps its own.
template <class F>
void visitElements(GameObject& object, const Canvas& canvas, F& visit) {
    // Returning here leaves out the whole subtree, active children included.
    if (object.isDestroyed() || !object.activeSelf()) return;
    const Canvas* own = object.getComponent<Canvas>();
    if (own && own != &canvas) return;
    // A parent comes before its children, and children go by index. Callers that keep the last hit
    // rely on this order.
    visit(object);
    for (int i = 0; i < object.childCount(); ++i) visitElements(*object.child(i), canvas, visit);
}

UIButton* owningButton(GameObject& object, const GameObject& canvasObject) {
    for (GameObject* o = &object; o; o = o->parent()) {
        if (UIButton* button = o->getComponent<UIButton>()) return button;
        // Tested after the lookup, so a button on the canvas's own object still counts.
        if (o == &canvasObject) break;
    }
    return nullptr;
}
}  // namespace

UIHit hitTestUI(Engine& engine, Vec2 screenPixel, std::vector<Canvas*>& scratch) {
    collectCanvases(engine, scratch);
    if (scratch.empty()) return {};
    return hitTestUI(engine, screenPixel, scratch, Camera::main(engine));
}

UIHit hitTestUI(Engine& engine, Vec2 screenPixel, std::span<Canvas* const> canvases,
                const Camera* camera) {
    UIHit hit;
    const ImageCatalog& catalog = engine.module<ImageCatalog>();
    for (Canvas* canvas : canvases) {
        const Vec2 point = canvas->placement(camera).toCanvas(screenPixel);
        auto test = [&](GameObject& object) {
            UIImage* image = object.getComponent<UIImage>();
            if (!image || !image->enabled() || !image->raycastTarget) return;
            // Later in draw order is on top: keep the last image hit.
            if (image->containsCanvasPoint(point, *canvas, catalog)) hit.image = image;
        };
        visitElements(canvas->gameObject(), *canvas, test);
    }
    if (hit.image) {
        const Canvas* canvas = Canvas::of(hit.image->gameObject());
        hit.button = owningButton(hit.image->gameObject(), canvas->gameObject());
    }
    return hit;
}

void UIHitTester::prepare(Engine& engine, std::span<Canvas* const> canvases, const Camera* camera) {
    layers_.clear();
    targets_.clear();
    const ImageCatalog& catalog = engine.module<ImageCatalog>();
    for (Canvas* canvas : canvases) {
        // The walk below adds to targets_ only, so this reference into layers_ stays valid until
        // `end` is set. Canvases with 3 and 2 targets get the ranges 0 to 3 and 3 to 5, `end`
        // excluded.
        Layer& layer = layers_.emplace_back(Layer{canvas->placement(camera), targets_.size(), 0});
        auto take = [&](GameObject& object) {
            UIImage* image = object.getComponent<UIImage>();
            if (!image || !image->enabled() || !image->raycastTarget) return;
            Target target{image, nullptr, {}, image->wholeWindow, false};
            if (!target.whole) {
                const Affine2 toCanvas = unitToCanvas(*image, *canvas, catalog);
                target.flat = isFlat(toCanvas);
                // For a flat rectangle this value is not used: hit() tests `flat` first.
                target.fromCanvas = toCanvas.inverse();
            }
            target.button = owningButton(object, Canvas::of(object)->gameObject());
            targets_.push_back(target);
        };
        visitElements(canvas->gameObject(), *canvas, take);
        layer.end = targets_.size();
    }
}

UIHit UIHitTester::hit(Vec2 screenPixel) const {
    const Target* top = nullptr;
    for (const Layer& layer : layers_) {
        const Vec2 point = layer.placement.toCanvas(screenPixel);
        for (std::size_t i = layer.first; i < layer.end; ++i) {
            const Target& t = targets_[i];
            // Later in draw order is on top: keep the last image hit.
            if (t.whole || (!t.flat && inUnitSquare(t.fromCanvas.apply(point)))) top = &t;
        }
    }
    return top ? UIHit{top->image, top->button} : UIHit{};
}

}  // namespace rt
