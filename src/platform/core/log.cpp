/*
 * Stores log lines in memory and recycles their string buffers. prepare() fills a pool of spare
 * strings and write() takes one for each line; when the store is full, the strings of the older
 * half go back to the pool. The stored line is then echoed to stderr, if echo is on, and handed to
 * the listener.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstddef>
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

namespace {
constexpr size_t kPreparedLines = 256;  // made at construction
constexpr size_t kMostPreparedLines = 4096;
constexpr size_t kLineRoom = 160;  // characters; a longer line makes its own room
}  // namespace

Log::Log() {
    prepare(kPreparedLines);
    joined_.reserve(kLineRoom);
}

void Log::setCapacity(size_t lines) {
    // At least 2, so that half the capacity is never 0 and a full log always has something to
    // drop.
    capacity_ = std::max<size_t>(lines, 2);
    prepare(std::min(capacity_, kMostPreparedLines));
}

void Log::prepare(size_t lines) {
    lines_.reserve(lines);
    spare_.reserve(lines);
    // Counts stored and spare lines together and makes only the shortfall: with 256 in hand,
    // asking for 1000 adds 744.
    while (lines_.size() + spare_.size() < lines) {
        spare_.emplace_back();
        spare_.back().reserve(kLineRoom);
    }
}

void Log::write(LogLevel level, std::string_view text) {
    if (lines_.size() >= capacity_) {
        // Drop the older half, keeping their texts' room for the lines to come.
        const size_t dropped = capacity_ / 2;
        for (size_t i = 0; i < dropped; ++i) spare_.push_back(std::move(lines_[i].text));
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(dropped));
    }
    std::string room;
    if (!spare_.empty()) {
        room = std::move(spare_.back());
        spare_.pop_back();
    }
    room.assign(text);
    lines_.push_back({level, std::move(room)});
    if (echo_) {
        std::fprintf(stderr, "%s: %.*s\n", toString(level), static_cast<int>(text.size()),
                     text.data());
    }
    // The listener gets a reference into lines_, so it must copy a line it wants to keep.
    if (listener_) listener_(lines_.back());
}

void Log::writeJoined(LogLevel level, std::initializer_list<std::string_view> parts) {
    joined_.clear();
    for (std::string_view part : parts) joined_.append(part);
    write(level, joined_);
}

// Compares the whole text and the level; part of a line does not match.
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
