// The one content reader: what it refuses (names that leave the folder, files that are not
// plain files, files too large) and that it reads whole, from a folder and from any stream
// source, as a phone's packed assets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/temp_dir.h"
#include "platform/backends/files/file_content.h"
#include "platform/backends/rwops/rw_content.h"
#include "platform/core/content.h"
#include "support/packed_content.h"

namespace {

using rt::ContentError;
using Kind = rt::ContentError::Kind;

// contentNameProblem gives back something that converts to false for a name it accepts, so a good
// name expects false and a bad one true.
TEST(ContentName, OnlyPlainNamesInsideTheFolderPass) {
    // "pop..jsonc" has two dots inside a longer segment. It must pass, so the rule has to compare
    // whole segments with ".." and not search the name for two dots.
    for (const char* good : {"scenes/menu.jsonc", "sprites/a/b.png", "x", "sounds/egg.wav",
                             "animations/ui/pop..jsonc"})
        EXPECT_FALSE(rt::contentNameProblem(good)) << good;
    // Empty and absolute names fail, and so does a ".." at the start, in the middle or at the end.
    // "a//b" and "a/" hold an empty segment, "./a" and "a/./b" a dot segment, and the rest a
    // backslash or a control character. "animations/../../outside.jsonc" goes down one folder and
    // up two, so it ends one level above the root.
    for (const char* bad : {"", "/etc/passwd", "../outside.txt", "animations/../../outside.jsonc",
                            "scenes/..", "a//b", "a/./b", "./a", "a/", "a\\..\\b", "a\nb", "a\tb"})
        EXPECT_TRUE(rt::contentNameProblem(bad)) << bad;
}

// A folder with a file beside it that no content name may reach.
class FolderContent : public testing::Test {
  protected:
    // outside.txt really exists one level above root(). A name that got through to it would be
    // read with success, so a refusal cannot be mistaken for a file that is not there.
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "root" / "sprites");
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test opens the file.
        std::ofstream(dir.path() / "outside.txt") << "secret";
        std::ofstream(dir.path() / "root" / "scenes.jsonc") << "{\"scenes\": []}";
    }
    std::filesystem::path root() const { return dir.path() / "root"; }
    rt::test::TempDir dir;
};

// value_or("?") turns a failed read into a text that none of the expectations use, so a failure
// shows as a plain mismatch.
TEST_F(FolderContent, ReadsAFileWholeAndItsHead) {
    const rt::RwContent content(root());
    ContentError error;
    EXPECT_EQ(content.read("scenes.jsonc", error).value_or("?"), "{\"scenes\": []}");
    // The first three bytes are the brace, the quote and the s.
    EXPECT_EQ(content.readHead("scenes.jsonc", 3, error).value_or("?"), "{\"s");
    // Asking for more than the 14 bytes there are is no error: the head is then the whole file.
    EXPECT_EQ(content.readHead("scenes.jsonc", 999, error).value_or("?"), "{\"scenes\": []}");
    EXPECT_TRUE(content.exists("scenes.jsonc"));
}

// The reader is given its own open function here, which counts its calls. A count of zero at the
// end shows that the name is checked before the source is asked for a stream.
TEST_F(FolderContent, NamesThatLeaveTheFolderAreRefusedBeforeAnythingIsOpened) {
    int opens = 0;
    const rt::RwContent content("counting", [&](const std::string& name, ContentError& error) {
        ++opens;
        return rt::openRegularFile(root() / name, error);
    });
    // An absolute path needs its own case: operator/ drops the left side when the right one is
    // absolute, so root() / name would open outside.txt itself.
    const std::string absolute = (dir.path() / "outside.txt").string();
    for (const std::string& name :
         {std::string("../outside.txt"), std::string("sprites/../../outside.txt"), absolute}) {
        ContentError error;
        EXPECT_FALSE(content.read(name, error)) << name;
        EXPECT_EQ(error.kind, Kind::Refused) << name;
        EXPECT_NE(error.message.find("content"), std::string::npos) << error.message;
    }
    EXPECT_EQ(opens, 0);
}

// What stands at the path decides the answer, not its extension. Something there that is not a
// regular file is Refused, and a path with nothing behind it is Missing.
TEST_F(FolderContent, OnlyRegularFilesAreReadAndEachRefusalSaysWhatIsThere) {
    // An assertion, because without the FIFO the first case would meet a missing file and test
    // something else.
    ASSERT_EQ(::mkfifo((root() / "sounds.wav").c_str(), 0600), 0);
    std::filesystem::create_directories(root() / "picture.png");
    struct Case {
        const char* name;
        Kind kind;
        const char* says;
    };
    // "sprites" comes from SetUp. "scenes.jsonc/inner" treats a regular file as a folder, and that
    // counts as Missing, the same as a name that was never there.
    const Case cases[] = {
        // A FIFO would block the open until a writer came: the read must return at once.
        {"sounds.wav", Kind::Refused, "a FIFO"},
        {"picture.png", Kind::Refused, "a directory"},
        {"sprites", Kind::Refused, "a directory"},
        {"nothing.png", Kind::Missing, "nothing.png"},
        {"scenes.jsonc/inner", Kind::Missing, "inner"},
    };
    const rt::RwContent content(root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentError error;
        // The steady clock does not jump when the wall clock is set, so the measured time can be
        // relied on.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(content.read(c.name, error));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
        EXPECT_NE(error.message.find(c.name), std::string::npos) << error.message;
        // exists() agrees with read(): a directory or a FIFO at the path does not count as
        // existing content.
        EXPECT_FALSE(content.exists(c.name));
    }
}

