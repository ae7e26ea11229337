// The script parser: a line is split into words after its comment is cut off, the first
// word names the command, and each command checks its own arguments.
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/scene/scene_file_loader.h"

namespace game {

namespace {

// The whole word must be a finite number: "12s" stops at the s, so p is not end, and "inf" parses
// but fails isfinite. On false, out may still have been written ("12s" leaves 12 in it), so its
// value counts only when the result is true.
bool number(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// %g keeps messages short: 3600 prints as 3600 and 0.5 as 0.5, with no trailing zeros.
std::string shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Why a well-formed line's numbers are more than a run can act on, or nothing.
std::string beyondBounds(const ScriptLine& line, const std::string& op) {
    using Op = ScriptLine::Op;
    auto tooLong = [&](double s) {
        return op + ": " + shown(s) + " s is longer than a script may ask for (" +
               shown(kMaxScriptSeconds) + " s)";
    };
    // Runs after the command's own checks, so seconds and scene numbers are known not to be
    // negative here and need just an upper limit.
    switch (line.op) {
        case Op::Wait:
        case Op::Drag:
        case Op::Rub:
            if (line.a > kMaxScriptSeconds) return tooLong(line.a);
            break;
        case Op::UntilScene:
        case Op::ExpectScene:
            // Compared while still a double, because the player casts the scene number to int and
            // a value outside int's range has no defined result there.
            if (line.a > rt::kMaxBuildIndex)
                return op + ": there is no scene " + shown(line.a) + " (build indices go up to " +
                       std::to_string(rt::kMaxBuildIndex) + ")";
            if (line.op == Op::UntilScene && line.b > kMaxScriptSeconds) return tooLong(line.b);
            break;
        case Op::Move:
        case Op::Touch:
            // Coordinates may be negative, hence abs. The limit itself is allowed: 1000 passes,
            // -1000.5 does not.
            if (std::abs(line.a) > kMaxScriptReach || std::abs(line.b) > kMaxScriptReach)
                return op + ": " + shown(line.a) + " " + shown(line.b) +
                       " is off any screen (at most " + shown(kMaxScriptReach) +
                       " world units from the middle)";
            break;
        default:
            break;
    }
    return {};
}

}  // namespace

// An empty text, or one of comments alone, gives an empty vector rather than nullopt. `error` is
// written on failure and left as it was on success, so test the returned optional and not the
// string.
std::optional<std::vector<ScriptLine>> parseScript(std::string_view text, std::string_view name,
                                                   std::string& error) {
    std::vector<ScriptLine> lines;
    std::istringstream in{std::string(text)};
    std::string raw;
    int n = 0;
    // n is captured by reference, so the message names the line being read at the time of the
    // call.
    auto bad = [&](const std::string& why) {
        error = std::string(name) + ":" + std::to_string(n) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so that the number matches the one
        // an editor shows.
        ++n;
        // A # cuts the line even in the middle of a word: "tap A#1" becomes "tap A". A path
        // therefore cannot contain one.
        if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        // Words are split at white space and there is no quoting, so a path with a space would
        // count as two arguments. A carriage return at the line's end is dropped here too.
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        ScriptLine line;
        line.number = n;
        const std::string& op = w[0];
        const size_t args = w.size() - 1;
        // `at` is both the argument's position and its index in w, as w[0] is the command; w[at]
        // is read only once args shows that it exists. Zero seconds pass, negative ones do not.
        auto optionalSeconds = [&](size_t at, double fallback, double& out) {
            if (args < at) {
                out = fallback;
                return true;
            }
            return number(w[at], out) && out >= 0;
        };
        if (op == "tap" || op == "press" || op == "click") {
            if (args != 1) return bad(op + " needs one PATH");
            line.op = op == "tap"     ? ScriptLine::Op::Tap
                      : op == "press" ? ScriptLine::Op::Press
                                      : ScriptLine::Op::Click;
            line.path = w[1];
        } else if (op == "move" || op == "touch") {
            // The count has to be tested first: || stops there, which keeps w[1] and w[2] from
            // being read past the end.
            if (args != 2 || !number(w[1], line.a) || !number(w[2], line.b))
                return bad(op + " needs X Y (world units)");
            line.op = op == "move" ? ScriptLine::Op::Move : ScriptLine::Op::Touch;
        } else if (op == "release") {
            if (args != 0) return bad("release takes nothing");
            line.op = ScriptLine::Op::Release;
        } else if (op == "drag") {
            if (args < 2 || args > 3 || !optionalSeconds(3, kDefaultDragSeconds, line.a))
                return bad("drag needs PATH ONTO_PATH [SECONDS]");
            line.op = ScriptLine::Op::Drag;
            line.path = w[1];
            line.onto = w[2];
        } else if (op == "rub") {
            // An ONTO_PATH is a word that is not a number: the item is first taken there.
            double ignored = 0;
            // "rub A 3" has a number second, so the seconds sit at 2 and are 3. "rub A B" has
            // ONTO, so the seconds sit at 3, are missing and become the default. A target whose
            // path is itself a number cannot be named here.
            const bool onto = args >= 2 && !number(w[2], ignored);
            const size_t secondsAt = onto ? 3 : 2;
            if (args < 1 || args > secondsAt ||
                !optionalSeconds(secondsAt, kDefaultRubSeconds, line.a))
                return bad("rub needs PATH [ONTO_PATH] [SECONDS]");
            line.op = ScriptLine::Op::Rub;
            line.path = w[1];
            if (onto) line.onto = w[2];
        } else if (op == "key") {
            if (args != 1 || w[1] != "back") return bad("key knows only: key back");
            line.op = ScriptLine::Op::KeyBack;
        } else if (op == "wait") {
            if (args != 1 || !number(w[1], line.a) || line.a < 0) return bad("wait needs SECONDS");
            line.op = ScriptLine::Op::Wait;
        } else if (op == "until-scene" || op == "expect-scene") {
            const bool until = op == "until-scene";
            // The scene must be whole: 3 and 3.0 pass, 2.5 differs from its floor of 2 and is
            // refused. expect-scene has no timeout, so line.b stays 0 for it.
            if (args < 1 || args > (until ? 2u : 1u) || !number(w[1], line.a) || line.a < 0 ||
                line.a != std::floor(line.a) ||
                (until && !optionalSeconds(2, kDefaultUntilTimeout, line.b)))
                return bad(until ? "until-scene needs N [TIMEOUT]" : "expect-scene needs N");
            line.op = until ? ScriptLine::Op::UntilScene : ScriptLine::Op::ExpectScene;
        } else if (op == "online" || op == "offline") {
            if (args != 0) return bad(op + " takes nothing");
            line.op = op == "online" ? ScriptLine::Op::Online : ScriptLine::Op::Offline;
        } else if (op == "guide") {
            if (args != 0) return bad("guide takes nothing");
            line.op = ScriptLine::Op::Guide;
        } else if (op == "screenshot") {
            if (args != 1) return bad("screenshot needs FILE");
            line.op = ScriptLine::Op::Screenshot;
            line.path = w[1];
        } else {
            return bad("unknown command \"" + op + "\"");
        }
        // Tested before the line is stored; a refusal here, like any other, also drops the lines
        // already parsed, so no part of a script is ever returned.
        if (const std::string why = beyondBounds(line, op); !why.empty()) return bad(why);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace game
