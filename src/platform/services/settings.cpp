/*
 * Loads a key to int map from a JSON file at construction and writes the whole map back when a
 * value changes. load() tells a missing file from an unusable, partly damaged or good one, and
 * passes the middle two to moveCorruptFileAside(). fileMatchesMemory_ links both directions: the
 * result of save() sets it, and setInt() reads it to decide whether a write can be skipped.
 */
#include "platform/services/settings.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/atomic_file.h"

namespace rt {

namespace {

// What a settings file holds, or why it cannot be used. A file whose object holds some
// values that are not ints keeps the ones that are: losing "IsWeRated" to a damaged key
// the game does not even use would ask a parent who rated to rate again.
struct ParsedSettings {
    std::map<std::string, int, std::less<>> values;
    std::string problem;  // empty when the file is good
};

ParsedSettings parseSettings(const std::string& text) {
    ParsedSettings parsed;
    // With exceptions off, a syntax error gives a discarded value, which is tested next.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        parsed.problem = "is not valid JSON";
        return parsed;
    }
    if (!json.is_object()) {
        parsed.problem = "does not hold a JSON object";
        return parsed;
    }
    std::vector<std::string> bad;
    for (const auto& [key, value] : json.items()) {
        // The library stores non-negative integers as unsigned, so they are compared unsigned:
        // 18446744073709551615 read as int64 would turn into -1 and pass. 2147483648 is refused as
        // one above the int maximum, and 1.0 because it is a float.
        const bool isInt = value.is_number_integer() &&
                           (value.is_number_unsigned()
                                ? value.get<std::uint64_t>() <=
                                      static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                      value.get<std::int64_t>() <= std::numeric_limits<int>::max());
        if (!isInt) {
            bad.push_back("\"" + key + "\"");
            continue;
        }
        parsed.values.emplace(key, value.get<int>());
    }
    // Becomes the reason in the warning, such as: holds values for "a", "b" that are not an int.
    if (!bad.empty()) {
        std::string keys;
        for (const std::string& key : bad) keys += (keys.empty() ? "" : ", ") + key;
        parsed.problem = std::string("holds ") + (bad.size() == 1 ? "a value" : "values") +
                         " for " + keys + " that " + (bad.size() == 1 ? "is" : "are") +
                         " not an int";
    }
    return parsed;
}

}  // namespace

Settings::Settings(Log& log) : log_(log) {}

Settings::Settings(Log& log, std::filesystem::path file) : log_(log), file_(std::move(file)) {
    // The parameter has been moved from by now, so the path is read from file_, which load() also
    // needs set.
    removeStaleTemporaryFiles(*file_);
    load();
}

bool Settings::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int Settings::getInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void Settings::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    const bool unchanged = it != values_.end() && it->second == value;
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    // After a failed save the flag is false, so storing the same value again still tries to write.
    if (file_ && !(unchanged && fileMatchesMemory_)) fileMatchesMemory_ = save();
    // Comes last, so an observer that reads the store finds the new value, even when the save
    // failed.
    if (observer_) observer_(key, value);
}

void Settings::load() {
    const std::filesystem::path& file = *file_;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file, ec);
    // Tested before ec, because a missing file can also come with ec set. A dangling symlink is
    // not a first run: its own status is found here, and the regular file test below turns it
    // away.
    if (status.type() == std::filesystem::file_type::not_found) return;  // first run
    if (ec) {
        moveCorruptFileAside("cannot be examined (" + ec.message() + ")");
        return;
    }
    if (!std::filesystem::is_regular_file(file, ec)) {
        moveCorruptFileAside("is not a regular file");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        moveCorruptFileAside("cannot be read");
        return;
    }
    // Copying nothing sets the fail bit on text, not on in, so an empty file gets past the read
    // check and is named here.
    if (text.str().empty()) {
        moveCorruptFileAside("is empty");
        return;
    }
    ParsedSettings parsed = parseSettings(text.str());
    if (parsed.problem.empty()) {
        values_ = std::move(parsed.values);
        return;
    }
    // The damaged original goes aside for inspection; what was sound is kept, and written
    // back at once so the next start has it too.
    const size_t kept = parsed.values.size();
    // Must come before save(), which writes to the same path and would replace the damaged
    // original.
    moveCorruptFileAside(parsed.problem, kept);
    if (kept == 0) return;
    values_ = std::move(parsed.values);
    fileMatchesMemory_ = save();
}

void Settings::moveCorruptFileAside(std::string_view reason, size_t kept) {
    const std::filesystem::path& file = *file_;
    const std::string outcome =
        kept == 0 ? "starting from defaults"
                  : "keeping its " + std::to_string(kept) + " good " + (kept == 1 ? "key" : "keys");
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        // The name must be unused, since rename replaces an existing file on POSIX. Looking at the
        // link itself means a dangling symlink also counts as taken.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
        std::filesystem::rename(file, aside, ec);
        if (!ec) {
            log_.warning("settings: " + file.string() + " " + std::string(reason) +
                         "; moved it aside to " + aside.string() + " and " + outcome);
            return;
        }
        break;
    }
    log_.warning("settings: " + file.string() + " " + std::string(reason) +
                 "; could not move it aside (" + ec.message() + "); " + outcome);
    // The file still holds the damaged text, so the next setInt() must not skip its write.
    fileMatchesMemory_ = false;
}

// Needs file_ to be set: setInt() checks that, and load() runs only from the constructor that
// takes a file.
bool Settings::save() {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values_) json[key] = value;
    try {
        // Bytes in a key that are not valid UTF-8 are written as the replacement character; the
        // strict default would throw, and one such key would block saving the others.
        writeFileAtomically(
            *file_, json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
        if (writeFailing_) log_.info("settings: " + file_->string() + " written again");
        writeFailing_ = false;
        return true;
    } catch (const std::exception& e) {
        // A read-only data directory fails every write the same way: said once, until a
        // write succeeds again.
        if (!writeFailing_)
            log_.error(std::string("settings: ") + e.what() +
                       "; the values are kept in memory until a later write succeeds");
        writeFailing_ = true;
        return false;
    }
}

}  // namespace rt
