/*
 * Registers the cake recipe choice and defines the static it writes, with a reset to 0.
 */
#include "choice/selection_manager.h"

#include "platform/core/registry.h"
#include "shell/shared_state.h"

namespace game {

RT_REGISTER(SelectionManager, RT_BASE(RecipeSelection));

int SelectionManager::mainIndex = 0;

static const SharedStateReset resetCakeRecipe{[] { SelectionManager::mainIndex = 0; }};

}  // namespace game
