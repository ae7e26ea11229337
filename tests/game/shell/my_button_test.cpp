// The tap button: a press sends its message, with its int unless that is -1.
#include <gtest/gtest.h>

#include <ostream>

#include "game/shell/shell_test_support.h"
#include "platform/physics/collider_2d.h"
#include "shell/my_button.h"
#include "shell/setting_handler.h"

namespace game::testing_shell {
namespace {

// One row of the send table: the two fields written into the button before the press, and the
// calls its receiver must then hold. An empty received list also means that the press must log an
// error.
struct TapCase {
    const char* name;
    const char* methodName;
    int parameterInt;
    std::vector<std::string> received;
};

void PrintTo(const TapCase& c, std::ostream* out) {
    *out << c.name;
}

class MyButtonTest : public ShellTest, public ::testing::WithParamInterface<TapCase> {
  protected:
    // The log is cleared last, so that the errors a test checks come from its own taps and not
    // from the way to the stage.
    void SetUp() override {
        launch();
        travelTo(kStage);
        host.log().clear();
    }
    MyButton& button() const { return host.component<MyButton>("Tapper"); }
    ShellProbe& receiver() const { return host.component<ShellProbe>("Receiver"); }
};

TEST_P(MyButtonTest, SendsOnThePressWithItsArgumentUnlessItIsMinusOne) {
    const TapCase& c = GetParam();
    button().methodName = c.methodName;
    button().parameterInt = c.parameterInt;
    host.press("Tapper");
    EXPECT_EQ(receiver().calls, c.received) << "on the finger going down";
    // The probe's calls pile up, so comparing with the same list again shows that the release
    // added none.
    host.release();
    EXPECT_EQ(receiver().calls, c.received) << "and nothing more on release";
    // A name or argument that no handler fits must leave exactly one error: "Pong" with 3 gives
    // SendMessage Pong has no receiver on "Receiver".
    if (c.received.empty())
        EXPECT_EQ(host.errors(),
                  std::vector<std::string>{"SendMessage " + std::string(c.methodName) +
                                           " has no receiver on \"Receiver\""});
    else
        EXPECT_TRUE(host.errors().empty()) << host.errors().front();
    // These two clips were started on the way through the menu to the stage; clearing the log in
    // SetUp does not remove them from the played list.
    const std::vector<std::string> music{"menu_music", "gameplay_music"};
    EXPECT_EQ(host.playedClips(), music) << "the button itself plays nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Shell, MyButtonTest,
    ::testing::Values(TapCase{"Zero", "Count", 0, {"Count 0"}},
                      TapCase{"Seven", "Count", 7, {"Count 7"}},
                      TapCase{"NoArgument", "Ping", -1, {"Ping"}},
                      // -1 is never a value: an int handler is not reached without one
                      TapCase{"MinusOneToAnIntHandler", "Count", -1, {}},
                      TapCase{"EmptyName", "", -1, {}}, TapCase{"UnknownName", "Pong", 3, {}}),
    [](const auto& param) { return std::string(param.param.name); });

// A fixture of its own for the plain TEST_F below, which gets no parameter and so must not call
// GetParam.
class MyButtonLock : public MyButtonTest {};

TEST_F(MyButtonLock, SendsWhileTheInputLockIsSetAndNothingOnceItsColliderIsOff) {
    SettingHandler::isDrag = true;
    host.tap("Tapper");
    EXPECT_EQ(receiver().calls, std::vector<std::string>{"Ping"});
    // Only the collider is switched off while the lock stays set, so the list still holding a
    // single Ping is due to the collider alone.
    host.component<rt::BoxCollider2D>("Tapper").setEnabled(false);
    host.tap("Tapper");
    EXPECT_EQ(receiver().calls, std::vector<std::string>{"Ping"});
}

}  // namespace
}  // namespace game::testing_shell
