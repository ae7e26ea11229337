// The game started from its content packed into one archive, as on a phone, where the
// content is the APK's assets: every kind of file comes through the one reader, and nothing
// is read from the content folders.
#include <gtest/gtest.h>

#include "platform/audio/headless_mixer.h"
#include "platform/backends/headless/test_host.h"
#include "platform/render/image_catalog.h"
#include "support/packed_content.h"

namespace {

TEST(PackedGame, TheMenuAndTheProductChoiceStartFromAnArchive) {
    auto archive = std::make_shared<rt::test::PackedArchive>();
    rt::test::packFolders(*archive, rt::TestHost::defaultAssets(), {"scenes", "animations"});
    rt::test::packFolders(*archive, rt::TestHost::defaultCooked(), {"sprites", "sounds"});
    ASSERT_TRUE(archive->entries.count("sprites/manifest.json"));

    rt::TestHostOptions options;
    options.content = rt::test::archiveReader(archive);
    // Folders that do not exist: a read that went past the archive would fail.
    options.assets = "/nonexistent/assets";
    options.cooked = "/nonexistent/cooked";
    rt::TestHost host(options);
    EXPECT_GT(host.engine().module<rt::ImageCatalog>().size(), 100u);

    for (const int scene : {0, 8}) {
        SCOPED_TRACE(scene);
        host.loadScene(scene);
        EXPECT_EQ(host.engine().activeSceneIndex(), scene);
        host.advance(1.0);
    }
    EXPECT_GT(host.mixer().clipLength("click"), 0.0f);
    for (const auto& line : host.engine().log().lines())
        EXPECT_NE(line.level, rt::LogLevel::Error) << line.text;
}

}  // namespace
