#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/temp_dir.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/rwops/rw_content.h"

namespace {

struct ProgramRun {
    int status = -1;  // exit status; -1 when killed or never started
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a child that wrote nothing shows up in
// the text checks, not here.
std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the game program with `args` and extra environment settings ("NAME=value";
// "NAME=" alone removes NAME), killing it after `timeout`.
ProgramRun runGame(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::filesystem::path& workDir,
                   std::chrono::seconds timeout = std::chrono::seconds(30)) {
    // Output goes to files because the parent reads it only after the child has ended; a full pipe
    // would block the child until the timeout. The names are fixed, so another run in the same
    // directory overwrites them.
    const auto outFile = workDir / "stdout.txt", errFile = workDir / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) {
            // Splits at the first '=', so a value may hold more of them. Each entry needs one:
            // "DISPLAY=" gives the name DISPLAY and an empty value, which removes the variable.
            const auto eq = e.find('=');
            const std::string name = e.substr(0, eq), value = e.substr(eq + 1);
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Descriptors 1 and 2 stay open across execv, so the game's stdout and stderr land in the
        // files.
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(TB_GAME_PROGRAM)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer. The strings still belong to
        // `args`, which lives on in the child until the program is replaced.
        argv.push_back(nullptr);
        execv(TB_GAME_PROGRAM, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process, and the child must not return into the test run.
        _exit(127);
    }
    ProgramRun run;
    const auto until = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    // With WNOHANG, waitpid returns 0 for as long as the child runs, so the loop can watch the
    // clock between polls.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            // Waits for the killed child to be collected, so that no zombie process remains.
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the game program did not end within " << timeout.count() << " s";
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal has no exit status and keeps -1, so a crash cannot pass for one of
    // the expected statuses.
    if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = slurp(outFile);
    run.err = slurp(errFile);
    return run;
}

class GameProgram : public testing::Test {
  protected:
    // Runs against the test scenes, with its files in a scratch directory and the
    // network and ads decided, so nothing depends on the machine.
    ProgramRun game(std::vector<std::string> args, std::vector<std::string> env = {}) {
        for (const char* a : {"--assets", TB_FIXTURE_ASSETS}) args.emplace_back(a);
        args.push_back("--data-dir");
        args.push_back((dir.path() / "data").string());
        args.push_back("--offline");
        // No OpenAL driver has the name given here, so the game runs without a sound device.
        std::vector<std::string> all{"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=none-such"};
        // setenv overwrites, so a test can replace the offscreen driver by passing its own
        // SDL_VIDEODRIVER.
        all.insert(all.end(), env.begin(), env.end());  // later settings win
        return runGame(args, all, dir.path());
    }
    rt::test::TempDir dir;
};

struct Rgb {
    int r, g, b;
};

// Pixels lie row by row with 4 bytes each, and alpha is left out. In an image 320 wide, (160, 90)
// starts at byte (90 * 320 + 160) * 4 = 115840. x and y must lie inside the image.
Rgb at(const rt::Image& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// The tolerance applies to each channel by itself and leaves room for rounding in drawing.
bool near(Rgb a, Rgb b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

struct ShotSize {
    int width, height;
};

class Screenshot : public GameProgram, public testing::WithParamInterface<ShotSize> {};

TEST_P(Screenshot, IsAPictureOfTheSceneAtTheRequestedSize) {
    const auto [w, h] = GetParam();
    const auto file = dir.path() / "shot.png";
    const ProgramRun run =
        game({"--screenshot", file.string(), "--scene", "1", "--at", "0.5", "--size",
              std::to_string(w) + "x" + std::to_string(h), "--ads", "off"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string why;
    const auto image =
        rt::readPng(rt::RwContent(file.parent_path()), file.filename().string(), &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->width, w);
    EXPECT_EQ(image->height, h);
    std::set<std::uint32_t> colours;
    for (size_t i = 0; i < image->rgba.size(); i += 4)
        colours.insert(static_cast<std::uint32_t>(image->rgba[i] << 16 | image->rgba[i + 1] << 8 |
                                                  image->rgba[i + 2]));
    EXPECT_GT(colours.size(), 3u) << "a picture, not a flat colour";
    // The pink square sits in the middle, on the scene's pale blue.
    EXPECT_TRUE(near(at(*image, w / 2, h / 2), {0xff, 0x7a, 0x99}));
    EXPECT_TRUE(near(at(*image, 1, h - 2), {0xbf, 0xe6, 0xfa}));
    EXPECT_NE(run.err.find("screenshot:"), std::string::npos) << run.err;
}

// A wide view, a square one and one with an odd height.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Screenshot, testing::Values(ShotSize{320, 180}, ShotSize{240, 240}, ShotSize{1280, 723}),
    [](const auto& size) {
        // GoogleTest allows only letters, digits and underscores in these names, which "320x180"
        // satisfies.
        return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
    });

TEST_F(GameProgram, NoSceneTableIsAClearErrorNotACrash) {
    const rt::test::TempDir empty;
    // Calls runGame directly, because game() would add the test assets and the scene table would
    // be found.
    const ProgramRun run = runGame(
        {"--assets", empty.path().string(), "--screenshot", (dir.path() / "x.png").string()},
        {"SDL_VIDEODRIVER=offscreen"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("scenes.jsonc"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("missing"), std::string::npos) << run.err;
    // A failed start must not leave a picture behind that could be taken for a result.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.png"));
}

TEST_F(GameProgram, AScenesTableThatDoesNotParseSaysWhereAndWhy) {
    const rt::test::TempDir assets;
    std::filesystem::create_directories(assets.path() / "scenes");
    // The doubled comma is on the third line, which the message has to name. The unnamed stream
    // closes at the end of the statement, so the file is complete before the child starts.
    std::ofstream(assets.path() / "scenes" / "scenes.jsonc")
        << "{\n  \"scenes\": {\n    \"0\": \"menu.jsonc\",,\n  }\n}\n";
    const ProgramRun run = runGame(
        {"--assets", assets.path().string(), "--screenshot", (dir.path() / "x.png").string()},
        {"SDL_VIDEODRIVER=offscreen"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("scenes.jsonc: malformed JSON at line 3, column"), std::string::npos)
        << run.err;
    // Only the parse error may be reported; a further complaint about a missing scene would hide
    // the real cause.
    EXPECT_EQ(run.err.find("has no scene"), std::string::npos) << run.err;
}

TEST_F(GameProgram, ABuildIndexWithoutASceneIsNamed) {
    const ProgramRun run = game({"--screenshot", (dir.path() / "x.png").string(), "--scene", "7"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("build index 7"), std::string::npos) << run.err;
}

TEST_F(GameProgram, ASceneThatDoesNotValidateStopsTheStartWithTheLoadersReasons) {
    // Scene 0 needs the window test's probe component, which the game program does not have.
    const ProgramRun run = game({"--screenshot", (dir.path() / "x.png").string(), "--scene", "0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("InputProbe"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("scene 0 could not be started"), std::string::npos) << run.err;
}

TEST_F(GameProgram, WithoutADisplayTheWindowModeSaysSoAndFails) {
    // With the X11 driver asked for, and with none: then SDL would fall back to its offscreen
    // driver, and the game would play on where nobody sees it.
    for (const char* driver : {"SDL_VIDEODRIVER=x11", "SDL_VIDEODRIVER="}) {
        // The driver entry comes after the fixture's own and wins; the empty one unsets
        // SDL_VIDEODRIVER. Removing both display variables keeps the test from opening a window on
        // a developer's desktop.
        const ProgramRun run = game({"--scene", "1"}, {driver, "DISPLAY=", "WAYLAND_DISPLAY="});
        EXPECT_EQ(run.status, 1) << driver;
        EXPECT_NE(run.err.find("cannot open the game window"), std::string::npos)
            << driver << ": " << run.err;
    }
}

// Without --data-dir: a picture keeps everything in memory, so the user's own data folder
// is never touched; a game started with no HOME (a service, a bare job) plays on with its
// settings in memory rather than refusing to start.
TEST_F(GameProgram, WithoutADataDirAPictureLeavesNothingAndAGameWithoutHomeStillPlays) {
    const auto home = dir.path() / "home";
    std::filesystem::create_directories(home);
    const std::vector<std::string> fixture{"--assets", TB_FIXTURE_ASSETS, "--offline"};
    auto args = fixture;
    for (const char* a : {"--scene", "1", "--screenshot"}) args.emplace_back(a);
    args.push_back((dir.path() / "x.png").string());
    ProgramRun run = runGame(args,
                             {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=none-such",
                              "HOME=" + home.string(), "XDG_DATA_HOME="},
                             dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "x.png"));
    EXPECT_TRUE(std::filesystem::is_empty(home)) << "the picture wrote into the home folder";

    // The window on SDL's offscreen driver, asked for by name, for one second.
    args = fixture;
    for (const char* a : {"--scene", "1", "--seconds", "1"}) args.emplace_back(a);
    run = runGame(
        args, {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=none-such", "HOME=", "XDG_DATA_HOME="},
        dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("settings are kept for this run only"), std::string::npos) << run.err;
}

// The edge check makes a run that would end well fail as soon as a window shows the parked
// square's edge, and names it; a window no wider than the view shows no edges.
TEST_F(GameProgram, TheEdgeCheckFailsARunWhereSomethingTouchableWaitsUnseen) {
    struct Case {
        const char* size;
        int status;
        const char* says;
    };
    for (const Case c :
         {Case{"3840x1080", 1, "edge: Parked: its collider reaches the window's right"},
          Case{"2520x1080", 1, "the game logged 1 error line"},
          Case{"1280x723", 0, "run: 1 s done"}}) {
        const ProgramRun run = game(
            {"--headless", "--scene", "2", "--seconds", "1", "--edge-check", "--size", c.size});
        EXPECT_EQ(run.status, c.status) << c.size << ": " << run.err;
        EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << c.size << ": " << run.err;
    }
}

TEST_F(GameProgram, AWrongCommandLineShowsTheUsage) {
    const ProgramRun run = game({"--size", "big"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--size expects"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
}

}  // namespace
