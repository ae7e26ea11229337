#pragma once

// How a treat the child made looks, as a record that outlives the treat itself: the packing
// station destroys the decorated product when the box closes, and the delivery's tag and the
// product choice's shelf still show it.
//
// Plan: every sprite of the product that shows (active, enabled, not faded out) becomes a
// layer: its image, its placement in the product root's space (so wherever the product
// stood and however it was scaled, the picture is the same), its pivot, size and tint, and
// its sorting order, kept back to front. Drawing a look is TreatPicture's job.

#include <array>
#include <string>

#include "platform/core/math.h"

namespace rt {
class GameObject;
}

namespace game {

struct TreatLook {
    struct Layer {
        std::string image;
        rt::Vec2 position;  // in the product root's space
        float rotation = 0;
        rt::Vec2 scale{1, 1};
        rt::Vec2 pivot{0.5f, 0.5f};
        rt::Vec2 size{0, 0};  // the sprite's own size field (0,0: from the image)
        rt::Color color;
        int order = 0;  // the sprite's sorting order in the product
    };
    // A decorated cake has four pieces that show, a donut three; room to spare.
    static constexpr int kMostLayers = 8;

    std::array<Layer, kMostLayers> layers;
    int count = 0;

    TreatLook();
    // Copies without allocating while the names fit the room every look keeps.
    TreatLook& operator=(const TreatLook& other);
    TreatLook(const TreatLook& other);

    bool empty() const { return count == 0; }
    void clear() { count = 0; }
    // The look of `product` and everything under it, as it shows now.
    void takeFrom(const rt::GameObject& product);
};

}  // namespace game
