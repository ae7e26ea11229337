#include "treats/treat_look.h"

#include <cmath>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/render/placement.h"
#include "platform/render/sprite.h"

namespace game {

namespace {

// Room for an image's name in every layer, so that noting a look and passing it on
// allocate nothing during play.
constexpr size_t kNameRoom = 64;
// Below this a faded piece (a cream not chosen, a decoration never faded in) does not show.
constexpr float kShows = 0.01f;

// `here` places the object in the product root's space.
void note(const rt::GameObject& object, const rt::Affine2& here, TreatLook& look) {
    if (!object.activeSelf() || object.isDestroyed()) return;
    const float alpha = object.transform().pose().alpha;
    if (const auto* sprite = object.getComponent<rt::Sprite>();
        sprite && sprite->enabled() && !sprite->image.empty() && sprite->color.a * alpha > kShows &&
        look.count < TreatLook::kMostLayers) {
        TreatLook::Layer& layer = look.layers[static_cast<size_t>(look.count++)];
        layer.image.assign(sprite->image);
        layer.position = {here.tx, here.ty};
        const float sx = std::hypot(here.a, here.b);
        layer.scale = {sx, sx != 0 ? (here.a * here.d - here.b * here.c) / sx : 0};
        layer.rotation = std::atan2(here.b, here.a) / rt::kDegToRad;
        layer.pivot = sprite->pivot;
        layer.size = sprite->size;
        layer.color = sprite->color;
        layer.order = sprite->sortingOrder;
    }
    for (int i = 0; i < object.childCount(); ++i) {
        const rt::GameObject& child = *object.child(i);
        note(child, here * rt::localAffine(child.transform(), false), look);
    }
}

}  // namespace

TreatLook::TreatLook() {
    for (Layer& layer : layers) layer.image.reserve(kNameRoom);
}

TreatLook::TreatLook(const TreatLook& other) : TreatLook() {
    *this = other;
}

TreatLook& TreatLook::operator=(const TreatLook& other) {
    if (this == &other) return *this;
    count = other.count;
    for (int i = 0; i < count; ++i) {
        const Layer& from = other.layers[static_cast<size_t>(i)];
        Layer& to = layers[static_cast<size_t>(i)];
        to.image.assign(from.image);
        to.position = from.position;
        to.rotation = from.rotation;
        to.scale = from.scale;
        to.pivot = from.pivot;
        to.size = from.size;
        to.color = from.color;
        to.order = from.order;
    }
    return *this;
}

void TreatLook::takeFrom(const rt::GameObject& product) {
    clear();
    // The root's own sprite (the fried donut) lies at the origin of its own space.
    note(product, rt::Affine2{}, *this);
    // Back to front, as the product was drawn; pieces of one order keep their order. A few
    // layers: an insertion sort of swaps, which allocates nothing.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && layers[static_cast<size_t>(j - 1)].order >
                                     layers[static_cast<size_t>(j)].order;
             --j)
            std::swap(layers[static_cast<size_t>(j - 1)], layers[static_cast<size_t>(j)]);
}

}  // namespace game
