/*
 * Decides by text checks alone whether a URL may be opened; nothing is looked up, and the host
 * only has to be non-empty.
 */
#include "platform/services/https_url.h"

#include <algorithm>
#include <cctype>

namespace rt {

namespace {

constexpr std::string_view kScheme = "https://";
constexpr size_t kMaxLength = 2048;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower() is undefined for negative values other than EOF, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool isSpaceOrControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

}  // namespace

bool isOpenableHttpsUrl(std::string_view url) {
    if (url.size() > kMaxLength || !startsWithIgnoringCase(url, kScheme)) return false;
    if (std::any_of(url.begin(), url.end(), isSpaceOrControl)) return false;
    const std::string_view rest = url.substr(kScheme.size());
    // After the scheme, "host/x" gives "host", while "/x" gives an empty host and is refused. With
    // no delimiter, the whole rest is the host.
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    return !host.empty();
}

}  // namespace rt
