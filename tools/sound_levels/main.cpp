// sound_levels OUT SOUND...: measures each cooked sound (WAV or Ogg Vorbis) whole and writes
// the table of their levels that the game reads at start instead of measuring them.
// A clip is named by its file's stem; a file that cannot be measured fails the cook.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/cooked_levels.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sound_levels OUT SOUND...\n");
        return 2;
    }
    rt::CookedLevels table;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        if (!in && !in.eof()) {
            std::fprintf(stderr, "sound_levels: cannot read %s\n", argv[i]);
            return 1;
        }
        try {
            table.emplace(path.stem().string(),
                          rt::cookSound("sounds/" + path.filename().string(), bytes));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sound_levels: %s: %s\n", argv[i], e.what());
            return 1;
        }
    }
    const std::string text = rt::writeCookedLevels(table);
    // Written beside and then moved, so a failed cook never leaves half a table.
    const std::string partial = std::string(argv[1]) + ".partial";
    std::ofstream(partial, std::ios::binary) << text;
    std::error_code error;
    std::filesystem::rename(partial, argv[1], error);
    if (error) {
        std::fprintf(stderr, "sound_levels: cannot write %s: %s\n", argv[1],
                     error.message().c_str());
        return 1;
    }
    return 0;
}
