/*
 * Shows a recorded TreatLook through child sprites the object already has, one layer per child in
 * order. The object's own sprite is the fallback, enabled only while the look is empty.
 */
#include "treats/treat_picture.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/render/sprite.h"

namespace game {

RT_REGISTER(TreatPicture, RT_REQUIRE(rt::Sprite));

void TreatPicture::show(const TreatLook& look) {
    auto& standIn = *getComponent<rt::Sprite>();
    showsLook_ = !look.empty();
    standIn.setEnabled(!showsLook_);
    // Counts only children with a sprite, so a child without one uses up no layer.
    int next = 0;
    for (int i = 0; i < gameObject().childCount(); ++i) {
        rt::GameObject& child = *gameObject().child(i);
        auto* sprite = child.getComponent<rt::Sprite>();
        if (!sprite) continue;
        const int index = next++;
        if (!showsLook_ || index >= look.count) {
            sprite->image.clear();
            continue;
        }
        const TreatLook::Layer& layer = look.layers[static_cast<size_t>(index)];
        sprite->image.assign(layer.image);
        sprite->pivot = layer.pivot;
        sprite->size = layer.size;
        sprite->color = layer.color;
        // Layers are already sorted back to front, so the index replaces the recorded order: from
        // a base of 5, three layers get 5, 6 and 7.
        sprite->sortingOrder = standIn.sortingOrder + index;
        rt::Transform& t = child.transform();
        t.setLocalPosition({layer.position.x, layer.position.y, 0});
        t.setLocalEulerAngles({0, 0, layer.rotation});
        t.setLocalScale({layer.scale.x, layer.scale.y, 1});
    }
    // With too few sprite children, the frontmost layers are the ones left out.
    if (showsLook_ && next < look.count)
        engine().log().warning("TreatPicture on \"" + gameObject().path() + "\" has " +
                               std::to_string(next) + " layers for a look of " +
                               std::to_string(look.count));
}

}  // namespace game
