#pragma once

#include <string_view>

namespace rt {

// The machine's network state, read from local state only (never a network
// request): for the desktop Device's reachability.

// Whether a Linux route table (the text of /proc/net/route) has a default route
// that is up on an interface other than loopback.
bool routeTableHasDefaultRoute(std::string_view procNetRoute);

// Linux: an interface that is up and running with a non-loopback,
// non-link-local address, or a default route in /proc/net/route. Elsewhere false.
bool hostNetworkLooksUp();

}  // namespace rt
