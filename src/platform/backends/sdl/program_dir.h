#pragma once

#include <filesystem>

namespace rt {

// The folder that holds the running program, as the system reports it (SDL's base path:
// /proc/self/exe on Linux); empty when it cannot tell. An installed game finds its content
// relative to it, wherever the prefix is.
std::filesystem::path programDirectory();

}  // namespace rt
