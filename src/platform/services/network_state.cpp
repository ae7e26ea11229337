/*
 * Judges from local system state whether the host has a network, first by interface addresses,
 * then by the routing table. One positive sign is enough, and data that can't be read counts as
 * none. Builds without the Linux calls answer false.
 */
#include "platform/services/network_state.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#define TB_HAS_LINUX_NETWORK_STATE 1
#endif

namespace rt {

namespace {

constexpr unsigned long kRouteUp = 0x0001;  // RTF_UP

}  // namespace

bool routeTableHasDefaultRoute(std::string_view procNetRoute) {
    std::istringstream lines{std::string(procNetRoute)};
    std::string line;
    std::getline(lines, line);  // column titles
    while (std::getline(lines, line)) {
        std::istringstream columns(line);
        std::string iface, destination, gateway, flags, refCount, use, metric, mask;
        if (!(columns >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >>
              mask))
            continue;
        // A default route needs both fields to be zero; a zero destination with another mask
        // covers only part of the address space.
        if (iface == "lo" || destination != "00000000" || mask != "00000000") continue;
        try {
            // The flags are hexadecimal: "0003" has the up bit set, "0002" doesn't.
            if (std::stoul(flags, nullptr, 16) & kRouteUp) return true;
        } catch (const std::exception&) {
            // a malformed line says nothing
        }
    }
    return false;
}

#ifdef TB_HAS_LINUX_NETWORK_STATE

namespace {

bool isUsableAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        // In host order the first octet is on top, so 0x7F000001 shifted by 24 gives 127.
        const std::uint32_t ip = ntohl(v4->sin_addr.s_addr);
        const bool loopback = (ip >> 24) == 127;
        const bool linkLocal = (ip >> 16) == 0xA9FE;  // 169.254/16
        return !loopback && !linkLocal && ip != 0;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        // Link-local addresses can be assigned without any router, so they don't show a way out of
        // the local link.
        return !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr) && !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) &&
               !IN6_IS_ADDR_UNSPECIFIED(&v6->sin6_addr);
    }
    return false;
}

bool interfaceWithAddressIsUp() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool found = false;
    // The list has an entry per address, so an interface passed over for one address can still
    // count through a later one.
    for (const ifaddrs* i = interfaces; i && !found; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        // ifa_addr can be null and must be tested before isUsableAddress() reads it. IFF_UP tells
        // that the interface is enabled, IFF_RUNNING that it is operational.
        found = i->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
                !(flags & IFF_LOOPBACK) && isUsableAddress(i->ifa_addr);
    }
    // Needs the head of the list, which is why the loop walks with its own pointer.
    freeifaddrs(interfaces);
    return found;
}

}  // namespace

bool hostNetworkLooksUp() {
    if (interfaceWithAddressIsUp()) return true;
    std::ifstream routes("/proc/net/route");
    std::ostringstream text;
    // If the table can't be opened, the text stays empty and the parser finds no route.
    if (routes) text << routes.rdbuf();
    return routeTableHasDefaultRoute(text.str());
}

#else

bool hostNetworkLooksUp() {
    return false;
}

#endif

}  // namespace rt
