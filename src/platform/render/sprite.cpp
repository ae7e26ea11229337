/*
 * Registers the fields of Sprite and SpriteMask and works out their size in the world. Both take
 * it from one helper that falls back on the image catalog, and worldBounds combines that size with
 * the pivot and the object's full transform.
 */
#include "platform/render/sprite.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/render/image_catalog.h"

namespace rt {

const EnumNames& rtEnumNames(MaskInteraction) {
    static const EnumNames names("None, VisibleInsideMask, VisibleOutsideMask");
    return names;
}

RT_REGISTER(Sprite, RT_FIELD(image) RT_FIELD(color) RT_FIELD(sortingOrder) RT_FIELD(maskInteraction)
                        RT_FIELD(pivot) RT_FIELD(size) RT_FIELD(bleed) RT_FIELD(wholeWindow));
RT_REGISTER(SpriteMask, RT_FIELD(image) RT_FIELD(pivot) RT_FIELD(size));

namespace {
Vec2 sizeOf(const std::string& image, Vec2 size, const ImageCatalog& catalog) {
    // One nonzero side is enough to skip the catalog: 3,0 is returned as it is.
    if (size.x != 0 || size.y != 0) return size;
    return catalog.worldSize(image);
}
}  // namespace

Vec2 Sprite::localSize(const ImageCatalog& catalog) const {
    return sizeOf(image, size, catalog);
}

Vec2 Sprite::localSize() const {
    return localSize(engine().module<ImageCatalog>());
}

Vec2 SpriteMask::localSize(const ImageCatalog& catalog) const {
    return sizeOf(image, size, catalog);
}

Bounds Sprite::worldBounds() const {
    const Affine2 m = transform().localToWorld() * pivotRect(localSize(), pivot);
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({1, 0}), m.apply({1, 1}), m.apply({0, 1})};
    // Starts from a corner, as 0,0 would stretch the box to the world's origin. A 2 by 2 sprite
    // turned 45 degrees gets a box about 2.83 wide.
    Bounds b{corners[0], corners[0]};
    for (const Vec2 c : corners) {
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y)};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y)};
    }
    return b;
}

}  // namespace rt
