/*
 * Turns the command line into one run of the program and an exit code. runApp() answers options
 * that do not parse with 2 and help or version with 0, then hands over to the run the mode names.
 * The headless run is called through a shared hook, which has to be set before runApp() gets
 * there.
 */
#include <cstdio>
#include <string>

#include "app/automation_hooks.h"
#include "app/modes.h"

namespace game {

AutomationHooks& automationHooks() {
    // Made on the first call, so a static initialiser elsewhere can set a hook whatever the order
    // of initialisation.
    static AutomationHooks hooks;
    return hooks;
}

bool wantsAutomation(const AppOptions& o) {
    return o.script || o.trace || o.autoplay || o.seconds || o.shots;
}

int runHeadless(const AppOptions& options) {
    if (!automationHooks().runHeadless) {
        std::fputs("tinybakery: this program has no headless mode\n", stderr);
        return 1;
    }
    return automationHooks().runHeadless(options);
}

int runApp(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "tinybakery";
    const ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s\n\n%s", program, parsed.error.c_str(), usage(program).c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(usage(program).c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::puts(versionLine().c_str());
        return 0;
    }
    switch (parsed.options.mode) {
        case RunMode::Window:
            return runWindow(parsed.options);
        case RunMode::Screenshot:
            return runScreenshot(parsed.options);
        case RunMode::Headless:
            return runHeadless(parsed.options);
    }
    return 2;
}

}  // namespace game
