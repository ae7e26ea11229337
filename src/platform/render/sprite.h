#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/render/placement.h"

namespace rt {

class ImageCatalog;
struct EnumNames;

// Scene names of the mask modes: "None", "VisibleInsideMask", "VisibleOutsideMask".
const EnumNames& rtEnumNames(MaskInteraction);

// Axis-aligned bounds in world units.
struct Bounds {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
    Vec2 size() const { return {max.x - min.x, max.y - min.y}; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// A world-space image. Its size comes from the image's pixels at 100 pixels
// per world unit (times the object's scale), placed by its pivot.
class Sprite final : public Component {
  public:
    std::string image;        // cooked image name, "mixing/bowl"; empty draws nothing
    Color color{1, 1, 1, 1};  // tint and alpha
    int sortingOrder = 0;     // higher draws on top
    MaskInteraction maskInteraction = MaskInteraction::None;
    Vec2 pivot{0.5f, 0.5f};  // 0,0 = bottom-left of the image
    Vec2 size{0, 0};         // world size at scale 1; 0,0 = from the image's pixels
    // Scenery painted past the view's edges (a background with its bleed): drawn
    // across the whole window, behind every other sprite, so no window shape
    // shows bars. Nothing a child must touch belongs in it.
    bool bleed = false;
    // Drawn in its sorting order among the world sprites but not clipped to the view, so
    // it covers the whole window (a flash over the change of view): a sheet, never a thing.
    bool wholeWindow = false;

    // World size at scale 1 (from `size`, or from the image when size is 0,0).
    Vec2 localSize() const;
    Vec2 localSize(const ImageCatalog& catalog) const;
    // World-space axis-aligned bounds of the placed rectangle, through the
    // object's rotation, scale and parents. Animator poses only move what is
    // drawn, so they are not part of the bounds (as they are not of colliders).
    Bounds worldBounds() const;
};

// Defines where masked sprites show (where its image is opaque).
class SpriteMask final : public Component {
  public:
    std::string image;
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{0, 0};  // as for Sprite: 0,0 = from the image's pixels

    Vec2 localSize(const ImageCatalog& catalog) const;
};

}  // namespace rt
