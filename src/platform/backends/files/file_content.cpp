// Plan of a read: open without blocking, look at what was opened (fstat), so what it is cannot
// change between the look and the read; refuse a file larger than asked for; read it in full
// (or its head), saying so when the read stops short.
#include "platform/backends/files/file_content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace rt {

namespace {

// Called only once S_ISREG has failed, to word the refusal; the last return catches whatever the
// tests above don't name.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

int openRegularFileDescriptor(const std::filesystem::path& file, ContentError& error) {
    // O_NONBLOCK lets the open of a FIFO with no writer return at once, so the check below can
    // refuse it. O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps
    // the descriptor out of programs started later.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // Saved first, since building the message may itself change errno.
        const int e = errno;
        // ENOTDIR counts as missing too: for "a/b.png" where "a" is a plain file, nothing can
        // exist by that name.
        error = {e == ENOENT || e == ENOTDIR ? ContentError::Kind::Missing
                                             : ContentError::Kind::Unreadable,
                 file.string() + ": " + std::strerror(e)};
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = {ContentError::Kind::Unreadable, file.string() + ": " + std::strerror(errno)};
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = {ContentError::Kind::Refused,
                 file.string() + ": " + kindOf(st.st_mode) + ", not a file the game reads"};
        ::close(fd);
        return -1;
    }
    // The caller now owns the descriptor and must close it; the failure paths above have closed
    // theirs.
    return fd;
}

std::vector<std::string> listContentFiles(const std::filesystem::path& root,
                                          std::string_view folder, std::string_view extension) {
    std::vector<std::string> found;
    // An empty root would make the path below relative to the working directory.
    if (root.empty()) return found;
    std::error_code ec;
    const auto dir = root / folder;
    if (!std::filesystem::is_directory(dir, ec)) return found;
    // The `ec` overloads report errors instead of throwing; a failed step ends the walk, keeping
    // the names found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // A plain suffix comparison, case included: ".png" takes "a.png" but not "a.PNG".
        if (it->is_regular_file(ec) && it->path().native().ends_with(extension))
            found.push_back(std::filesystem::relative(it->path(), root, ec).generic_string());
    }
    // Directory iteration has no specified order.
    std::sort(found.begin(), found.end());
    return found;
}

std::filesystem::path runningProgramFolder() {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path();
}

std::vector<std::string> FileContent::list(std::string_view folder,
                                           std::string_view extension) const {
    return listContentFiles(root_, folder, extension);
}

std::optional<std::string> FileContent::fetch(const std::string& name, std::size_t limit,
                                              Amount amount, ContentError& error) const {
    const int fd = openRegularFileDescriptor(root_ / name, error);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
    // With a limit of 64, a file of 100 bytes is refused when wanted whole; otherwise its first 64
    // bytes are read.
    if (amount == Amount::Whole && size > limit) {
        ::close(fd);
        error = tooLarge(name, limit);
        return std::nullopt;
    }
    // The length is fixed here, so bytes appended to the file during the read are left out.
    std::string bytes(std::min(size, limit), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // A signal interrupted the read before any data came: try again.
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the size fstat gave, as when it is truncated meanwhile;
        // the check after the loop reports it.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got < bytes.size()) {
        error = {ContentError::Kind::Unreadable, where(name) + ": the read stopped short"};
        return std::nullopt;
    }
    return bytes;
}

}  // namespace rt
