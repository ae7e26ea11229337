/*
 * Checks how DesktopDevice answers for the machine: network state, browser links and the screen
 * saver. The first two are observed through callbacks given to the constructor, so no real network
 * or browser is involved, while the last is read back from SDL itself.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/backends/sdl/desktop_device.h"
#include "platform/core/log.h"

namespace rt {
namespace {

TEST(DesktopDevice, ReachabilityFollowsTheNetworkStateUnlessOverridden) {
    Log log;
    bool up = false;
    int probes = 0;
    DesktopDevice device(log, {}, [&] {
        ++probes;
        return up;
    });
    EXPECT_FALSE(device.isReachable());
    device.overrideReachability(true);
    EXPECT_TRUE(device.isReachable());
    device.overrideReachability(std::nullopt);
    EXPECT_FALSE(device.isReachable());
    // The game may ask every frame; the machine is not asked every time.
    for (int i = 0; i < 100; ++i) device.isReachable();
    // The first query made this one probe. The override was answered without another, and the
    // later calls reused the earlier answer.
    EXPECT_EQ(probes, 1);
}

TEST(DesktopDevice, OnlyHttpsUrlsReachTheBrowser) {
    Log log;
    log.setEcho(false);
    std::vector<std::string> opened;
    DesktopDevice device(log, [&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(device.openUrl("https://example.org/store"));
    EXPECT_FALSE(device.openUrl("http://example.org/"));
    EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/store"});
}

TEST(DesktopDevice, ScreenSleepSwitchesTheScreenSaver) {
    // The screen saver calls need SDL's video subsystem running.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Log log;
    DesktopDevice device(log);
    device.setScreenSleep(false);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    device.setScreenSleep(true);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    // SDL may start with the saver already off, so this second switch-off, made after it was seen
    // on, is the one that proves the call works.
    device.setScreenSleep(false);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace rt
