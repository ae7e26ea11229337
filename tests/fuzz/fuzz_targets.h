// The files the game reads, each as a function that takes any bytes: the one table of fuzz
// targets, shared by the libFuzzer programs (one per target) and anything else that replays
// inputs. A target refuses a bad input the way the game does (a reason, a placeholder); an
// exception that escapes or a crash is a fault.
#pragma once

#include <span>
#include <string_view>

namespace fuzz {

using Input = std::span<const unsigned char>;

struct Target {
    std::string_view name;
    void (*feed)(Input);
};

// scene, table, wav, png, manifest, clip, script, settings.
std::span<const Target> targets();
// Null for a name that no target bears.
const Target* findTarget(std::string_view name);

}  // namespace fuzz
