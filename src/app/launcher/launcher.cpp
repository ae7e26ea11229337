// The desktop's `tinybakery`: loads the game's shared library and calls its SDL_main with the
// command line, as SDL's Android activity loads libmain.so, so the desktop plays the library a
// phone plays. The library is looked for beside this program (a build tree), then in
// ../lib/games/tinybakery (an installed game, from any prefix); nothing of this machine is
// built in. A headless run takes the library's headless build when it lies beside this program.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kLibrary = "libtinybakery.so";
// The same game without its window and picture modes, and without SDL, OpenGL ES and OpenAL:
// a headless run loads it when it is there (a build tree), so its start does not load and
// bind the fifty libraries a window needs.
constexpr const char* kHeadlessLibrary = "libtinybakery_headless.so";
constexpr const char* kEntry = "SDL_main";

bool asksForHeadless(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--headless") return true;
    return false;
}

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
    std::vector<std::string> candidates;
    if (asksForHeadless(argc, argv)) candidates.push_back(folder + "/" + kHeadlessLibrary);
    candidates.push_back(folder + "/" + kLibrary);
    candidates.push_back(folder + "/../lib/games/tinybakery/" + kLibrary);
    std::string tried;
    for (const std::string& candidate : candidates) {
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
