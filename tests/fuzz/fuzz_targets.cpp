// Each target hands its bytes to the reader the game uses for that kind of file, on the same
// road the game takes: a scene file and a prefab are parsed and built with validation, the
// scene table is looked up, a sound or a picture is decoded, a script is parsed, and the
// settings file is read, salvaged and written back.
#include "fuzz_targets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/script.h"
#include "platform/backends/common/wav_file.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/core/log.h"
#include "platform/scene/scene_file_loader.h"
#include "platform/scene/scene_files.h"
#include "platform/services/settings.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

std::string text(Input in) {
    return {in.begin(), in.end()};
}

void scene(Input in) {
    auto files = std::make_shared<rt::MemorySceneFiles>();
    files->set("scenes/scenes.jsonc", R"({"scenes": {"0": "s.jsonc"}})");
    files->set("scenes/s.jsonc", text(in));
    files->set("scenes/prefabs/p.jsonc", text(in));
    rt::SceneFileLoader loader(files);
    (void)loader.validateAll();
}

void table(Input in) {
    auto files = std::make_shared<rt::MemorySceneFiles>();
    files->set("scenes/scenes.jsonc", text(in));
    rt::SceneFileLoader loader(files);
    (void)loader.sceneFile(0);
}

void wav(Input in) {
    std::string why;
    (void)rt::decodeWav(in, why);
}

void png(Input in) {
    std::string why;
    (void)rt::decodePng(in, "fuzzed.png", &why);
}

void script(Input in) {
    std::string error;
    (void)game::parseScript(text(in), "fuzzed.txt", error);
}

// A folder of this process's own under the temporary folder, gone at exit.
class OwnFolder {
  public:
    OwnFolder() {
        std::string pattern = (fs::temp_directory_path() / "tb-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~OwnFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void settings(Input in) {
    static const OwnFolder folder;
    // Each input starts in an empty folder: no file set aside by an earlier one.
    const fs::path dir = folder.path() / "data";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / rt::kSettingsFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(in.data()), static_cast<std::streamsize>(in.size()));
    rt::Log log;
    log.setEcho(false);
    rt::Settings store(log, dir / rt::kSettingsFileName);
    store.setInt("AdsPopUp", 1);
}

constexpr Target kTargets[] = {
    {"scene", scene}, {"table", table},   {"wav", wav},
    {"png", png},     {"script", script}, {"settings", settings},
};

}  // namespace

std::span<const Target> targets() {
    return kTargets;
}

const Target* findTarget(std::string_view name) {
    for (const Target& t : kTargets)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace fuzz
