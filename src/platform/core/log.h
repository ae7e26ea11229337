#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine's log: every line is kept in memory (tests read it back) and
// printed to stderr unless echo is off. A listener sees each line as written
// (the automation trace uses it).
//
// Writing a line allocates nothing while the lines fit the prepared room: the
// texts of dropped lines are kept and reused, and infoJoined() builds a line
// from parts in a reused buffer, so a handler can log a name during play.
class Log {
  public:
    Log();

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);
    // The parts written as one line: infoJoined({"drag script ", name}).
    void infoJoined(std::initializer_list<std::string_view> parts) {
        writeJoined(LogLevel::Info, parts);
    }
    void writeJoined(LogLevel level, std::initializer_list<std::string_view> parts);

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text, LogLevel level) const;
    size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }

    void setEcho(bool echo) { echo_ = echo; }
    void setListener(std::function<void(const LogLine&)> listener) {
        listener_ = std::move(listener);
    }
    // Lines beyond this are dropped from memory (oldest first) so a long run stays bounded.
    // Up to a few thousand lines, room for all of them is prepared at once.
    void setCapacity(size_t lines);

  private:
    void prepare(size_t lines);

    std::vector<LogLine> lines_;
    std::vector<std::string> spare_;  // texts with room, for the next lines
    std::string joined_;
    std::function<void(const LogLine&)> listener_;
    size_t capacity_ = 100000;
    bool echo_ = true;
};

const char* toString(LogLevel level);

}  // namespace rt
