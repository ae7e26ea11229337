#pragma once

#include <string_view>

namespace rt {

// Whether `url` may be opened outside the app: an https:// URL (scheme in any
// case) with a host, no white space and no control characters.
bool isOpenableHttpsUrl(std::string_view url);

}  // namespace rt
