/*
 * Wraps the library parser with no callback, exceptions on and comments skipped.
 */
#include "platform/core/json.h"

namespace rt {

Json parseJsonc(std::string_view text) {
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                       /*ignore_comments=*/true);
}

}  // namespace rt
