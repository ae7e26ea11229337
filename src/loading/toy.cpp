/*
 * Registers Toy with its click handler Poked and the UIButton it requires.
 */
#include "loading/toy.h"

#include "platform/core/registry.h"
#include "platform/render/ui.h"

namespace game {

RT_REGISTER(Toy, RT_HANDLER(Poked) RT_REQUIRE(rt::UIButton));

}  // namespace game
