/*
 * Builds a frame's draw list from the object tree in two passes. The first walks every root,
 * writes masks straight out, and collects world items, canvases and the contributors under them;
 * the world items are then sorted and turned into quads. The second pass walks each collected
 * canvas for its UI images. Both passes read the view matrices, the catalogue pointer and the
 * output pointer that build() sets beforehand, so they are valid only within it. Buffers are sized
 * from a count of the scene's components.
 */
#include "platform/render/render_model.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/image_catalog.h"
#include "platform/render/placement.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"

namespace rt {

namespace {
// In world units, with y up: it is applied after the object's own transform, so turning or scaling
// the object does not move the shadow's direction or distance.
constexpr Vec2 kShadowOffset{0.1f, -0.18f};
constexpr Color kShadowColor{0.357f, 0.227f, 0.161f, 0.3f};  // cocoa, soft
}  // namespace

// Looks the component's dynamic type up by address and runs the casts only the first time a type
// is met. The first matching cast wins, so a Sprite that is also a DrawContributor counts as a
// Sprite and is not asked for quads.
RenderModel::Kind RenderModel::kindOf(const Component& component) {
    const std::type_info* type = &typeid(component);
    for (const auto& [known, kind] : kinds_)
        if (known == type) return kind;
    Kind kind = Kind::Other;
    if (dynamic_cast<const Sprite*>(&component))
        kind = Kind::Sprite;
    else if (dynamic_cast<const SpriteMask*>(&component))
        kind = Kind::Mask;
    else if (dynamic_cast<const Canvas*>(&component))
        kind = Kind::Canvas;
    else if (dynamic_cast<const UIImage*>(&component))
        kind = Kind::Image;
    else if (dynamic_cast<const DrawContributor*>(&component))
        kind = Kind::Contributor;
    kinds_.emplace_back(type, kind);
    return kind;
}

RenderModel::RenderModel(Engine& engine) : engine_(engine) {
    kinds_.reserve(256);  // more than the game has component types
}

// Counts again for each scene; build() counts by itself only if this has not happened yet.
void RenderModel::sceneLoaded() {
    countRoom();
}

void RenderModel::countRoom() {
    roomCounted_ = true;
    Room room;
    engine_.forEachObject([&](GameObject& object) {
        for (const auto& c : object.components()) {
            switch (kindOf(*c)) {
                case Kind::Sprite:
                    if (static_cast<const Sprite&>(*c).bleed)
                        ++room.backdrop;
                    else
                        room.world += 2;  // and its shadow, when lifted
                    // Items size the sort buffers, where a sprite takes one place whether or not
                    // it has a shadow.
                    ++room.items;
                    break;
                case Kind::Mask:
                    ++room.masks;
                    break;
                case Kind::Canvas:
                    ++room.canvases;
                    break;
                case Kind::Image:
                    ++room.overlay;
                    break;
                case Kind::Contributor: {
                    // DrawContributor is not a base of Component, so only a dynamic_cast can cross
                    // from one to the other.
                    const auto* contributor = dynamic_cast<const DrawContributor*>(c.get());
                    // Clamped before the conversion, since -1 would become a huge unsigned count.
                    const auto quads =
                        static_cast<std::size_t>(std::max(contributor->maxQuads(), 0));
                    // Under a canvas it draws over the UI; either list may take it.
                    room.world += quads;
                    room.overlay += quads;
                    ++room.items;
                    break;
                }
                case Kind::Other:
                    break;
            }
        }
    });
    // Half as much again, for what the scene makes while it plays (a hint hand, a parcel).
    const auto spare = [](std::size_t n) { return n + n / 2 + 16; };
    // The values follow the member order of Room. Ten plain sprites count 20 world quads and get
    // room for 20 + 10 + 16 = 46; an empty list still gets 16.
    room_ = {spare(room.world),   spare(room.backdrop), spare(room.masks),
             spare(room.overlay), spare(room.items),    spare(room.canvases)};
    const auto grow = [](auto& list, std::size_t n) {
        if (list.capacity() < n) list.reserve(n);
    };
    grow(list_.world, room_.world);
    grow(list_.backdrop, room_.backdrop);
    grow(list_.masks, room_.masks);
    grow(list_.overlay, room_.overlay);
    grow(world_, room_.items);
    grow(keys_, room_.items);
    grow(canvases_, room_.canvases);
    grow(overCanvas_, room_.items);
}

void RenderModel::build(DrawList& out) {
    out.clear();
    if (!roomCounted_) countRoom();
    // A list the model has not filled in this scene yet gets the scene's room.
    const auto grow = [](std::vector<DrawQuad>& list, std::size_t n) {
        if (list.capacity() < n) list.reserve(n);
    };
    grow(out.world, room_.world);
    grow(out.backdrop, room_.backdrop);
    grow(out.masks, room_.masks);
    grow(out.overlay, room_.overlay);
    world_.clear();
    keys_.clear();
    canvases_.clear();
    overCanvas_.clear();
    out_ = &out;
    catalog_ = &engine_.module<ImageCatalog>();

    const Camera* camera = Camera::main(engine_);
    // Without a camera worldToClip_ keeps its old value, so this flag must keep sprites, masks and
    // contributors out of the walk. Canvases are still collected and drawn.
    hasView_ = camera != nullptr;
    const Screen& screen = engine_.module<Screen>();
    Vec2 window{1, 1};  // the window's half extent in the view's clip space
    if (camera) {
        out.background = camera->background;
        out.aspect = camera->aspect();
        worldToClip_ = camera->worldToClip();
        const PixelRect vp = camera->viewport();
        // An empty window has an empty viewport; the extent then stays at 1 instead of dividing by
        // zero.
        if (vp.width > 0 && vp.height > 0)
            window = {static_cast<float>(screen.width) / vp.width,
                      static_cast<float>(screen.height) / vp.height};
    } else {
        out.background = {0, 0, 0, 1};
        out.aspect = screen.aspect();
    }
    // A little over, so the renderer's whole-pixel view never leaves a seam.
    window = window * 1.01f;
    // A 2000x900 window with a 16:9 view has a 1600x900 viewport, so the half extent is 1.25 by 1,
    // or 1.2625 by 1.01 with the margin. The unit square's x then runs from -1.2625 to 1.2625.
    windowToClip_ = {2 * window.x, 0, 0, 2 * window.y, -window.x, -window.y};
    out.wholeWindow = windowToClip_;

    const Affine2 identity;
    // The order of this walk is the hierarchy order that breaks ties between world items and
    // between canvases, so kept objects must go first.
    for (const auto& root : engine_.keptScene().roots()) visitWorld(*root, identity, 1);
    if (const Scene* scene = engine_.activeScene())
        for (const auto& root : scene->roots()) visitWorld(*root, identity, 1);

    // Keys are unique, so this order is total and matches a stable sort.
    std::sort(keys_.begin(), keys_.end(),
              [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
    for (const SortKey& key : keys_) {
        const WorldItem& item = world_[key.index];
        if (item.contributor) {
            // The pointer went into the void* as a DrawContributor, so it must come out as exactly
            // that type; a Component pointer to the same object may hold another address.
            static_cast<const DrawContributor*>(item.item)->appendQuads(out.world, worldToClip_);
            continue;
        }
        const auto& sprite = *static_cast<const Sprite*>(item.item);
        DrawQuad quad;
        quad.image = sprite.image;
        // Read from right to left: unit square to local rectangle around the pivot, then to world,
        // then to clip space.
        quad.toClip =
            worldToClip_ * item.toWorld * pivotRect(sprite.localSize(*catalog_), sprite.pivot);
        quad.color = sprite.color;
        quad.color.a *= item.alpha;
        quad.mask = sprite.maskInteraction;
        quad.clipped = !sprite.wholeWindow;
        // Leaves before the shadow step, so a bleeding sprite casts none.
        if (sprite.bleed) {
            out.backdrop.push_back(quad);
            continue;
        }
        // A lifted item casts a soft cocoa shadow of its own shape, down and to the right.
        if (const float shadow = sprite.transform().shadow(); shadow > 0) {
            // The copy keeps the image, mask interaction and clipping, so the shadow is cut just
            // as its sprite is.
            DrawQuad under = quad;
            under.toClip = worldToClip_ * Affine2{1, 0, 0, 1, kShadowOffset.x, kShadowOffset.y} *
                           item.toWorld * pivotRect(sprite.localSize(*catalog_), sprite.pivot);
            // The shadow fades with its sprite: at full lift and a sprite alpha of 0.5 it is 0.3 *
            // 1 * 0.5 = 0.15.
            under.color = {kShadowColor.r, kShadowColor.g, kShadowColor.b,
                           kShadowColor.a * shadow * quad.color.a};
            // Pushed before the sprite, so it lies beneath it but over whatever was sorted
            // earlier.
            out.world.push_back(under);
        }
        out.world.push_back(quad);
    }

    // Few canvases: an insertion sort is stable and needs no buffer.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i;
             j > 0 && canvases_[j - 1].canvas->sortingOrder > canvases_[j].canvas->sortingOrder;
             --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    for (const CanvasItem& item : canvases_) {
        const Affine2 toClip = item.canvas->placement(camera).toClip();
        visitCanvas(item.canvas->gameObject(), *item.canvas, identity, item.alpha, toClip, out);
    }
    // Appended after the last canvas, so these lie over all canvases whatever their sorting order,
    // yet are placed by the world's matrix.
    for (const DrawContributor* contributor : overCanvas_)
        contributor->appendQuads(out.overlay, worldToClip_);
    out_ = nullptr;
}

void RenderModel::addWorld(int order, bool front, const WorldItem& item) {
    const auto index = static_cast<std::uint32_t>(world_.size());
    // An object drawn in front comes after everything else of its order.
    const std::int64_t inFront = front ? std::int64_t{1} << 31 : 0;
    // Order 2 in front at index 5 gives 2 * 2^32 + 2^31 + 5. Order -1 at index 3 gives -2^32 + 3,
    // below every key of order 0. The index has to stay under 2^31, or it would run into the front
    // bit.
    keys_.push_back(
        {static_cast<std::int64_t>(order) * (std::int64_t{1} << 32) + inFront + index, index});
    world_.push_back(item);
}

void RenderModel::visitWorld(GameObject& object, const Affine2& parent, float parentAlpha,
                             bool underCanvas, bool front) {
    // Returning here drops the whole subtree, so testing the object's own flag is enough.
    if (object.isDestroyed() || !object.activeSelf()) return;
    const Transform& t = object.transform();
    // Inherited: everything below a front object is in front too.
    front = front || t.front();
    const Affine2 toWorld = parent * localAffine(t, true);
    const float alpha = parentAlpha * t.pose().alpha * t.feel().alpha;

    const auto& components = object.components();
    for (const auto& owned : components) {
        const Component& c = *owned;
        if (c.isDestroyed() || !c.enabled()) continue;
        switch (kindOf(c)) {
            case Kind::Sprite: {
                const auto& sprite = static_cast<const Sprite&>(c);
                if (!hasView_ || sprite.image.empty() || sprite.color.a * alpha <= 0) break;
                addWorld(sprite.sortingOrder, front, {&sprite, false, alpha, toWorld});
                break;
            }
            case Kind::Mask: {
                const auto& mask = static_cast<const SpriteMask&>(c);
                if (!hasView_ || mask.image.empty()) break;
                DrawQuad quad;
                quad.image = mask.image;
                quad.toClip =
                    worldToClip_ * toWorld * pivotRect(mask.localSize(*catalog_), mask.pivot);
                // Masks skip the sort and keep walk order; the inherited alpha is not applied to
                // them.
                out_->masks.push_back(quad);
                break;
            }
            case Kind::Canvas:
                canvases_.push_back({static_cast<const Canvas*>(&c), alpha});
                // Holds for the components listed after this one and for all descendants. It
                // redirects contributors only; sprites below a canvas still go to the world list.
                underCanvas = true;
                break;
            case Kind::Contributor: {
                if (!hasView_) break;
                const auto* contributor = dynamic_cast<const DrawContributor*>(&c);
                if (underCanvas)
                    overCanvas_.push_back(contributor);
                else
                    addWorld(contributor->drawSortingOrder(), front,
                             {contributor, true, alpha, toWorld});
                break;
            }
            // UI images are left to visitCanvas(), which knows their canvas's placement.
            case Kind::Image:
            case Kind::Other:
                break;
        }
    }
    for (int i = 0; i < object.childCount(); ++i)
        visitWorld(*object.child(i), toWorld, alpha, underCanvas, front);
}

void RenderModel::visitCanvas(GameObject& object, const Canvas& canvas, const Affine2& parent,
                              float alpha, const Affine2& canvasToClip, DrawList& out) {
    if (object.isDestroyed() || !object.activeSelf()) return;
    const bool isCanvas = &object == &canvas.gameObject();
    if (!isCanvas && object.getComponent<Canvas>()) return;  // a nested canvas draws on its own
    const Transform& t = object.transform();
    // The canvas object's own transform places nothing; its pose alpha came with `alpha`.
    const Affine2 toCanvas = isCanvas ? parent : parent * localAffine(t, true);
    const float drawnAlpha = isCanvas ? alpha : alpha * t.pose().alpha * t.feel().alpha;

    // An empty image name is not skipped here, unlike for sprites: it draws a solid quad.
    if (const UIImage* image = object.getComponent<UIImage>(); image && image->enabled()) {
        const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
        const float a = image->color.a * drawnAlpha;
        if (fill > 0 && a > 0) {
            const Vec2 size = image->localSize(*catalog_);
            DrawQuad quad;
            quad.image = image->image;
            // The fill crops the rectangle and its texture together, from the left.
            quad.toClip = canvasToClip * toCanvas * pivotRect(size, image->pivot) *
                          Affine2{fill, 0, 0, 1, 0, 0};
            // With a fill of 0.25 a 200 wide image is drawn 50 wide with the left quarter of its
            // texture. The pivot still uses the full size, so the left edge stays put.
            quad.uvMax = {fill, 1};
            // Replaces both the placement and the fill's crop, though a fill of zero has already
            // hidden the image.
            if (image->wholeWindow) {
                quad.toClip = windowToClip_;
                quad.uvMax = {1, 1};
                quad.clipped = false;
            }
            quad.color = image->color;
            quad.color.a = a;
            out.overlay.push_back(quad);
        }
    }
    // Children drawn in front (a chosen button's pop) come after their siblings.
    for (const bool front : {false, true})
        for (int i = 0; i < object.childCount(); ++i)
            if (GameObject& child = *object.child(i); child.transform().front() == front)
                visitCanvas(child, canvas, toCanvas, drawnAlpha, canvasToClip, out);
}

}  // namespace rt
