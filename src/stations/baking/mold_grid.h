#pragma once

#include "platform/core/math.h"

namespace game {

// Where the oven's and the fryer's panel of moulds stands: shown at the side of the view,
// and gone to the left once a mould is chosen.
inline constexpr rt::Vec3 kMoldGridShown{-6.5f, 0, 0};
inline constexpr rt::Vec3 kMoldGridGone{-20, 0, 0};

}  // namespace game
