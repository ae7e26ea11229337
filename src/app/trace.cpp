// The trace writer: each line is the run's clock, the frame and the type, then the event's
// own fields spliced in; it is flushed at once, so a run that crashes keeps its last line.
#include "app/trace.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/settings.h"

namespace game {

// Gives the quotes as well as the escapes: a"b becomes "a\"b". The replace handler matters because
// the library's default throws on invalid UTF-8.
std::string jsonString(std::string_view s) {
    return nlohmann::json(std::string(s))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// An earlier trace at this path is emptied. A file that cannot be opened does not throw; ok() then
// returns false.
Trace::Trace(rt::Engine& engine, const std::filesystem::path& file, Clock clock)
    : engine_(engine), out_(file, std::ios::trunc), clock_(std::move(clock)) {}

void Trace::write(std::string_view type, const std::string& fieldsJson) {
    char head[96];
    // The type is left out of the fixed buffer, as its length has no limit and snprintf would cut
    // it short.
    std::snprintf(head, sizeof head, "{\"t\":%.4f,\"frame\":%llu,\"type\":", clock_(),
                  static_cast<unsigned long long>(engine_.time().frameCount));
    out_ << head << jsonString(type);
    // fieldsJson is "{...}": splice its members after ours.
    if (fieldsJson.size() > 2)
        out_ << ',' << std::string_view(fieldsJson).substr(1);
    else
        out_ << '}';
    out_ << '\n';
    out_.flush();
}

// The observers hold `trace` by reference, so it must live for as long as the services may call
// them. A service the engine lacks is skipped.
void traceServices(rt::Engine& engine, Trace& trace) {
    if (auto* analytics = engine.findService<rt::Analytics>())
        analytics->setEventObserver([&trace](const rt::AnalyticsEvent& e) {
            nlohmann::json f{{"category", e.category}, {"event", e.event}};
            if (e.kind == rt::AnalyticsEvent::Kind::Report) f["label"] = e.label;
            trace.write(e.kind == rt::AnalyticsEvent::Kind::Report ? "report" : "report-ad",
                        f.dump());
        });
    if (auto* ads = engine.findService<rt::Ads>())
        ads->setCallObserver([&trace](const rt::Ads::Request& r) {
            trace.write("ad", nlohmann::json{{"call", rt::toString(r.call)},
                                             {"nonPersonalised", r.nonPersonalised}}
                                  .dump());
        });
    if (auto* settings = engine.findService<rt::Settings>())
        settings->setWriteObserver([&trace](std::string_view key, int value) {
            trace.write("setting", nlohmann::json{{"key", key}, {"value", value}}.dump());
        });
    if (auto* device = engine.findService<rt::Device>())
        device->setUrlObserver([&trace](std::string_view url) {
            trace.write("url", nlohmann::json{{"url", url}}.dump());
        });
}

rt::VoiceId TracingMixer::start(std::string_view clip, float gain, bool loop) {
    const rt::VoiceId id = inner_->start(clip, gain, loop);
    voices_.emplace_back(id, std::string(clip));
    // Voices that end by themselves are not removed elsewhere, so the list is capped by dropping
    // the oldest. A later stop of a dropped voice goes untold.
    if (voices_.size() > 256) voices_.erase(voices_.begin());
    if (listener_) listener_(true, clip, loop);
    return id;
}

void TracingMixer::forget(rt::VoiceId voice) {
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
        if (it->first == voice) {
            // Only a voice still sounding is a stop worth telling.
            if (inner_->isPlaying(voice) && listener_) listener_(false, it->second, false);
            voices_.erase(it);
            break;
        }
}

void TracingMixer::stop(rt::VoiceId voice) {
    // Must come before the inner stop: afterwards isPlaying() would be false and the stop would
    // not be traced.
    forget(voice);
    inner_->stop(voice);
}

void TracingMixer::fade(rt::VoiceId voice, float gain, float seconds, bool thenStop) {
    // The stop is told as the fade begins, not when the sound ends. The name is then gone, so a
    // stop() during the fade is not told twice.
    if (thenStop) forget(voice);
    inner_->fade(voice, gain, seconds, thenStop);
}

}  // namespace game
