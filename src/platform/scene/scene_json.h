#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/json.h"

namespace rt {

// Objects and lists nest no deeper than this in a scene file (real scenes need a dozen).
inline constexpr size_t kMaxSceneJsonDepth = 64;

// Parses scene JSON with comments. Malformed text (with line and column), numbers beyond
// a double's range, nesting deeper than kMaxSceneJsonDepth, and duplicate keys, which would
// silently drop a value, are added to `problems` as "<file>: ..."; nothing is returned only
// when the text cannot be parsed. The time taken grows with the length of the text alone.
std::optional<Json> parseSceneJson(const std::string& file, const std::string& text,
                                   std::vector<std::string>& problems);

}  // namespace rt
