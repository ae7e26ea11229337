/*
 * Replaces a file through a temporary one beside it, and clears such files left by interrupted
 * runs. Both functions take the name from temporaryPrefix(), so the one recognises what the other
 * creates. System calls that fail during a replacement end in fail(), which gives the path, the
 * step and the error code.
 */
#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace rt {

namespace {

// Temporary files are named ".<file name>.tmp-XXXXXX" in the file's directory:
// the same file system, so the rename is atomic.
std::string temporaryPrefix(const std::filesystem::path& file) {
    return "." + file.filename().string() + ".tmp-";
}

[[noreturn]] void fail(const std::filesystem::path& file, const char* step, int error) {
    throw std::system_error(error, std::generic_category(),
                            "cannot write " + file.string() + ": " + step);
}

void writeAll(int fd, std::string_view contents) {
    // write() may take only part of the data: if 4 of 10 bytes go out, the loop goes on with the
    // other 6.
    while (!contents.empty()) {
        ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            // A signal came before any byte was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category());
        }
        contents.remove_prefix(static_cast<size_t>(written));
    }
}

void syncDirectory(const std::filesystem::path& file) {
    std::filesystem::path dir = file.parent_path();
    // A bare name such as "save.json" has an empty parent path, which open() would reject.
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail(file, "opening its directory to flush it", errno);
    int result = ::fsync(fd);
    // Saved at once, since close() may change errno.
    int error = errno;
    ::close(fd);
    if (result != 0) fail(file, "flushing its directory", error);
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, std::string_view contents) {
    // mkostemp() overwrites the six X's in place, so they must end a writable string.
    std::string temporary = (file.parent_path() / temporaryPrefix(file)).string() + "XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) fail(file, "creating a temporary file beside it", errno);

    const char* step = "writing the temporary file";
    try {
        writeAll(fd, contents);
        step = "flushing the temporary file";
        // Must come before the rename, or a power loss could leave the new name on incomplete
        // contents.
        if (::fsync(fd) != 0) throw std::system_error(errno, std::generic_category());
        step = "closing the temporary file";
        int result = ::close(fd);
        // The descriptor is given up even if close() failed, so the handler doesn't close it a
        // second time.
        fd = -1;
        if (result != 0) throw std::system_error(errno, std::generic_category());
        step = "renaming the temporary file over it";
        if (::rename(temporary.c_str(), file.c_str()) != 0)
            throw std::system_error(errno, std::generic_category());
    } catch (const std::system_error& e) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        fail(file, step, e.code().value());
    }
    // The new contents are already in place here, so an exception from this step doesn't mean the
    // old file is still there.
    syncDirectory(file);
}

// Must not run during a write of the same file, whose temporary file it would delete.
void removeStaleTemporaryFiles(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    const std::string prefix = temporaryPrefix(file);
    std::filesystem::directory_iterator it(dir, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code ignored;
        // Six is the length of the suffix mkostemp() fills in: for "save.json" the prefix has 15
        // characters and a match has 21.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            std::filesystem::remove(it->path(), ignored);
    }
}

}  // namespace rt
