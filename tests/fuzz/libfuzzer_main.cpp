// libFuzzer's entry for the table of targets. One program serves them all: it is installed
// under one name per target (fuzz_scene, fuzz_wav, ...), and the name it is started by picks
// the target, so libFuzzer's own child processes (-fork, -merge) feed the same one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_targets.h"

namespace {

const fuzz::Target* chosen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string program = std::filesystem::path((*argv)[0]).filename().string();
    const std::string prefix = "fuzz_";
    if (program.starts_with(prefix)) chosen = fuzz::findTarget(program.substr(prefix.size()));
    if (!chosen) {
        std::fprintf(stderr, "%s: start this program as fuzz_TARGET, one of:", program.c_str());
        for (const fuzz::Target& t : fuzz::targets())
            std::fprintf(stderr, " fuzz_%.*s", static_cast<int>(t.name.size()), t.name.data());
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    (void)argc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    chosen->feed({data, size});
    return 0;
}
