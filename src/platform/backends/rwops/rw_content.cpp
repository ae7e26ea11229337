// Reading content whole through SDL_RWops. On the desktop a file is opened without blocking
// and looked at (fstat) before SDL reads it, so what it is cannot change between the look and
// the read; on a phone a relative name is an asset of the APK, which is always a plain file.
#include "platform/backends/rwops/rw_content.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/backends/files/file_content.h"

namespace rt {

SDL_RWops* openRegularFile(const std::filesystem::path& file, ContentError& error) {
    const int fd = openRegularFileDescriptor(file, error);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        error = {ContentError::Kind::Unreadable, file.string() + ": " + std::strerror(errno)};
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(stream, SDL_TRUE);
    if (!rw) {
        error = {ContentError::Kind::Unreadable, file.string() + ": " + SDL_GetError()};
        std::fclose(stream);
    }
    return rw;
}

RwContent::RwContent(std::filesystem::path root) : root_(std::move(root)) {
    label_ = root_.string();
#if defined(__ANDROID__)
    if (root_.empty()) {
        open_ = [](const std::string& name, ContentError& error) -> SDL_RWops* {
            SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
            if (!rw) error = {ContentError::Kind::Missing, name + ": " + SDL_GetError()};
            return rw;
        };
        return;
    }
#endif
    open_ = [root = root_](const std::string& name, ContentError& error) {
        return openRegularFile(root / name, error);
    };
}

RwContent::RwContent(std::string label, Opener open)
    : label_(std::move(label)), open_(std::move(open)) {}

std::string RwContent::where(std::string_view name) const {
    if (!root_.empty()) return (root_ / name).string();
    return label_.empty() ? std::string(name) : label_ + ":" + std::string(name);
}

std::vector<std::string> RwContent::list(std::string_view folder,
                                         std::string_view extension) const {
    return listContentFiles(root_, folder, extension);
}

std::optional<std::string> RwContent::fetch(const std::string& name, std::size_t limit,
                                            Amount amount, ContentError& error) const {
    SDL_RWops* rw = open_(name, error);
    if (!rw) return std::nullopt;
    const Sint64 size = SDL_RWsize(rw);
    if (amount == Amount::Whole && size > 0 && static_cast<std::uint64_t>(size) > limit) {
        SDL_RWclose(rw);
        error = tooLarge(name, limit);
        return std::nullopt;
    }
    // A store that does not know the size is read in steps; one byte past the limit tells
    // that the file is too large.
    const std::size_t wanted = amount == Amount::Whole ? limit + 1 : limit;
    std::string bytes;
    bytes.resize(size > 0 ? std::min(static_cast<std::size_t>(size), wanted)
                          : std::min<std::size_t>(wanted, 64 * 1024));
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() >= wanted) break;
            bytes.resize(std::min(wanted, std::max<std::size_t>(bytes.size() * 2, 4096)));
        }
        const std::size_t n = SDL_RWread(rw, bytes.data() + got, 1, bytes.size() - got);
        if (n == 0) break;
        got += n;
    }
    SDL_RWclose(rw);
    if (size > 0 && got < std::min(static_cast<std::size_t>(size), wanted)) {
        error = {ContentError::Kind::Unreadable, where(name) + ": the read stopped short"};
        return std::nullopt;
    }
    bytes.resize(got);
    if (amount == Amount::Whole && got > limit) {
        error = tooLarge(name, limit);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace rt
