/*
 * Finds the window pixel at which to aim for an object, trying the canvas first and then the main
 * camera. Canvas objects never reach the collider branches.
 */
#include "platform/input/touch_point.h"

#include "platform/core/engine.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/image_catalog.h"
#include "platform/render/ui.h"

namespace rt {

Vec2 touchPoint(Engine& engine, const GameObject& object) {
    if (Canvas* canvas = Canvas::of(object)) {
        const Affine2 toCanvas =
            Canvas::elementToCanvas(object.transform(), canvas->transform(), false);
        // Local origin, kept when the element has no image.
        Vec2 centre{0, 0};
        if (auto* image = object.getComponent<UIImage>()) {
            const Vec2 size = image->localSize(engine.module<ImageCatalog>());
            // The origin sits at the pivot: with pivot (0, 0) and size 100 by 40 the centre is
            // (50, 20); with pivot (0.5, 0.5) it is (0, 0).
            centre = {(0.5f - image->pivot.x) * size.x, (0.5f - image->pivot.y) * size.y};
        }
        return canvas->canvasToScreen(toCanvas.apply(centre));
    }
    const Camera* camera = Camera::main(engine);
    if (!camera) return {};
    if (auto* box = object.getComponent<BoxCollider2D>()) {
        Vec2 corners[4];
        box->worldCorners(corners);
        // The mean of the corners is the box's centre under any rotation or scale, offset
        // included.
        const Vec2 c = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
        return camera->worldToScreen({c.x, c.y, 0});
    }
    if (auto* circle = object.getComponent<CircleCollider2D>()) {
        const Vec2 c = circle->worldCenter();
        return camera->worldToScreen({c.x, c.y, 0});
    }
    return camera->worldToScreen(object.transform().position());
}

}  // namespace rt
