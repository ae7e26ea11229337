#pragma once

#include "dragdrop/draggable_item.h"

namespace game {

// The draggable item of each station family. The core is shared; a variant is its rules
// (see DragRules) and its table of kind reactions, which the stations fill.
//
//                          Location at start  glide  sorting back   collider while gliding
//   Drag_Mixing            no                 0.7 s  at glide end   off
//   Drag_Baking            local position     0.5 s  at release     on (grabbable)
//   Drag_Icing             local position     0.5 s  at release     on (grabbable)
//   Drag_FinalParcel       local position     0.5 s  at release     on; release reactions
//                                                                   when the glide ends
// Drag_Icing and Drag_FinalParcel require a sprite on the item; the others do without.

// Mixing scene: eggs, butter, the flour box, the beater.
class Drag_Mixing final : public DraggableItem {
  public:
    enum Controller { mainScript };  // MixingManager
    static KindReactions& reactionTable();

  protected:
    const DragRules& rules() const override;
    const KindReactions& reactions() const override { return reactionTable(); }
};

// Cake baking and donut frying scenes.
class Drag_Baking final : public DraggableItem {
  public:
    enum Controller { mainScript, donutScript };  // BakingManager, DonutBakingManager
    static KindReactions& reactionTable();

  protected:
    const DragRules& rules() const override;
    const KindReactions& reactions() const override { return reactionTable(); }
};

// Cake and donut icing scenes.
class Drag_Icing final : public DraggableItem {
  public:
    enum Controller { mainScript, DonutIcing };  // IcingManager, IcingDonutManager
    static KindReactions& reactionTable();

  protected:
    const DragRules& rules() const override;
    const KindReactions& reactions() const override { return reactionTable(); }
};

// Delivery scenes: the coins.
class Drag_FinalParcel final : public DraggableItem {
  public:
    enum Controller { mainScript };  // FinalParcelManager
    static KindReactions& reactionTable();

  protected:
    const DragRules& rules() const override;
    const KindReactions& reactions() const override { return reactionTable(); }
};

}  // namespace game
