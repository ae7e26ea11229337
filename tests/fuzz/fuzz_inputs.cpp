// A deterministic fuzzer for the files the game reads: scene files (parsed and built with
// validation), WAV sounds, PNG pictures, automation scripts and the settings file.
//
// Plan: take a target's seed corpus (files of the repository), and for a fixed number of
// rounds pick a seed by a seeded generator, mutate it (flip, insert, delete or repeat bytes,
// splice a word of the scene format, join two seeds) and hand it to the target. A target
// may refuse its input in any way it reports; an exception that escapes or a crash is a
// fault, and the input is written to the work folder so that it can join the corpus.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "app/automation.h"
#include "platform/backends/common/wav_file.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file_loader.h"
#include "platform/scene/scene_files.h"
#include "platform/services/settings.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Words of the scene format, spliced in whole: a mutation that lands on a key or a kind of
// value reaches deeper into the builder than a flipped bit.
const std::vector<std::string> kWords{"{",
                                      "}",
                                      "[",
                                      "]",
                                      ",",
                                      ":",
                                      "\"name\"",
                                      "\"children\"",
                                      "\"prefab\"",
                                      "\"position\"",
                                      "\"sprite\"",
                                      "\"box\"",
                                      "\"collider\"",
                                      "\"animator\"",
                                      "\"button\"",
                                      "\"image\"",
                                      "\"objects\"",
                                      "\"scenes\"",
                                      "\"overrides\"",
                                      "null",
                                      "true",
                                      "false",
                                      "1e309",
                                      "-1",
                                      "2147483648",
                                      "\"\"",
                                      "\"Manager\"",
                                      "\"a/b/c\"",
                                      "0.5",
                                      "[[[[[[[[",
                                      "tap ",
                                      "drag ",
                                      "wait 1e9",
                                      "RIFF",
                                      "WAVE",
                                      "fmt ",
                                      "data",
                                      "IHDR",
                                      "IDAT"};

std::string text(std::span<const unsigned char> in) {
    return {in.begin(), in.end()};
}

// Each target returns normally for any input it refuses; only a fault gets out.
const std::map<std::string, std::function<void(std::span<const unsigned char>)>> kTargets{
    {"scene",
     [](std::span<const unsigned char> in) {
         auto files = std::make_shared<rt::MemorySceneFiles>();
         files->set("scenes/scenes.jsonc", R"({"scenes": {"0": "s.jsonc"}})");
         files->set("scenes/s.jsonc", text(in));
         files->set("scenes/prefabs/p.jsonc", text(in));
         rt::SceneFileLoader loader(files);
         (void)loader.validateAll();
     }},
    {"table",
     [](std::span<const unsigned char> in) {
         auto files = std::make_shared<rt::MemorySceneFiles>();
         files->set("scenes/scenes.jsonc", text(in));
         rt::SceneFileLoader loader(files);
         (void)loader.sceneFile(0);
     }},
    {"wav",
     [](std::span<const unsigned char> in) {
         std::string why;
         (void)rt::decodeWav(in, why);
     }},
    {"png",
     [](std::span<const unsigned char> in) {
         std::string why;
         (void)rt::decodePng(in, "fuzzed.png", &why);
     }},
    {"script",
     [](std::span<const unsigned char> in) {
         std::string error;
         (void)game::parseScript(text(in), "fuzzed.txt", error);
     }},
    {"settings",
     [](std::span<const unsigned char> in) {
         static const fs::path dir = fs::temp_directory_path() / "tb-fuzz-settings";
         fs::remove_all(dir);
         fs::create_directories(dir);
         std::ofstream(dir / "settings.json", std::ios::binary)
             .write(reinterpret_cast<const char*>(in.data()),
                    static_cast<std::streamsize>(in.size()));
         rt::Log log;
         log.setEcho(false);
         rt::Settings settings(log, dir / "settings.json");
         settings.setInt("AdsPopUp", 1);
     }},
};

