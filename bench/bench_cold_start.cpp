// Cold start of the game program: from launch to its first drawn frame, offscreen
// (SDL's offscreen driver and Mesa's software GLES2, as in CI). Each iteration runs
//   tinybakery --screenshot FILE --at 0 --scene 0 --ads off --offline
// as a new process and reads the program's own figure from its log ("drawn N ms after
// start": static initialisation up to the frame read back, PNG writing excluded); the whole
// process, exit included, is the counter process_ms. Scene 0 of the game when it exists,
// else the desktop tests' still scene.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Launch {
    std::vector<std::string> args;
    std::string what;
};

Launch launchArgs(const fs::path& work) {
    Launch l;
    l.args = {
        "--screenshot", (work / "cold.png").string(), "--at", "0", "--ads", "off", "--offline",
        "--data-dir",   (work / "data").string()};
    const fs::path source = TB_SOURCE_DIR;
    if (fs::exists(source / "assets" / "scenes" / "scenes.jsonc")) {
        l.args.insert(l.args.end(), {"--scene", "0"});
        l.what = "game scene 0";
    } else {
        l.args.insert(
            l.args.end(),
            {"--assets", (source / "tests/desktop/fixtures/assets").string(), "--scene", "1"});
        l.what = "test scene (the game has no scenes yet)";
    }
    return l;
}

// Runs the program once with its log in `log`; false when it failed.
bool runOnce(const Launch& launch, const fs::path& log, double& wallSeconds) {
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        std::vector<char*> argv{const_cast<char*>(TB_GAME_PROGRAM)};
        for (const auto& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TB_GAME_PROGRAM, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "tb-cold-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const fs::path work = pattern;
    const Launch launch = launchArgs(work);
    const fs::path log = work / "stderr.txt";
    const std::regex drawn("drawn ([0-9]+) ms after start");
    double processMs = 0;
    for (auto _ : state) {
        double wall = 0;
        if (!runOnce(launch, log, wall)) {
            state.SkipWithError("the game program failed; see its log");
            break;
        }
        std::ifstream in(log);
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        std::smatch m;
        if (!std::regex_search(text, m, drawn)) {
            state.SkipWithError("the game program did not report its first frame");
            break;
        }
        state.SetIterationTime(std::stod(m[1]) / 1000.0);
        processMs += wall * 1000;
    }
    state.counters["process_ms"] =
        benchmark::Counter(processMs, benchmark::Counter::kAvgIterations);
    state.SetLabel(launch.what);
    fs::remove_all(work);
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
