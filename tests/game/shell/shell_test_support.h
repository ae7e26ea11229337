#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/headless_mixer.h"
#include "platform/backends/headless/test_host.h"
#include "platform/core/component.h"
#include "shell/audio_manager.h"
#include "shell/scene_flow.h"

namespace game::testing_shell {

// Receives tap-button messages and writes down what arrived.
class ShellProbe final : public rt::Component {
  public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
};

// The build indices of the shell's tests: the real main menu and loading scene, and
// a stand-in scene ("stage") for every index after them.
inline constexpr int kStage = 8;

// A fresh start of the app for each test, on the real scene files of the shell.
class ShellTest : public ::testing::Test {
  protected:
    ShellTest();
    ~ShellTest() override;

    rt::TestHost host;

    rt::Engine& engine() { return host.engine(); }
    AudioManager& audio() const { return *AudioManager::instance; }
    bool playing(int entry) const { return audio().source(entry).isPlaying(); }

    // The app opens the main menu; the entrance makes its buttons pressable after 2 s.
    void launch();
    void launchPastEntrance();
    // Leaves the current scene the game's way (through the loading scene) and
    // runs until `target` has opened.
    void travelTo(int target);

    // Plays and stops of a clip so far ("click", "mixing", ...).
    int plays(std::string_view clip) const;
    int stops(std::string_view clip) const;
    // The log's lines containing `text`.
    size_t logged(std::string_view text) { return host.log().count(text); }
};

// The assets folder of the shell's tests: a copy of the repository's scenes, prefabs
// and animation clips, with the stage at every build index after the loading scene.
const std::filesystem::path& shellAssets();

}  // namespace game::testing_shell
