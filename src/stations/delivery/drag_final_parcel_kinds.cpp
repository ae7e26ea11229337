// The kind reactions of the delivery scenes' draggable items (Drag_FinalParcel): a coin
// stops its shine while held and shows the controller's hint; let go, it shines again.
#include "dragdrop/drag_variants.h"
#include "stations/delivery/final_parcel_manager.h"

namespace game {

static const StationKinds deliveryKinds{
    Drag_FinalParcel::reactionTable(),
    {{Drag_FinalParcel::mainScript, linkTo<FinalParcelManager>()}},
    {
        {ItemType::coin,
         MainObj::needed,
         {animatorOff, showIndicator},
         {animatorOn, hideIndicator},
         ReleaseClip::noClipAnimation},
    }};

}  // namespace game
