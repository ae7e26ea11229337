/*
 * Gives the shell's tests a private assets folder and the steps to move through the app. The
 * folder is built once per test program, on first use, and handed to each test's host through its
 * options. Shared statics outlive a host, so the fixture resets them both before and after a test.
 * Scene changes go through the loading scene, and sounds are counted from the mixer's event log.
 */
#include "game/shell/shell_test_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/registry.h"
#include "shell/scene_flow.h"
#include "shell/shared_state.h"

namespace game::testing_shell {

RT_REGISTER(ShellProbe, RT_HANDLER(Ping) RT_HANDLER(Count));

namespace fs = std::filesystem;

const fs::path& shellAssets() {
    static const fs::path dir = [] {
        const fs::path source = fs::path(TB_SOURCE_DIR) / "assets";
        // The process id keeps test programs running side by side out of each other's folder.
        const fs::path out =
            fs::temp_directory_path() / ("tb_shell_assets_" + std::to_string(::getpid()));
        // A leftover folder under a reused id would make copy_file below throw on files that
        // already exist.
        fs::remove_all(out);
        fs::create_directories(out / "scenes");
        fs::copy(source / "scenes" / "prefabs", out / "scenes" / "prefabs",
                 fs::copy_options::recursive);
        fs::copy(source / "animations", out / "animations", fs::copy_options::recursive);
        for (const char* scene : {"main_menu.jsonc", "loading.jsonc"})
            fs::copy_file(source / "scenes" / scene, out / "scenes" / scene);
        fs::copy_file(fs::path(TB_SOURCE_DIR) / "tests/game/shell/fixtures/stage.jsonc",
                      out / "scenes" / "stage.jsonc");
        std::ofstream table(out / "scenes" / "scenes.jsonc");
        table << R"({"scenes": {"0": "main_menu.jsonc", "1": "loading.jsonc")";
        // Entries 0 and 1 are already written, hence the leading comma. Indices 2 to 13 all open
        // the same stage file.
        for (int i = 2; i <= 13; ++i) table << ", \"" << i << "\": \"stage.jsonc\"";
        table << "}}\n";
        return out;
    }();
    // Removed when the test program ends.
    static const struct Cleanup {
        // Statics are destroyed in reverse order, so dir, built first, is still valid here.
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup;
    return dir;
}

namespace {
rt::TestHostOptions shellOptions() {
    rt::TestHostOptions options;
    options.assets = shellAssets();
    return options;
}
}  // namespace

ShellTest::ShellTest() : host(shellOptions()) {
    resetSharedState();
}

ShellTest::~ShellTest() {
    resetSharedState();
}

void ShellTest::launch() {
    host.loadScene(kMainMenuScene);
}

void ShellTest::launchPastEntrance() {
    launch();
    host.advance(2.1);
}

// Must return void for the ASSERT macros, which leave only this method on failure.
void ShellTest::travelTo(int target) {
    openScene(engine(), target);
    host.advanceFrames(1);
    ASSERT_EQ(host.activeScene(), kLoadingScene);
    ASSERT_TRUE(host.advanceUntilScene(target, 5)) << "stuck in scene " << host.activeScene();
}

// Counts from the start of the host's log, so compare with an earlier count to judge one step.
int ShellTest::plays(std::string_view clip) const {
    int n = 0;
    for (const auto& e : host.mixer().events())
        if (e.kind == rt::HeadlessMixer::EventKind::Play && e.clip == clip) ++n;
    return n;
}

int ShellTest::stops(std::string_view clip) const {
    int n = 0;
    for (const auto& e : host.mixer().events())
        if (e.kind == rt::HeadlessMixer::EventKind::Stop && e.clip == clip) ++n;
    return n;
}

}  // namespace game::testing_shell
