// The desktop's `tinybakery`: loads the game's shared library and calls its SDL_main with the
// command line, as SDL's Android activity loads libmain.so, so the desktop plays the library a
// phone plays. The library is looked for beside this program (a build tree), then in
// ../lib/games/tinybakery (an installed game, from any prefix); nothing of this machine is
// built in.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kLibrary = "libtinybakery.so";
constexpr const char* kEntry = "SDL_main";

std::string programFolder() {
    std::vector<char> path(4096);
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return ".";
    std::string file(path.data(), static_cast<std::size_t>(n));
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = programFolder();
    std::string tried;
    for (const std::string& candidate :
         {folder + "/" + kLibrary, folder + "/../lib/games/tinybakery/" + kLibrary}) {
        if (::access(candidate.c_str(), R_OK) != 0) {
            tried += "\n  " + candidate + ": not there";
            continue;
        }
        // As SDL's loader does: every symbol resolved now, and the library's own visible to
        // what it loads in turn.
        void* library = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (!library) {
            std::fprintf(stderr, "tinybakery: cannot load the game: %s\n", ::dlerror());
            return 1;
        }
        using Entry = int (*)(int, char**);
        const auto entry = reinterpret_cast<Entry>(::dlsym(library, kEntry));
        if (!entry) {
            std::fprintf(stderr, "tinybakery: %s has no %s\n", candidate.c_str(), kEntry);
            return 1;
        }
        return entry(argc, argv);
    }
    std::fprintf(stderr, "tinybakery: cannot find the game's library:%s\n", tried.c_str());
    return 1;
}
