// The kind reactions of the icing scenes' cream cones (Drag_Icing): the cake's cone shows
// IcingManager's hint while held and plays its clip when let go; the donut's cone shows
// IcingDonutManager's hint whether or not it has a main object, and plays no clip.
#include "dragdrop/drag_variants.h"
#include "stations/decorating/icing_donut_manager.h"
#include "stations/decorating/icing_manager.h"

namespace game {

static const StationKinds icingKinds{Drag_Icing::reactionTable(),
                                     {{Drag_Icing::mainScript, linkTo<IcingManager>()},
                                      {Drag_Icing::DonutIcing, linkTo<IcingDonutManager>()}},
                                     {
                                         {ItemType::cone,
                                          MainObj::needed,
                                          {showIndicator},
                                          {hideIndicator},
                                          ReleaseClip::thenClipAnimation,
                                          Drag_Icing::mainScript},
                                         {ItemType::donutCone,
                                          MainObj::notNeeded,
                                          {showIndicator},
                                          {hideIndicator},
                                          ReleaseClip::noClipAnimation,
                                          Drag_Icing::DonutIcing},
                                     }};

}  // namespace game
