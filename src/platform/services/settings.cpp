#include "platform/services/settings.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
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

bool isInt(const nlohmann::json& value) {
    return value.is_number_integer() &&
           (value.is_number_unsigned()
                ? value.get<std::uint64_t>() <=
                      static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                      value.get<std::int64_t>() <= std::numeric_limits<int>::max());
}

// The keys of a file that is not JSON as a whole, read one line at a time as the game
// writes them ("  \"key\": 12,"): one unreadable number or a stray comma loses only its own
// line. Anything else on a line (an opening brace, two keys) is not the game's and is left.
std::map<std::string, int, std::less<>> salvageLines(const std::string& text) {
    std::map<std::string, int, std::less<>> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find_first_not_of(" \t");
        size_t last = line.find_last_not_of(" \t\r");
        if (first == std::string::npos || line[first] != '"') continue;
        if (line[last] == ',') --last;
        nlohmann::json one = nlohmann::json::parse("{" + line.substr(first, last - first + 1) + "}",
                                                   nullptr, /*allow_exceptions=*/false);
        if (one.is_discarded() || one.size() != 1) continue;
        const auto only = one.begin();
        if (isInt(only.value())) values[only.key()] = only.value().get<int>();
    }
    return values;
}

ParsedSettings parseSettings(const std::string& text) {
    ParsedSettings parsed;
    nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        parsed.values = salvageLines(text);
        parsed.problem = "is not valid JSON";
        return parsed;
    }
    if (!json.is_object()) {
        parsed.problem = "does not hold a JSON object";
        return parsed;
    }
    std::vector<std::string> bad;
    for (const auto& [key, value] : json.items()) {
        if (!isInt(value)) {
            bad.push_back("\"" + key + "\"");
            continue;
        }
        parsed.values.emplace(key, value.get<int>());
    }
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
    // back at once so the next start has it too. The original keeps its name until then,
    // so if the write fails (a full disk) the next start finds it and salvages it again.
    const size_t kept = parsed.values.size();
    if (kept == 0) {
        moveCorruptFileAside(parsed.problem);
        return;
    }
    copyCorruptFileAside(parsed.problem, kept);
    values_ = std::move(parsed.values);
    fileMatchesMemory_ = save();
}

namespace {

// The first free "<file>.corrupt-<n>", or nothing after 9,999 of them.
std::optional<std::filesystem::path> freeAsideName(const std::filesystem::path& file) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) return aside;
    }
    return std::nullopt;
}

}  // namespace

void Settings::moveCorruptFileAside(std::string_view reason) {
    const std::filesystem::path& file = *file_;
    const std::string said = "settings: " + file.string() + " " + std::string(reason);
    std::error_code ec = std::make_error_code(std::errc::file_exists);
    if (const auto aside = freeAsideName(file)) {
        std::filesystem::rename(file, *aside, ec);
        if (!ec) {
            log_.warning(said + "; moved it aside to " + aside->string() +
                         " and starting from defaults");
            return;
        }
    }
    log_.warning(said + "; could not move it aside (" + ec.message() + "); starting from defaults");
    fileMatchesMemory_ = false;
}

// A second name for the damaged file (a hard link: no room needed on a full disk; else a
// copy), so that the salvaged file can replace it under its own name in one atomic step.
void Settings::copyCorruptFileAside(std::string_view reason, size_t kept) {
    const std::filesystem::path& file = *file_;
    const std::string said = "settings: " + file.string() + " " + std::string(reason);
    const std::string outcome =
        "keeping its " + std::to_string(kept) + " good " + (kept == 1 ? "key" : "keys");
    std::error_code ec = std::make_error_code(std::errc::file_exists);
    if (const auto aside = freeAsideName(file)) {
        std::filesystem::create_hard_link(file, *aside, ec);
        if (ec) std::filesystem::copy_file(file, *aside, ec);
        if (!ec) {
            log_.warning(said + "; kept it aside as " + aside->string() + " and " + outcome);
            return;
        }
        std::error_code ignored;
        std::filesystem::remove(*aside, ignored);  // a copy cut short is no record
    }
    log_.warning(said + "; could not keep it aside (" + ec.message() + "); " + outcome);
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
