#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/services/analytics.h"

namespace rt {

class Log;

// Analytics written to a local file, one JSON object per line:
//   {"time":"2024-05-01T10:00:00Z","kind":"report","category":...,"event":...,"label":...}
//   {"time":...,"kind":"ad","category":...,"event":"Banner"}
// Each line is flushed as it is written. When the next line would take the
// file past `maxBytes` (1 MiB by default), the file becomes `<file>.1`
// (replacing the previous one) and a new file is started. Write failures are
// logged as errors naming the file (once until a write succeeds again); the
// game goes on.
class JsonLinesAnalytics final : public Analytics {
  public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 1024 * 1024;

    JsonLinesAnalytics(Log& log, std::filesystem::path file,
                       std::uintmax_t maxBytes = kDefaultMaxBytes);
    ~JsonLinesAnalytics() override;

    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    const std::filesystem::path& file() const { return file_; }
    std::filesystem::path previousFile() const;

  protected:
    void record(const AnalyticsEvent& event) override;

  private:
    bool open();
    void rotate();
    void reportFailure(const std::string& what);

    Log& log_;
    std::filesystem::path file_;
    std::uintmax_t maxBytes_;
    std::FILE* out_ = nullptr;
    std::uintmax_t size_ = 0;
    bool failing_ = false;
};

// Name of the analytics file in the user data directory.
inline constexpr std::string_view kAnalyticsFileName = "analytics.jsonl";

}  // namespace rt
