#pragma once

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/module.h"
#include "platform/render/draw_list.h"

namespace rt {

class Camera;
class Canvas;
class Component;
class Engine;
class GameObject;
class ImageCatalog;

// A component that draws world quads of its own, such as a particle effect.
// Implement it next to Component:
//
//   class ParticleEffect final : public Component, public DrawContributor { ... };
//
// While the component is enabled on an active object, the render model calls
// appendQuads() once per frame, at the place given by drawSortingOrder() among the
// world sprites (equal orders keep hierarchy order, so the effect draws where
// its object stands among sprites of its order). Append quads whose toClip is
// worldToClip times the quad's own unit-square-to-world transform; image names
// must stay valid until the list has been drawn. Append into `out` only (its
// capacity is kept from frame to frame, so a steady effect allocates nothing).
class DrawContributor {
  public:
    virtual ~DrawContributor() = default;
    virtual int drawSortingOrder() const = 0;
    virtual void appendQuads(std::vector<DrawQuad>& out, const Affine2& worldToClip) const = 0;
    // The most quads it appends in a frame: room for them is made as a scene loads.
    virtual int maxQuads() const { return 0; }
};

// Turns the live objects (kept objects first, then the active scene, in
// hierarchy order) into a DrawList:
// - background and aspect from the main camera (without one: black, the
//   window's shape, and no world);
// - masks: every enabled SpriteMask, in hierarchy order;
// - world: enabled sprites with an image, and draw contributors, by sorting
//   order, then hierarchy order (an object drawn in front, Transform::front(),
//   after the rest of its order);
// - overlay: the canvases by their sorting order, then hierarchy order, each
//   with its UI images in hierarchy order (children drawn in front after their
//   siblings); then the draw contributors (a
//   button's burst) that sit under a canvas, so they burst in front of it.
// Quads are placed by the drawn transform (animator poses included) and their
// alpha is multiplied by the drawn alpha. Inactive objects, disabled components,
// sprites without an image and quads of zero alpha or zero fill are left out.
// Steady scenes allocate nothing: every buffer keeps its capacity.
class RenderModel final : public Module {
  public:
    explicit RenderModel(Engine& engine);

    void build(DrawList& out);
    // Every list gets room for all the scene could draw (hidden panels included, and some
    // to spare for what the scene adds later) as its first list is built, so that its
    // frames allocate nothing.
    void sceneLoaded() override;
    // Builds into the model's own list and returns it (a host may add its overlay).
    DrawList& build() {
        build(list_);
        return list_;
    }
    const DrawList& lastList() const { return list_; }

  private:
    enum class Kind : unsigned char { Other, Sprite, Mask, Canvas, Image, Contributor };
    struct WorldItem {
        const void* item;  // Sprite or DrawContributor, by `contributor`
        bool contributor;
        float alpha;
        Affine2 toWorld;
    };
    // Sorting order in the high bits, hierarchy position in the low ones: one
    // compare of small records, and equal orders keep hierarchy order.
    struct SortKey {
        std::int64_t key;
        std::uint32_t index;
    };
    struct CanvasItem {
        const Canvas* canvas;
        float alpha;
    };

    Kind kindOf(const Component& component);
    void countRoom();
    void addWorld(int order, bool front, const WorldItem& item);
    void visitWorld(GameObject& object, const Affine2& parent, float parentAlpha,
                    bool underCanvas = false, bool front = false);
    void visitCanvas(GameObject& object, const Canvas& canvas, const Affine2& parent, float alpha,
                     const Affine2& canvasToClip, DrawList& out);

    Engine& engine_;
    DrawList list_;
    // Per frame, kept for their capacity.
    std::vector<WorldItem> world_;
    std::vector<SortKey> keys_;
    std::vector<CanvasItem> canvases_;
    // Draw contributors (bursts) placed under a canvas: drawn over it, in hierarchy order.
    std::vector<const DrawContributor*> overCanvas_;
    DrawList* out_ = nullptr;
    // Room the lists of a frame need in this scene, counted as it loaded.
    struct Room {
        std::size_t world = 0, backdrop = 0, masks = 0, overlay = 0, items = 0, canvases = 0;
    } room_;
    bool roomCounted_ = false;
    const ImageCatalog* catalog_ = nullptr;
    Affine2 worldToClip_;
    // The unit square onto the whole window, in the view's clip space.
    Affine2 windowToClip_;
    bool hasView_ = false;
    // What each component type is to the model; type_info objects are unique in
    // one program, so their addresses identify the types.
    std::vector<std::pair<const std::type_info*, Kind>> kinds_;
};

}  // namespace rt
