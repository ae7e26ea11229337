/*
 * Turns the command line into an AppOptions, or into an error message, in two stages. The loop in
 * parseOptions takes the arguments from left to right, checks the form and range of each value,
 * and stops at the first bad one. Rules that tie several options together wait until the loop is
 * done, so the order in which they were typed makes no difference. Paths are stored as given, with
 * no look at the disk. The usage and version texts are returned as strings for the caller to
 * print.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace game {

namespace {

// Limit for each side on its own, not for the area: 16384x16384 still passes.
constexpr int kMaxPixels = 16384;
// Bounds only what the parser accepts. Whether the scene can really start is asked later, through
// sceneCanStart, by the run functions.
constexpr int kMaxScene = 999;
// Shared by --at and --monkey; --seconds allows 24 times as much, 86400.
constexpr double kMaxSeconds = 3600;

// Succeeds only when the whole text is one number: "12" passes, "12a" stops before the end and
// fails, and so do leading spaces or a plus sign, which from_chars does not skip. On such a
// partial match out has already been written, so callers must not use it after a false return. A
// number too big for T fails and leaves out alone.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// For "1280x723" the x is found at 4, giving "1280" and "723". A missing side, as in "1280x", is
// an empty text and fails; a second x, as in "1x2x3", leaves "2x3" for the height and fails too.
bool parseSize(std::string_view text, PixelSize& out) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    PixelSize s;
    if (!parseNumber(text.substr(0, x), s.width) || !parseNumber(text.substr(x + 1), s.height))
        return false;
    if (s.width < 1 || s.height < 1 || s.width > kMaxPixels || s.height > kMaxPixels) return false;
    // Written only after both sides have passed, so a bad size leaves the previous one in place.
    out = s;
    return true;
}

}  // namespace

// A repeated option simply overwrites its field, so with "--scene 1 --scene 2" the run starts in
// scene 2.
ParsedOptions parseOptions(std::span<const std::string_view> args) {
    ParsedOptions parsed;
    AppOptions& o = parsed.options;
    // These keep what the options alone cannot tell after the loop: "--at 0" looks like the
    // default, and the later of --online and --offline overwrites the earlier.
    bool sawAt = false, sawOnline = false, sawOffline = false, sawHeadless = false;
    // Returns a copy of parsed with the message set. The options in it may be half filled, so a
    // caller has to look at ok() before using them.
    auto fail = [&](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> inlineValue;
        if (name.starts_with("--"))
            if (const size_t eq = name.find('='); eq != std::string_view::npos) {
                // The value must be cut out before name is shortened, since both come from the
                // same view. The split is at the first '=', so "--script=a=b" gives the path
                // "a=b".
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        // Taking the next argument moves the loop's own i, so that argument is not read again as
        // an option. It is taken whatever it looks like: "--trace --stats" traces to a file called
        // "--stats". An inline value wins and leaves i alone; an empty one, as in "--scene=",
        // counts as given and is judged by the option's own check.
        auto value = [&](std::string_view& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // For options without a value: "--stats=1" is refused instead of having its value silently
        // dropped.
        auto flag = [&](bool& out) {
            if (inlineValue) return false;
            out = true;
            return true;
        };
        std::string_view v;
        const std::string shown(name);

        if (name == "--help" || name == "-h") {
            // Only noted here. Parsing goes on, so a bad argument further along still ends in an
            // error.
            o.help = true;
        } else if (name == "--version") {
            if (!flag(o.version)) return fail("--version takes no value");
        } else if (name == "--fullscreen") {
            if (!flag(o.fullscreen)) return fail("--fullscreen takes no value");
        } else if (name == "--stats") {
            if (!flag(o.stats)) return fail("--stats takes no value");
        } else if (name == "--headless") {
            // The flag helper needs a bool to write to. The mode itself is not set yet, because
            // that would hide an earlier --screenshot from the conflict check after the loop.
            bool seen = false;
            if (!flag(seen)) return fail("--headless takes no value");
            sawHeadless = true;
        } else if (name == "--autoplay") {
            if (!flag(o.autoplay)) return fail("--autoplay takes no value");
        } else if (name == "--one-scene") {
            bool seen = false;
            if (!flag(seen)) return fail("--one-scene takes no value");
            // Shares its field with --leave, so whichever of the two comes last decides.
            o.leave = 1;
        } else if (name == "--edge-check") {
            if (!flag(o.edgeCheck)) return fail("--edge-check takes no value");
        } else if (name == "--monkey" || name == "--record") {
            if (!value(v)) return fail(shown + " needs a value");
            if (name == "--record") {
                if (v.empty()) return fail("--record needs a path");
                o.record = std::filesystem::path(v);
            } else {
                double s = 0;
                // from_chars also reads "nan", and comparisons with NaN are false, so without
                // isfinite it would slip through both range tests.
                if (!parseNumber(v, s) || !std::isfinite(s) || s <= 0 || s > kMaxSeconds)
                    return fail("--monkey expects a positive number of seconds, got \"" +
                                std::string(v) + "\"");
                o.monkey = s;
            }
        } else if (name == "--script" || name == "--trace" || name == "--shots" ||
                   name == "--seed" || name == "--product" || name == "--recipe" ||
                   name == "--loops" || name == "--seconds" || name == "--leave") {
            if (!value(v)) return fail(shown + " needs a value");
            if (name == "--script" || name == "--trace" || name == "--shots") {
                if (v.empty()) return fail(shown + " needs a path");
                (name == "--script"  ? o.script
                 : name == "--trace" ? o.trace
                                     : o.shots) = std::filesystem::path(v);
            } else if (name == "--seed") {
                // The seed is unsigned, so from_chars refuses a minus sign, and a value too large
                // for the type fails instead of wrapping round.
                if (!parseNumber(v, o.seed))
                    return fail("--seed expects a whole number, got \"" + std::string(v) + "\"");
            } else if (name == "--product") {
                if (v == "cake")
                    o.product = 0;
                else if (v == "donut")
                    o.product = 1;
                else
                    return fail("--product expects cake or donut, got \"" + std::string(v) + "\"");
            } else if (name == "--recipe") {
                // Parsed into a local so that the optional is filled only by a valid recipe.
                int r = -1;
                if (!parseNumber(v, r) || r < 0 || r > 2)
                    return fail("--recipe expects 0, 1 or 2, got \"" + std::string(v) + "\"");
                o.recipe = r;
            } else if (name == "--leave") {
                // The lower bound of 1 keeps 0 free to mean that no such end was asked for; the
                // checks after the loop read it that way.
                if (!parseNumber(v, o.leave) || o.leave < 1 || o.leave > 1000)
                    return fail("--leave expects a number of scenes from 1 to 1000, got \"" +
                                std::string(v) + "\"");
            } else if (name == "--loops") {
                if (!parseNumber(v, o.loops) || o.loops < 1 || o.loops > 1000)
                    return fail("--loops expects a number from 1 to 1000, got \"" + std::string(v) +
                                "\"");
            } else {  // --seconds
                double s = 0;
                if (!parseNumber(v, s) || !std::isfinite(s) || s <= 0 || s > 24 * kMaxSeconds)
                    return fail("--seconds expects a positive number of seconds, got \"" +
                                std::string(v) + "\"");
                o.seconds = s;
            }
        } else if (name == "--online" || name == "--offline") {
            bool seen = false;
            if (!flag(seen)) return fail(shown + " takes no value");
            (name == "--online" ? sawOnline : sawOffline) = true;
            // Filling the optional replaces the machine's network state, even when the value is
            // false.
            o.online = name == "--online";
        } else if (name == "--size" || name == "--scene" || name == "--data-dir" ||
                   name == "--assets" || name == "--ads" || name == "--screenshot" ||
                   name == "--at") {
            if (!value(v)) return fail(shown + " needs a value");
            if (name == "--size") {
                if (!parseSize(v, o.size))
                    return fail("--size expects WIDTHxHEIGHT such as 1280x723, got \"" +
                                std::string(v) + "\"");
            } else if (name == "--scene") {
                if (!parseNumber(v, o.scene) || o.scene < 0 || o.scene > kMaxScene)
                    return fail("--scene expects a build index from 0 to " +
                                std::to_string(kMaxScene) + ", got \"" + std::string(v) + "\"");
            } else if (name == "--data-dir" || name == "--assets" || name == "--screenshot") {
                if (v.empty()) return fail(shown + " needs a path");
                if (name == "--data-dir") o.dataDir = std::filesystem::path(v);
                if (name == "--assets") o.assets = std::filesystem::path(v);
                if (name == "--screenshot") {
                    o.screenshotFile = std::filesystem::path(v);
                    // Asking for a picture is what selects this mode; there is no separate switch
                    // for it.
                    o.mode = RunMode::Screenshot;
                }
            } else if (name == "--ads") {
                if (v == "off")
                    o.ads = AdsMode::Off;
                else if (v == "test")
                    o.ads = AdsMode::Test;
                else
                    return fail("--ads expects off or test, got \"" + std::string(v) + "\"");
            } else {  // --at
                if (!parseNumber(v, o.screenshotAt) || !std::isfinite(o.screenshotAt) ||
                    o.screenshotAt < 0 || o.screenshotAt > kMaxSeconds)
                    return fail("--at expects seconds from 0 to " +
                                std::to_string(static_cast<int>(kMaxSeconds)) + ", got \"" +
                                std::string(v) + "\"");
                sawAt = true;
            }
        } else if (name.starts_with("-")) {
            // Only names with two dashes are split at '=', so "-h=1" arrives here whole.
            return fail("unknown option " + shown);
        } else {
            return fail("unexpected argument \"" + shown + "\"");
        }
    }

    if (sawOnline && sawOffline) return fail("--online and --offline contradict each other");
    if (sawHeadless) {
        if (o.mode == RunMode::Screenshot)
            return fail("--headless draws nothing, so it does not go with --screenshot");
        if (o.fullscreen) return fail("--fullscreen does not go with --headless");
        if (o.shots) return fail("--shots needs a window (the headless mode draws nothing)");
        // One of these four has to be present; --leave or --one-scene alone is not accepted as an
        // end.
        if (!o.script && !o.autoplay && !o.seconds && !o.monkey)
            return fail(
                "--headless needs --script, --autoplay, --monkey or --seconds (else it "
                "never ends)");
        // Set before the remaining checks, which compare against the final mode.
        o.mode = RunMode::Headless;
    }
    if (o.mode == RunMode::Screenshot && (o.script || o.trace || o.autoplay || o.shots))
        return fail("--script, --trace, --autoplay and --shots do not go with --screenshot");
    // product and recipe are optionals, so this asks whether they were given: cake, stored as 0,
    // still counts. loops is a plain int, where 0 means not given.
    if (!o.autoplay && !o.monkey && (o.product || o.recipe || o.loops))
        return fail("--product, --recipe and --loops only go with --autoplay or --monkey");
    if (o.record && !o.monkey) return fail("--record only goes with --monkey");
    if (o.mode == RunMode::Screenshot && (o.monkey || o.leave))
        return fail("--monkey, --one-scene and --leave do not go with --screenshot");
    if (sawAt && o.mode != RunMode::Screenshot) return fail("--at only goes with --screenshot");
    if (o.fullscreen && o.mode == RunMode::Screenshot)
        return fail(
            "--fullscreen does not go with --screenshot (set the picture's size with --size)");
    return parsed;
}

ParsedOptions parseOptions(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    // Starts at 1 to skip the program's name. The views point into argv and the vector ends with
    // this call, which is fine because the result holds its own strings and paths.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseOptions(args);
}

std::string usage(std::string_view program) {
    const std::string p(program);
    // The defaults are written out by hand in this text, so a change to kDefaultWindowSize or to
    // another default in AppOptions has to be repeated here.
    return "Usage: " + p +
           " [options]\n"
           "\n"
           "Plays Tiny Bakery in a window.\n"
           "\n"
           "  --fullscreen            fill the screen\n"
           "  --stats                 at the end, print each scene's draw calls per frame\n"
           "  --size WxH              window size in pixels (default 1280x723)\n"
           "  --scene N               start in the scene of build index N (default 0)\n"
           "  --data-dir DIR          keep settings and analytics in DIR\n"
           "                          (default $XDG_DATA_HOME/tinybakery or "
           "~/.local/share/tinybakery)\n"
           "  --assets DIR            read scenes (and cooked sprites and sounds, if DIR has "
           "them)\n"
           "                          from DIR\n"
           "  --online, --offline     pretend the internet is or is not reachable\n"
           "  --ads off|test          no ads (default), or test ads drawn by the game\n"
           "  --screenshot FILE       render offscreen, no window or display needed, and write a "
           "PNG\n"
           "  --at SECONDS            with --screenshot: the game time to capture (default 0)\n"
           "\n"
           "Automation (see docs/automation.md):\n"
           "  --headless              no window: frames of 1/60 s as fast as the CPU allows\n"
           "  --script FILE           play the lines of FILE (tap, drag, wait, until-scene, ...)\n"
           "  --trace FILE            write every scene load, sound, report, ad call, setting,\n"
           "                          URL and log line to FILE as JSON lines\n"
           "  --autoplay              let the guide play by itself\n"
           "  --seed N                the autoplay's choices (default 1)\n"
           "  --monkey S              random child play for S seconds of game time in each\n"
           "                          scene, then the autoplay; a fault or a stuck scene prints\n"
           "                          the replay\n"
           "  --record FILE           with --monkey: write its moves to FILE as a script\n"
           "  --one-scene             the run ends well when its first scene is left\n"
           "  --leave N               the run ends well when it has left N scenes (the loading\n"
           "                          scene not counted)\n"
           "  --edge-check            an error for anything touchable that waits unseen in the\n"
           "                          window's edges, at every frame\n"
           "  --product cake|donut    with --autoplay: always this product\n"
           "  --recipe 0|1|2          with --autoplay: always this recipe\n"
           "  --loops N               with --autoplay: end after N deliveries\n"
           "  --seconds S             end after S seconds (headless: fail, if a script or the\n"
           "                          autoplay has not finished by then)\n"
           "  --shots DIR             in the window: a PNG in DIR at every scene change\n"
           "  --version               print the version and end\n"
           "  -h, --help              show this help\n";
}

std::string versionLine() {
    // The explicit std::string makes the + a string concatenation even when TB_VERSION is a plain
    // literal.
    return std::string("tinybakery ") + TB_VERSION;
}

}  // namespace game
