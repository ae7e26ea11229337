#include "platform/services/settings.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/core/log.h"
#include "platform/services/atomic_file.h"

namespace rt {

namespace {

// What a settings file holds, or why it cannot be used.
struct ParsedSettings {
    std::map<std::string, int, std::less<>> values;
    std::string problem;  // empty when the file is good
};

ParsedSettings parseSettings(const std::string& text) {
    ParsedSettings parsed;
    nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        parsed.problem = "is not valid JSON";
        return parsed;
    }
    if (!json.is_object()) {
        parsed.problem = "does not hold a JSON object";
        return parsed;
    }
    for (const auto& [key, value] : json.items()) {
        const bool isInt = value.is_number_integer() &&
                           (value.is_number_unsigned()
                                ? value.get<std::uint64_t>() <=
                                      static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                      value.get<std::int64_t>() <= std::numeric_limits<int>::max());
        if (!isInt) {
            parsed.problem = "holds a value for \"" + key + "\" that is not an int";
            parsed.values.clear();
            return parsed;
        }
        parsed.values.emplace(key, value.get<int>());
    }
    return parsed;
}

}  // namespace

Settings::Settings(Log& log) : log_(log) {}

Settings::Settings(Log& log, std::filesystem::path file) : log_(log), file_(std::move(file)) {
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
    if (file_ && !(unchanged && fileMatchesMemory_)) fileMatchesMemory_ = save();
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
    if (!parsed.problem.empty()) {
        moveCorruptFileAside(parsed.problem);
        return;
    }
    values_ = std::move(parsed.values);
}

void Settings::moveCorruptFileAside(std::string_view reason) {
    const std::filesystem::path& file = *file_;
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
        std::filesystem::rename(file, aside, ec);
        if (!ec) {
            log_.warning("settings: " + file.string() + " " + std::string(reason) +
                         "; moved it aside to " + aside.string() + " and starting from defaults");
            return;
        }
        break;
    }
    log_.warning("settings: " + file.string() + " " + std::string(reason) +
                 "; could not move it aside (" + ec.message() + "); starting from defaults");
    fileMatchesMemory_ = false;
}

bool Settings::save() {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values_) json[key] = value;
    try {
        writeFileAtomically(
            *file_, json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
        return true;
    } catch (const std::exception& e) {
        log_.error(std::string("settings: ") + e.what() +
                   "; the values are kept in memory until a later write succeeds");
        return false;
    }
}

}  // namespace rt
