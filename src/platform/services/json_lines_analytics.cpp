/*
 * Appends events to a file that stays open, counting its bytes in size_ to know when to rotate.
 * After a failure out_ is null, and the next event tries to open the file again. failing_ holds
 * back further error messages until a write succeeds.
 */
#include "platform/services/json_lines_analytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/log.h"

namespace rt {

namespace {

std::string utcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string toJsonLine(const AnalyticsEvent& event) {
    // The ordered type keeps the fields in the order they are added here.
    nlohmann::ordered_json json;
    json["time"] = utcTimestamp();
    json["kind"] = toString(event.kind);
    json["category"] = event.category;
    json["event"] = event.event;
    if (event.kind == AnalyticsEvent::Kind::Report) json["label"] = event.label;
    // Line breaks inside strings are escaped, so an event stays on one line. Invalid UTF-8 is
    // replaced instead of making dump() throw.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(Log& log, std::filesystem::path file,
                                       std::uintmax_t maxBytes)
    : log_(log), file_(std::move(file)), maxBytes_(maxBytes) {
    open();
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (out_) std::fclose(out_);
}

std::filesystem::path JsonLinesAnalytics::previousFile() const {
    std::filesystem::path previous = file_;
    previous += ".1";
    return previous;
}

bool JsonLinesAnalytics::open() {
    out_ = std::fopen(file_.c_str(), "ae");
    if (!out_) {
        reportFailure(std::string("opening it: ") + std::strerror(errno));
        return false;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file_, ec);
    // Starts from what earlier runs left, so the limit holds across runs.
    size_ = ec ? 0 : size;
    return true;
}

void JsonLinesAnalytics::rotate() {
    std::fclose(out_);
    out_ = nullptr;
    std::error_code ec;
    // If this fails, open() finds the old size again, so the next event that doesn't fit tries the
    // move once more.
    std::filesystem::rename(file_, previousFile(), ec);
    if (ec) reportFailure("moving it to " + previousFile().string() + ": " + ec.message());
    // Even when the rename failed, go on appending rather than lose events.
    open();
}

void JsonLinesAnalytics::record(const AnalyticsEvent& event) {
    if (!out_ && !open()) return;
    const std::string line = toJsonLine(event);
    // With a limit of 100 and 80 bytes in the file, a line of 20 still fits and one of 21 rotates.
    // An empty file takes a line of any length, since rotating wouldn't make room.
    if (size_ > 0 && size_ + line.size() > maxBytes_) {
        rotate();
        if (!out_) return;
    }
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
        reportFailure(std::string("writing to it: ") + std::strerror(errno));
        std::fclose(out_);
        out_ = nullptr;  // reopened, and its size re-read, at the next event
        return;
    }
    size_ += line.size();
    failing_ = false;
}

void JsonLinesAnalytics::reportFailure(const std::string& what) {
    if (failing_) return;
    failing_ = true;
    log_.error("analytics: cannot write " + file_.string() + ": " + what);
}

}  // namespace rt
