// The content lookup on small folder trees: a build tree's note, the installed layout, and
// --assets on top of either.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "app/content_location.h"
#include "temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, because opening an ofstream does not create them. Binary mode
// keeps the \r\n of the carriage-return case exactly as given. The stream is a temporary, so the
// file is flushed and closed before the lookup reads it.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// One folder layout and the two folders the lookup must answer with. assetsHasCooked has an effect
// only together with assetsOption.
struct LookupCase {
    const char* name;
    const char* note;      // beside the program; nullptr: none
    bool assetsOption;     // --assets <root>/mine
    bool assetsHasCooked;  // ... holding sprites/manifest.json
    const char* source;    // expected, relative to the temporary root
    const char* cooked;
};

class ContentLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ContentLookup, FindsTheFoldersInOrder) {
    const LookupCase& c = GetParam();
    rt::test::TempDir dir;
    // The program sits in prefix/bin, so the installed content is expected in the neighbouring
    // prefix/share/tinybakery.
    const fs::path root = dir.path(), program = root / "prefix" / "bin";
    fs::create_directories(program);
    if (c.note) {
        std::string text = c.note;
        // The temporary root is known only at run time, so '@' stands for it in the notes. With
        // root /tmp/x, "source=@/repo/assets" becomes "source=/tmp/x/repo/assets".
        for (auto pos = text.find('@'); pos != std::string::npos; pos = text.find('@'))
            text.replace(pos, 1, root.string());
        write(program / kContentNoteName, text);
    }
    std::optional<fs::path> assets;
    if (c.assetsOption) {
        assets = root / "mine";
        fs::create_directories(*assets);
        // The manifest alone separates the two --assets outcomes: with it, "mine" serves as both
        // folders; without it, cooked images still come from the note or the install.
        if (c.assetsHasCooked) write(*assets / "sprites" / "manifest.json", "{}");
    }
    const AssetDirs dirs = locateContent(assets, program);
    EXPECT_EQ(dirs.source, root / c.source);
    EXPECT_EQ(dirs.cooked, root / c.cooked);
}

// The note's two lines may come in either order. An empty cooked value discards the whole note,
// valid source line included, so both folders fall back to the install.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentLookup,
    testing::Values(LookupCase{"BuildTreeNote", "source=@/repo/assets\ncooked=@/build/assets\n",
                               false, false, "repo/assets", "build/assets"},
                    LookupCase{"NoteWrittenWithCarriageReturns", "cooked=@/b\r\nsource=@/r\r\n",
                               false, false, "r", "b"},
                    LookupCase{"InstalledLayoutBesideTheProgram", nullptr, false, false,
                               "prefix/share/tinybakery", "prefix/share/tinybakery"},
                    LookupCase{"NoteMissingALineCountsAsNone", "source=@/repo/assets\ncooked=\n",
                               false, false, "prefix/share/tinybakery", "prefix/share/tinybakery"},
                    LookupCase{"AssetsWithCookedSpritesHoldEverything", "source=@/r\ncooked=@/b\n",
                               true, true, "mine", "mine"},
                    LookupCase{"AssetsWithScenesOnlyTakeImagesFromTheBuild",
                               "source=@/r\ncooked=@/b\n", true, false, "mine", "b"},
                    LookupCase{"AssetsWithScenesOnlyTakeImagesFromTheInstall", nullptr, true, false,
                               "mine", "prefix/share/tinybakery"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace game
