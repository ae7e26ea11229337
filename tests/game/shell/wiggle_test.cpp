// The scenery that answers a poke (the menu's cupcakes and title): a press rocks it and
// plays "Poke", then it comes to rest; under the input lock or the settings panel nothing
// answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/shell/shell_test_support.h"
#include "platform/core/game_object.h"
#include "shell/setting_handler.h"
#include "shell/wiggle.h"

namespace game::testing_shell {
namespace {

class WiggleTest : public ShellTest {
  protected:
    float rock(const char* path) const {
        return std::abs(host.object(path).transform().feel().rotation);
    }
};

TEST_F(WiggleTest, APokedDecorationRocksWithASoundAndComesToRest) {
    launchPastEntrance();
    for (const char* path : {"Cupcakes/TopLeft", "Cupcakes/BottomRight", "Title"}) {
        SCOPED_TRACE(path);
        const int before = plays("poke");
        host.tap(path);
        EXPECT_EQ(plays("poke"), before + 1);
        EXPECT_TRUE(host.component<Wiggle>(path).isWiggling());
        float most = 0;
        for (int i = 0; i < 20; ++i) {
            host.advanceFrames(1);
            most = std::max(most, rock(path));
        }
        EXPECT_GT(most, 3.0f) << "a rock a child can see";
        host.advance(1);
        EXPECT_FALSE(host.component<Wiggle>(path).isWiggling());
        EXPECT_EQ(rock(path), 0.0f);
    }
}

TEST_F(WiggleTest, NothingAnswersUnderTheLockOrThePanel) {
    launchPastEntrance();
    SettingHandler::isDrag = true;
    host.tap("Cupcakes/TopLeft");
    EXPECT_FALSE(host.component<Wiggle>("Cupcakes/TopLeft").isWiggling());
    SettingHandler::isDrag = false;

    host.click("SettingsPanel/setBtn");
    host.advanceFrames(2);
    const int before = plays("poke");
    host.tap("Cupcakes/TopLeft");
    EXPECT_FALSE(host.component<Wiggle>("Cupcakes/TopLeft").isWiggling());
    EXPECT_EQ(plays("poke"), before);
}

}  // namespace
}  // namespace game::testing_shell