// The third argument of read() is the largest size allowed, and it is inclusive: 5000 bytes are
// refused under 4096 and read under 5000.
TEST_F(FolderContent, AFileLargerThanTheLimitIsRefusedNotRead) {
    std::ofstream(root() / "big.bin") << std::string(5000, 'x');
    const rt::RwContent content(root());
    ContentError error;
    EXPECT_FALSE(content.read("big.bin", error, 4096));
    EXPECT_EQ(error.kind, Kind::Refused);
    EXPECT_NE(error.message.find("larger than 4096 bytes"), std::string::npos) << error.message;
    EXPECT_EQ(content.read("big.bin", error, 5000).value_or("").size(), 5000u);
}

// The files are made in the order b, a and must come back sorted. notes.txt drops out by its
// extension and dir.png because it is a directory. The names keep the folder in front, so they can
// be passed straight to read().
TEST_F(FolderContent, ListsOnlyFilesOfTheExtensionAsContentNames) {
    std::ofstream(root() / "sprites" / "b.png") << "b";
    std::ofstream(root() / "sprites" / "a.png") << "a";
    std::ofstream(root() / "sprites" / "notes.txt") << "n";
    std::filesystem::create_directories(root() / "sprites" / "dir.png");
    EXPECT_EQ(rt::RwContent(root()).list("sprites", ".png"),
              (std::vector<std::string>{"sprites/a.png", "sprites/b.png"}));
}

// The headless game reads plain files without SDL: it keeps the same rules, says the same
// things, and reads every file of the game's content as the SDL reader does.
TEST_F(FolderContent, ThePlainFileReaderKeepsTheSameRules) {
    ASSERT_EQ(::mkfifo((root() / "sounds.wav").c_str(), 0600), 0);
    std::ofstream(root() / "big.bin") << std::string(5000, 'x');
    std::ofstream(root() / "sprites" / "a.png") << "a";
    const rt::FileContent files(root());
    const rt::RwContent streams(root());
    for (const char* name : {"scenes.jsonc", "sounds.wav", "sprites", "nothing.png",
                             "scenes.jsonc/inner", "../outside.txt", "big.bin"}) {
        SCOPED_TRACE(name);
        // big.bin has 5000 bytes, so the first limit refuses it and the second lets it through.
        // Both readers must agree on either side.
        for (const std::size_t limit : {std::size_t{4096}, std::size_t{5000}}) {
            ContentError fromFiles, fromStreams;
            // Two empty results also compare equal, so the kind and the message are compared as
            // well to show that both failed for the same reason.
            EXPECT_EQ(files.read(name, fromFiles, limit), streams.read(name, fromStreams, limit));
            EXPECT_EQ(fromFiles.kind, fromStreams.kind);
            EXPECT_EQ(fromFiles.message, fromStreams.message);
        }
        ContentError error;
        EXPECT_EQ(files.readHead(name, 3, error), streams.readHead(name, 3, error));
        EXPECT_EQ(files.exists(name), streams.exists(name));
        EXPECT_EQ(files.where(name), streams.where(name));
    }
    EXPECT_EQ(files.list("sprites", ".png"), streams.list("sprites", ".png"));

    int read = 0;
    for (const char* folder : {TB_SOURCE_DIR "/assets", TB_COOKED_ASSETS}) {
        const rt::FileContent gameFiles{std::filesystem::path(folder)};
        const rt::RwContent gameStreams{std::filesystem::path(folder)};
        for (const char* sub : {"scenes", "sprites", "sounds"})
            for (const std::string& name : gameStreams.list(sub, "")) {
                ContentError a, b;
                // The assertion ends the test at the first file that differs, and the message
                // names it.
                ASSERT_EQ(gameFiles.read(name, a), gameStreams.read(name, b)) << name;
                ++read;
            }
    }
    // Without this count the loops above would pass with nothing compared if the folders were
    // empty or the paths wrong.
    EXPECT_GT(read, 50);
}

// The same reader over streams that are not files: a packed archive, as the APK is.
TEST(PackedContent, TheReaderServesAnArchiveWithTheSameChecks) {
    rt::test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "scenes" / "prefabs");
    std::ofstream(dir.path() / "scenes" / "scenes.jsonc") << "{\"scenes\": [\"a.jsonc\"]}";
    std::ofstream(dir.path() / "scenes" / "prefabs" / "p.jsonc") << std::string(300, ' ');
    const auto archive = rt::test::packFolders(dir.path(), {"scenes"});
    // The folder goes away once it is packed, so what is read below can only come from the
    // archive.
    std::filesystem::remove_all(dir.path() / "scenes");
    const auto content = rt::test::archiveReader(archive);

    ContentError error;
    EXPECT_EQ(content->read("scenes/scenes.jsonc", error).value_or("?"),
              "{\"scenes\": [\"a.jsonc\"]}");
    // The file has 300 bytes: a limit of 299 is one byte too small, the closest case that must
    // still be refused.
    EXPECT_FALSE(content->read("scenes/prefabs/p.jsonc", error, 299));
    EXPECT_EQ(error.kind, Kind::Refused);
    EXPECT_FALSE(content->read("scenes/missing.jsonc", error));
    EXPECT_EQ(error.kind, Kind::Missing);
    // With its dots resolved, the next name would point at a file the archive holds. It must be
    // refused for its form alone, so the number of opens may not move.
    const int opens = archive->opens;
    EXPECT_FALSE(content->read("scenes/../scenes/scenes.jsonc", error));
    EXPECT_EQ(archive->opens, opens);
    // An archive is not listed: the game never needs to.
    EXPECT_TRUE(content->list("scenes", ".jsonc").empty());
}

}  // namespace
