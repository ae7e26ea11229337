// Each target hands its bytes to the reader the game uses for that kind of file, on the same
// road the game takes: a scene file and a prefab are parsed and built with validation, the
// scene table is looked up, a sound or a picture is decoded (a palette page row by row too),
// the sprite manifest and an animation clip are read through the content reader into the
// engine's catalogue and clip library, a script is parsed, and the settings file is read,
// salvaged and written back.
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
#include "platform/backends/gles2/palette_rows.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/effects/clip_library.h"
#include "platform/effects/effects.h"
#include "platform/render/image_catalog.h"
#include "platform/scene/scene_file_loader.h"
#include "platform/services/settings.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

std::string text(Input in) {
    return {in.begin(), in.end()};
}

void scene(Input in) {
    auto files = std::make_shared<rt::MemoryContent>();
    files->set("scenes/scenes.jsonc", R"({"scenes": {"0": "s.jsonc"}})");
    files->set("scenes/s.jsonc", text(in));
    files->set("scenes/prefabs/p.jsonc", text(in));
    rt::SceneFileLoader loader(files);
    (void)loader.validateAll();
}

void table(Input in) {
    auto files = std::make_shared<rt::MemoryContent>();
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
    // A page shrunk as it decodes is read a row at a time from its palette.
    if (auto rows = rt::PaletteRows::open(in))
        for (int y = 0; y < rows->height(); ++y) (void)rows->row(y);
}

void manifest(Input in) {
    rt::Engine engine;
    engine.log().setEcho(false);
    rt::MemoryContent content;
    content.set(std::string(rt::ImageCatalog::kManifestName), text(in));
    auto& catalog = engine.module<rt::ImageCatalog>();
    (void)catalog.loadManifest(content);
    // Whatever was taken in gives sizes a sprite can use.
    (void)catalog.pixelSize("common/button_round");
}

void clip(Input in) {
    rt::Engine engine;
    engine.log().setEcho(false);
    auto content = std::make_shared<rt::MemoryContent>();
    content->set(rt::ClipLibrary::fileOf("fuzzed"), text(in));
    auto& clips = engine.module<rt::Effects>().clips();
    clips.setContent(content);
    // A clip that loads is played across its length and past both ends.
    if (const rt::AnimationClip* loaded = clips.find("fuzzed")) {
        for (int step = -4; step <= 44; ++step) {
            const float at = loaded->timeAt(loaded->length * static_cast<float>(step) / 40.0f);
            for (const rt::ClipTrack& track : loaded->tracks) (void)track.evaluate(at);
        }
    }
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
    {"scene", scene},       {"table", table}, {"wav", wav},       {"png", png},
    {"manifest", manifest}, {"clip", clip},   {"script", script}, {"settings", settings},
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
