#include "platform/core/log.h"

#include <cstdio>

namespace rt {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    if (lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + capacity_ / 2);
    lines_.push_back({level, std::string(text)});
    if (echo_) {
        std::fprintf(stderr, "%s: %.*s\n", toString(level), static_cast<int>(text.size()),
                     text.data());
    }
    if (listener_) listener_(lines_.back());
}

bool Log::contains(std::string_view text, LogLevel level) const {
    for (const auto& line : lines_)
        if (line.level == level && line.text == text) return true;
    return false;
}

size_t Log::count(std::string_view text) const {
    size_t n = 0;
    for (const auto& line : lines_)
        if (line.text == text) ++n;
    return n;
}

}  // namespace rt
