/*
 * Checks content names and reads content by them. The public reads first pass the name through
 * contentNameProblem() and only then call the store's fetch(), so a store never sees a refused
 * name from them. MemoryContent is the store that serves from a map.
 */
#include "platform/core/content.h"

namespace rt {

std::optional<std::string> contentNameProblem(std::string_view name) {
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (name.empty()) return std::string("an empty content name");
    if (name.front() == '/') return quoted + " is an absolute path, not a content name";
    // Without the cast, bytes from 0x80 up (UTF-8 letters) would be negative where char is signed,
    // and be refused as control characters.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\')
            return quoted + " holds a control character or a backslash";
    std::size_t start = 0;
    // Takes one part per turn: "a/../b" gives "a", then ".." and is refused; "scenes/" is refused
    // for the empty part after its slash.
    for (;;) {
        const std::size_t end = name.find('/', start);
        const std::string_view part =
            name.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..")
            return quoted + " leaves its content folder or has an empty part";
        if (end == std::string_view::npos) return std::nullopt;
        start = end + 1;
    }
}

std::optional<std::string> ContentReader::read(std::string_view name, ContentError& error,
                                               std::size_t limit) const {
    if (auto problem = contentNameProblem(name)) {
        error = {ContentError::Kind::Refused, *problem};
        return std::nullopt;
    }
    return fetch(std::string(name), limit, Amount::Whole, error);
}

std::optional<std::string> ContentReader::readHead(std::string_view name, std::size_t bytes,
                                                   ContentError& error) const {
    if (auto problem = contentNameProblem(name)) {
        error = {ContentError::Kind::Refused, *problem};
        return std::nullopt;
    }
    return fetch(std::string(name), bytes, Amount::Head, error);
}

bool ContentReader::exists(std::string_view name) const {
    ContentError error;
    // Asking for zero bytes still fails on a missing file, while an empty one gives an empty
    // string and so exists.
    return readHead(name, 0, error).has_value();
}

ContentError ContentReader::tooLarge(std::string_view name, std::size_t limit) const {
    // Whole megabytes, rounded down: a limit of 1.5 MB reads "1 MB", one of 1000 reads "1000
    // bytes".
    const std::string size = limit >= (std::size_t{1} << 20) ? std::to_string(limit >> 20) + " MB"
                                                             : std::to_string(limit) + " bytes";
    return {ContentError::Kind::Refused, where(name) + ": larger than " + size};
}

std::vector<std::string> MemoryContent::list(std::string_view folder,
                                             std::string_view extension) const {
    std::vector<std::string> found;
    std::string prefix(folder);
    // The slash keeps folder "scenes" from matching "scenes2/a"; an empty folder matches every
    // name.
    if (!prefix.empty() && !prefix.ends_with('/')) prefix += '/';
    for (const auto& [name, bytes] : files_)
        if (name.starts_with(prefix) && name.ends_with(extension)) found.push_back(name);
    return found;  // the map keeps them sorted
}

std::optional<std::string> MemoryContent::fetch(const std::string& name, std::size_t limit,
                                                Amount amount, ContentError& error) const {
    const auto it = files_.find(name);
    if (it == files_.end()) {
        error = {ContentError::Kind::Missing, name + ": missing"};
        return std::nullopt;
    }
    // Comes before the size check, since a head may be taken from a file of any size; substr stops
    // at the end of a shorter one.
    if (amount == Amount::Head) return it->second.substr(0, limit);
    if (it->second.size() > limit) {
        error = tooLarge(name, limit);
        return std::nullopt;
    }
    return it->second;
}

}  // namespace rt
