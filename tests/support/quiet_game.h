// The real game wired into an engine for a test that looks at what it draws: its settings in
// a folder of its own, no ads, offline, the log kept off the test's output.
#pragma once

#include "app/game_setup.h"
#include "app/options.h"
#include "app/temp_dir.h"
#include "platform/core/engine.h"

namespace game::test {

struct QuietGame {
    explicit QuietGame(const GameContent& content) : wiring(wire(engine, dir, content)) {}

    rt::test::TempDir dir;
    rt::Engine engine;
    Wiring wiring;

  private:
    static Wiring wire(rt::Engine& engine, const rt::test::TempDir& dir,
                       const GameContent& content) {
        engine.log().setEcho(false);
        AppOptions options;
        options.dataDir = dir.path() / "data";
        options.ads = AdsMode::Off;
        options.online = false;
        return wireGame(engine, options, content);
    }
};

}  // namespace game::test
