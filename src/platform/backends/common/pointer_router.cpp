// Pointer routing between the overlay and the game: one table of held fingers, filled
// on press and emptied on release or when the game is put on hold.
#include "platform/backends/common/pointer_router.h"

#include "platform/backends/common/screen_overlay.h"
#include "platform/input/input.h"

namespace rt {

Vec2 PointerRouter::toViewClip(Vec2 pixel, const PixelRect& view) {
    if (view.width <= 0 || view.height <= 0) return {};
    return {(pixel.x - view.x) / view.width * 2 - 1, 1 - (pixel.y - view.y) / view.height * 2};
}

void PointerRouter::down(int finger, Vec2 pixel, const PixelRect& view, float aspect) {
    if (!valid(finger)) return;
    Held& h = held_[finger];
    h.pixel = pixel;
    if (h.game || h.overlay) return;  // a second press without a release: keep the first
    if (overlay_ && overlay_->pointerDown(toViewClip(pixel, view), aspect)) {
        h.overlay = true;
        return;
    }
    h.game = true;
    input_.pointerDown(finger, pixel);
}

void PointerRouter::move(int finger, Vec2 pixel) {
    if (!valid(finger)) return;
    Held& h = held_[finger];
    h.pixel = pixel;
    if (h.game) input_.pointerMove(finger, pixel);
}

void PointerRouter::up(int finger, Vec2 pixel, const PixelRect& view, float aspect) {
    if (!valid(finger)) return;
    Held& h = held_[finger];
    h.pixel = pixel;
    if (h.overlay) {
        h.overlay = false;
        overlay_->pointerUp(toViewClip(pixel, view), aspect);
    } else if (h.game) {
        h.game = false;
        input_.pointerUp(finger, pixel);
    }
}

void PointerRouter::releaseGame() {
    for (int finger = 0; finger <= kMaxFingers; ++finger) {
        Held& h = held_[finger];
        if (!h.game) continue;
        h.game = false;
        input_.pointerUp(finger, h.pixel);
    }
    if (input_.isKeyDown(Key::Back)) input_.keyUp(Key::Back);
}

}  // namespace rt
