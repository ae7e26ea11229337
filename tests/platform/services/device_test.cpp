/*
 * Checks which URLs a device agrees to open, how it records its settings, how reachability is
 * decided, and how a routing table is read. Device tests call a RecordingDevice and compare its
 * recorded lists with the state its getters report. The routing test passes table text straight to
 * the parsing function, so its result does not depend on the network of the machine running it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/network_state.h"
#include "platform/services/recording_device.h"

namespace rt {
namespace {

class DeviceTest : public testing::Test {
  protected:
    DeviceTest() { log.setEcho(false); }

    Log log;
    RecordingDevice device{log};
};

TEST_F(DeviceTest, OpenUrlAcceptsOnlyHttpsUrls) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://play.google.com/store/apps/details?id=com.tinybakery.game", true},
        {"HTTPS://example.org", true},
        {"https://example.org:8443/a#b", true},
        {"http://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.tinybakery.game", false},
        {"https://", false},
        {"https:///path", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"", false},
    };
    for (const auto& [url, accepted] : cases) {
        SCOPED_TRACE(url);
        log.clear();
        // The device is shared by all cases and its list keeps growing, so each case compares
        // against the count before its own call. The log is cleared instead.
        const size_t opened = device.openedUrls().size();

        EXPECT_EQ(device.openUrl(url), accepted);

        EXPECT_EQ(device.openedUrls().size(), opened + (accepted ? 1 : 0));
        // An accepted URL logs nothing and a refused one logs a single line. The check is fatal
        // because the code below reads lines()[0].
        ASSERT_EQ(log.lines().size(), accepted ? 0u : 1u);
        if (accepted) {
            EXPECT_EQ(device.openedUrls().back(), url);
        } else {
            EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
            EXPECT_NE(log.lines()[0].text.find("refused"), std::string::npos);
        }
    }
}

TEST_F(DeviceTest, RecordsQuitScreenSleepAndMultiTouch) {
    device.setScreenSleep(false);
    device.setMultiTouch(false);
    device.setMultiTouch(true);
    device.quit();
    EXPECT_EQ(device.screenSleepSettings(), std::vector<bool>{false});
    // The lists keep each call in order, while the getters reflect the latest: false then true
    // leaves multi-touch enabled.
    EXPECT_EQ(device.multiTouchSettings(), (std::vector<bool>{false, true}));
    EXPECT_FALSE(device.screenSleepAllowed());
    EXPECT_TRUE(device.multiTouchEnabled());
    EXPECT_EQ(device.quitRequests(), 1);
    EXPECT_TRUE(device.quitRequested());
}

TEST_F(DeviceTest, HostOverrideOfReachabilityWinsOverNetworkState) {
    struct Case {
        bool network;
        std::optional<bool> override;
        bool reachable;
    };
    // Without an override the network value decides. The last two cases set an override opposite
    // to the network value, so the result shows which one won.
    for (const Case& c : {Case{true, std::nullopt, true}, Case{false, std::nullopt, false},
                          Case{true, false, false}, Case{false, true, true}}) {
        device.setReachable(c.network);
        device.overrideReachability(c.override);
        EXPECT_EQ(device.isReachable(), c.reachable)
            << "network " << c.network << ", override " << c.override.value_or(-1);
    }
}

TEST(NetworkState, DefaultRouteMustBeUpAndOffLoopback) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // A row counts when its destination is 00000000, the lowest bit of Flags is set and the
    // interface is not lo. Flags 0003 has that bit and 0002 does not. The junk row ends before the
    // Flags column, and the empty case leaves a table with just its header.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", true},
        {"eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false},     // subnet only
        {"wlan0\t00000000\t0101A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n", false},  // not up
        {"lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
        {"eth0\t00000000\tjunk\n", false},
        {"", false},
    };
    for (const auto& [rows, hasDefault] : cases) {
        SCOPED_TRACE(rows);
        EXPECT_EQ(routeTableHasDefaultRoute(header + rows), hasDefault);
    }
}

}  // namespace
}  // namespace rt
