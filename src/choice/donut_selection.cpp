/*
 * Registers the donut recipe choice and defines the static it writes, with a reset to 0.
 */
#include "choice/donut_selection.h"

#include "platform/core/registry.h"
#include "shell/shared_state.h"

namespace game {

RT_REGISTER(DonutSelection, RT_BASE(RecipeSelection));

int DonutSelection::slectedDonut = 0;

static const SharedStateReset resetDonutRecipe{[] { DonutSelection::slectedDonut = 0; }};

}  // namespace game
