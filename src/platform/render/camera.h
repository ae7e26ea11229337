#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace rt {

// A rectangle in window pixels, origin top-left, y down (as pointer events).
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    friend bool operator==(PixelRect, PixelRect) = default;
};

// The largest rectangle of shape `aspect` (width / height) that fits the
// window, centred, in whole pixels; the whole window when the aspect is
// unusable. Rounded exactly as the renderer rounds its GL viewport, so a
// touch lands on the pixel that shows it.
PixelRect fittedViewport(float aspect, int windowWidth, int windowHeight);

// The orthographic main camera, a scene object so others can be its children.
// The view (aspect × 2·halfHeight world units around the camera's world
// position) is fitted into the window without distortion; bars fill the
// rest. The camera's rotation and scale do not affect the view.
class Camera final : public Component {
  public:
    Camera();
    ~Camera() override;

    float halfHeight = 5;  // orthographic size
    Color background{0.98f, 0.92f, 0.84f, 1};
    // Width over height of the view; 0 follows the window. A scene may fix it in
    // its data, as code does with setAspect().
    float viewAspect = 0;

    // Width over height of the view; the window's own unless set.
    float aspect() const;
    void setAspect(float aspect) { viewAspect = aspect; }
    void resetAspect() { viewAspect = 0; }

    // The fitted viewport in window pixels (origin top-left).
    PixelRect viewport() const;
    // Window pixel (origin top-left) → world point with z = 0, and back.
    // Pixels in the bars map to world points outside the view.
    Vec3 screenToWorld(Vec2 screenPixel) const;
    Vec2 worldToScreen(Vec3 world) const;
    // World → the viewport's clip space [-1,1]².
    Affine2 worldToClip() const;

    // The first active and enabled camera (kept objects first, then the
    // active scene, in hierarchy order), or null.
    static Camera* main(Engine& engine);
};

}  // namespace rt
