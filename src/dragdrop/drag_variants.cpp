/*
 * Gives each draggable variant its constant rules and its own reaction table. DraggableItem reads
 * both through virtual calls, and its start looks up the controllers linked in the table, so the
 * links must be filled in before an item starts.
 */
#include "dragdrop/drag_variants.h"

#include "platform/core/registry.h"
#include "platform/render/sprite.h"

namespace game {

RT_REGISTER(Drag_Mixing, RT_BASE(DraggableItem));
RT_REGISTER(Drag_Baking, RT_BASE(DraggableItem));
RT_REGISTER(Drag_Icing, RT_BASE(DraggableItem) RT_REQUIRE(rt::Sprite));
RT_REGISTER(Drag_FinalParcel, RT_BASE(DraggableItem) RT_REQUIRE(rt::Sprite));

namespace {

// Mixing items cannot be caught while they glide home: the collider is off until they land.
constexpr DragRules kMixing{.locationAtStart = false,
                            .glideSeconds = 0.7f,
                            .restoreSortingOnRelease = false,
                            .colliderOffWhileGliding = true,
                            .reactionsWhenGlideEnds = false};
// Location first holds the local position; the first accepted grab overwrites it with the world
// position, which the glide then uses.
constexpr DragRules kBakingAndIcing{.locationAtStart = true,
                                    .glideSeconds = 0.5f,
                                    .restoreSortingOnRelease = true,
                                    .colliderOffWhileGliding = false,
                                    .reactionsWhenGlideEnds = false};
// Differs from kBakingAndIcing only in the last rule: release reactions run from the glide's
// completion, 0.5 s later, instead of inside onRelease.
constexpr DragRules kFinalParcel{.locationAtStart = true,
                                 .glideSeconds = 0.5f,
                                 .restoreSortingOnRelease = true,
                                 .colliderOffWhileGliding = false,
                                 .reactionsWhenGlideEnds = true};

}  // namespace

KindReactions& Drag_Mixing::reactionTable() {
    // Built on the first call and shared by all items of this variant; the argument equals the
    // number of Controller values.
    static KindReactions table(1);
    return table;
}
const DragRules& Drag_Mixing::rules() const {
    return kMixing;
}

KindReactions& Drag_Baking::reactionTable() {
    static KindReactions table(2);
    return table;
}
const DragRules& Drag_Baking::rules() const {
    return kBakingAndIcing;
}

KindReactions& Drag_Icing::reactionTable() {
    static KindReactions table(2);
    return table;
}
const DragRules& Drag_Icing::rules() const {
    // Shared with Drag_Baking, so a changed value affects both.
    return kBakingAndIcing;
}

KindReactions& Drag_FinalParcel::reactionTable() {
    static KindReactions table(1);
    return table;
}
const DragRules& Drag_FinalParcel::rules() const {
    return kFinalParcel;
}

}  // namespace game
