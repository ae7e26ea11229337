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
    if (amount == Amount::Whole && !ec && size > limit) {
        error = tooLarge(name, limit);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(ec ? limit : std::min<std::size_t>(size, limit), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

}  // namespace rt
