#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace rt {

enum class MaskInteraction : std::uint8_t { None, VisibleInsideMask, VisibleOutsideMask };

// One textured quad, already placed in the viewport's clip space. The renderer
// knows nothing of objects: the render model resolves cameras, canvases,
// pivots, sizes and fill amounts into these.
struct DrawQuad {
    // Cooked image name such as "mixing/bowl"; empty draws a solid quad of `color`.
    // Points into the component that owns the name; valid while the list is drawn.
    std::string_view image;
    // Maps the unit square [0,1]² (0,0 = the image's bottom-left corner) onto the
    // viewport's clip space [-1,1]².
    Affine2 toClip;
    // Texture coordinates of the unit square's corners (0,0 = bottom-left of the image).
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    // Tint with straight (not premultiplied) alpha.
    Color color;
    MaskInteraction mask = MaskInteraction::None;
    // Off: drawn across the whole window in its place among the world or canvas quads,
    // as a celebration's confetti falls past the view's edges on a wide screen, or a
    // panel's dim covers them. Only for what nobody must see whole or touch: it is cut
    // where the window ends.
    bool clipped = true;
};

// Everything one frame draws. Cleared and refilled each frame; clear() keeps
// the capacity so a steady scene allocates nothing.
struct DrawList {
    // Clears the whole window, so the bars around the fitted viewport show it too.
    Color background{0, 0, 0, 1};
    // Width over height of the view; the renderer fits the largest rectangle of
    // this shape into the window, centred.
    float aspect = 16.0f / 9.0f;
    // The unit square onto the whole window (a little over), in the view's clip space:
    // for what must cover the window's edges too, drawn with `clipped` off.
    Affine2 wholeWindow{2, 0, 0, 2, -1, -1};
    // Scenery painted past the edges of the view (sprites marked `bleed`, back to
    // front): placed in the view's clip space like the world, but drawn across the
    // whole window behind everything, so a window of another shape shows more of the
    // painting instead of bars. Everything below is clipped to the fitted view.
    std::vector<DrawQuad> backdrop;
    // Sprite masks: written into the stencil (where their image's alpha is above
    // one half) before any world quad is drawn.
    std::vector<DrawQuad> masks;
    // World sprites, back to front.
    std::vector<DrawQuad> world;
    // The UI canvas, back to front, drawn after the world and never masked.
    std::vector<DrawQuad> overlay;

    void clear() {
        backdrop.clear();
        masks.clear();
        world.clear();
        overlay.clear();
    }
};

}  // namespace rt