Bytes mutate(const std::vector<Bytes>& seeds, std::mt19937& random) {
    auto below = [&](size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random);
    };
    Bytes b = seeds[below(seeds.size())];
    const int edits = 1 + static_cast<int>(below(8));
    for (int e = 0; e < edits; ++e) {
        switch (below(6)) {
            case 0:
                if (!b.empty()) b[below(b.size())] ^= static_cast<unsigned char>(1u << below(8));
                break;
            case 1:
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(below(b.size() + 1)),
                         static_cast<unsigned char>(below(256)));
                break;
            case 2:
                if (!b.empty()) {
                    const size_t at = below(b.size());
                    const size_t n = std::min(b.size() - at, 1 + below(16));
                    b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                            b.begin() + static_cast<std::ptrdiff_t>(at + n));
                }
                break;
            case 3: {
                const std::string& w = kWords[below(kWords.size())];
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(below(b.size() + 1)), w.begin(),
                         w.end());
                break;
            }
            case 4:
                if (!b.empty()) {
                    const size_t at = below(b.size());
                    const size_t n = std::min(b.size() - at, 1 + below(32));
                    Bytes piece(b.begin() + static_cast<std::ptrdiff_t>(at),
                                b.begin() + static_cast<std::ptrdiff_t>(at + n));
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(),
                             piece.end());
                }
                break;
            default: {
                const Bytes& other = seeds[below(seeds.size())];
                b.resize(below(b.size() + 1));
                b.insert(b.end(),
                         other.begin() + static_cast<std::ptrdiff_t>(below(other.size() + 1)),
                         other.end());
                break;
            }
        }
    }
    return b;
}

Bytes readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: fuzz_inputs TARGET ROUNDS WORK_DIR CORPUS_FILE_OR_DIR...\n"
                     "targets: scene table wav png script settings\n");
        return 2;
    }
    const auto target = kTargets.find(argv[1]);
    if (target == kTargets.end()) {
        std::fprintf(stderr, "fuzz_inputs: no target \"%s\"\n", argv[1]);
        return 2;
    }
    // TB_FUZZ_ROUNDS makes a long run of the suite's short ones (`make fuzz`); settings
    // inputs are synced to disk one by one, so they take a hundredth of it.
    long rounds = std::atol(argv[2]);
    if (const char* wanted = std::getenv("TB_FUZZ_ROUNDS"); wanted && std::atol(wanted) > 0)
        rounds = std::string(argv[1]) == "settings" ? std::atol(wanted) / 100 : std::atol(wanted);
    const fs::path work = argv[3];
    std::vector<Bytes> seeds;
    for (int i = 4; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i], ec))
                if (entry.is_regular_file()) seeds.push_back(readAll(entry.path()));
        } else if (fs::is_regular_file(argv[i], ec)) {
            seeds.push_back(readAll(argv[i]));
        }
    }
    if (seeds.empty()) seeds.push_back({});
    std::mt19937 random(20261224);
    long faults = 0;
    for (long round = 0; round < rounds; ++round) {
        const Bytes input = round < static_cast<long>(seeds.size())
                                ? seeds[static_cast<size_t>(round)]
                                : mutate(seeds, random);
        try {
            target->second(input);
        } catch (const std::exception& e) {
            ++faults;
            fs::create_directories(work);
            const fs::path kept = work / (std::string(argv[1]) + "-fault-" + std::to_string(round));
            std::ofstream(kept, std::ios::binary)
                .write(reinterpret_cast<const char*>(input.data()),
                       static_cast<std::streamsize>(input.size()));
            std::fprintf(stderr, "fuzz_inputs %s: round %ld: %s escaped; input kept as %s\n",
                         argv[1], round, e.what(), kept.c_str());
        }
    }
    std::printf("fuzz_inputs %s: %ld inputs (%zu seeds), %ld faults\n", argv[1], rounds,
                seeds.size(), faults);
    return faults == 0 ? 0 : 1;
}
