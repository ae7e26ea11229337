/*
 * Reads one file below a root directory into a string, refusing a missing file or, when the whole
 * is wanted, one larger than the limit.
 */
#include "platform/backends/web/memfs_content.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace rt {

std::optional<std::string> MemfsContent::fetch(const std::string& name, std::size_t limit,
                                               Amount amount, ContentError& error) const {
    const std::filesystem::path file = root_ / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = {ContentError::Kind::Missing, file.string() + ": missing"};
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, ec);
    // Only a whole read is refused for size. Any other read is cut: 10 bytes with a limit of 4
    // give the first 4.
    if (amount == Amount::Whole && !ec && size > limit) {
        error = tooLarge(name, limit);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    // file_size is 64-bit; size_t is 32-bit on the web, and the limit bounds it.
    std::string bytes(ec ? limit : static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit)),
                      '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Keeps only the bytes really read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

}  // namespace rt
