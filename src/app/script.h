#pragma once

// The automation's scripts: one command per line (docs/automation.md), parsed whole before
// the game starts so that a bad line stops the run with its file and line number.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The longest a command may take: a script that waits longer has a typo, and the run would
// look stuck (and a count of frames must fit an int).
inline constexpr double kMaxScriptSeconds = 3600;
// How far from the middle of the view a finger may go, in world units (the view is about 18
// wide): well past any screen's edge, far short of where the screen's pixels stop being
// numbers.
inline constexpr double kMaxScriptReach = 1000;

// Defaults of the commands whose seconds may be left out.
inline constexpr double kDefaultUntilTimeout = 60;
inline constexpr double kDefaultDragSeconds = 0.5;
inline constexpr double kDefaultRubSeconds = 2;

// One line of a script, parsed.
struct ScriptLine {
    enum class Op {
        Tap,
        Touch,
        Press,
        Move,
        Release,
        Drag,
        Rub,
        Click,
        KeyBack,
        Wait,
        UntilScene,
        ExpectScene,
        Online,
        Offline,
        Screenshot,
        Guide
    };
    int number = 0;  // in the file, from 1
    Op op = Op::Wait;
    std::string path, onto;  // objects, or the screenshot's file
    double a = 0, b = 0;     // seconds, scene, timeout, or x y
};

// Parses a whole script; on the first bad line returns nothing and says why in `error`
// ("script.txt:7: drag needs PATH ONTO_PATH [SECONDS]").
std::optional<std::vector<ScriptLine>> parseScript(std::string_view text, std::string_view name,
                                                   std::string& error);

}  // namespace game
