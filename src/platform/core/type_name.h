#pragma once

#include <string>
#include <typeinfo>

namespace rt {

// A readable C++ type name ("game::MixingManager") for messages.
std::string demangle(const std::type_info& type);

}  // namespace rt
