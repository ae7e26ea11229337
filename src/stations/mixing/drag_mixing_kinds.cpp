// The kind reactions of the mixing scene's draggable items (Drag_Mixing), with this
// station's MixingManager as the controller whose hint they show while held.
#include "dragdrop/drag_variants.h"
#include "stations/mixing/mixing_manager.h"

namespace game {

static const StationKinds mixingKinds{
    Drag_Mixing::reactionTable(),
    {{Drag_Mixing::mainScript, linkTo<MixingManager>()}},
    {
        {ItemType::eggs,
         MainObj::needed,
         {scaleTo(2, 0.7f), animatorOff, showIndicator, mainObjColliderOn},
         {animatorOn, scaleTo(1, 0.7f), hideIndicator, mainObjColliderOff},
         ReleaseClip::thenClipAnimation},
        {ItemType::butter,
         MainObj::notNeeded,
         {showIndicator},
         {hideIndicator},
         ReleaseClip::thenClipAnimation},
        {ItemType::bakeBox,
         MainObj::needed,
         {showIndicator, animatorOff},
         {hideIndicator, animatorOn},
         ReleaseClip::thenClipAnimation},
        {ItemType::beater,
         MainObj::needed,
         {showIndicator, animatorOn},
         {hideIndicator, animatorOff},
         ReleaseClip::noClipAnimation},
    }};

}  // namespace game
