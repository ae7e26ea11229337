// The kind reactions of the baking and frying scenes' draggable items (Drag_Baking): the
// cake mould with the oven's controller, the raw donut and the catcher with the fryer's.
#include "dragdrop/drag_variants.h"
#include "stations/baking/baking_manager.h"
#include "stations/baking/donut_baking_manager.h"

namespace game {

// Nothing below refers to this object by name: it is built during static initialization, so
// reactionTable() and linkTo() must not rely on namespace-scope objects of other source files
// being ready. Each row's last column picks one of the two controller members linked above it,
// mainScript for the oven item and donutScript for the donut and the catcher. In every row the
// second reaction list undoes the first, animator and indicator alike, so change them as a pair.
// The catcher differs from the donut only in its type and in noClipAnimation.
static const StationKinds bakingKinds{Drag_Baking::reactionTable(),
                                      {{Drag_Baking::mainScript, linkTo<BakingManager>()},
                                       {Drag_Baking::donutScript, linkTo<DonutBakingManager>()}},
                                      {
                                          {ItemType::oven,
                                           MainObj::needed,
                                           {animatorOff, showIndicator},
                                           {animatorOn, hideIndicator},
                                           ReleaseClip::thenClipAnimation,
                                           Drag_Baking::mainScript},
                                          {ItemType::donut,
                                           MainObj::needed,
                                           {animatorOff, showIndicator},
                                           {animatorOn, hideIndicator},
                                           ReleaseClip::thenClipAnimation,
                                           Drag_Baking::donutScript},
                                          {ItemType::catcher,
                                           MainObj::needed,
                                           {animatorOff, showIndicator},
                                           {animatorOn, hideIndicator},
                                           ReleaseClip::noClipAnimation,
                                           Drag_Baking::donutScript},
                                      }};

}  // namespace game
