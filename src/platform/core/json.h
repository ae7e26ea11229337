#pragma once

#include <nlohmann/json.hpp>

namespace rt {

// Scene data keeps the order of keys as written, so errors and overrides read naturally.
using Json = nlohmann::ordered_json;

// Parses JSON with comments; throws nlohmann::json::parse_error with the position.
Json parseJsonc(std::string_view text);

}  // namespace rt
