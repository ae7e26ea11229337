#pragma once

// The trace of a run: JSON lines of everything the game does, and the mixer wrapper that
// tells it which sounds start and stop.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/mixer.h"

namespace rt {
class Engine;
}

namespace game {

// JSON lines, one per event: {"t":..,"frame":..,"type":"scene",...}. `t` is the run's
// clock in seconds (headless: fixed steps, including the time an interstitial holds the
// game; window: real seconds), `frame` the engine's frame count.
class Trace {
  public:
    using Clock = std::function<double()>;
    Trace(rt::Engine& engine, const std::filesystem::path& file, Clock clock);
    bool ok() const { return out_.good(); }
    // `fields` is a JSON object written after t, frame and type (may be "{}").
    void write(std::string_view type, const std::string& fieldsJson);

  private:
    rt::Engine& engine_;
    std::ofstream out_;
    Clock clock_;
};

// Hooks the trace to the services the engine provides (analytics, ads, settings, device),
// so each of their calls becomes a line. Call once all are provided.
void traceServices(rt::Engine& engine, Trace& trace);

// A JSON string literal of `s`, invalid UTF-8 replaced.
std::string jsonString(std::string_view s);

// Passes every voice through to the real mixer and tells the trace what started and
// stopped, so the window (OpenAL) and the headless run trace sound the same way.
class TracingMixer final : public rt::Mixer {
  public:
    using Listener = std::function<void(bool started, std::string_view clip, bool loop)>;
    TracingMixer(std::unique_ptr<rt::Mixer> inner, Listener listener)
        : inner_(std::move(inner)), listener_(std::move(listener)) {}

    rt::VoiceId start(std::string_view clip, float gain, bool loop) override;
    void stop(rt::VoiceId voice) override;
    void setGain(rt::VoiceId voice, float gain) override { inner_->setGain(voice, gain); }
    // A fade that ends the voice is traced as its stop.
    void fade(rt::VoiceId voice, float gain, float seconds, bool thenStop) override;
    bool isPlaying(rt::VoiceId voice) const override { return inner_->isPlaying(voice); }
    float clipLength(std::string_view clip) override { return inner_->clipLength(clip); }
    void preload(std::string_view clip) override { inner_->preload(clip); }
    void update(double unscaledNow) override { inner_->update(unscaledNow); }
    void pauseAll() override { inner_->pauseAll(); }
    void resumeAll() override { inner_->resumeAll(); }

  private:
    // Tells the trace that the voice stops (if it still sounds) and lets go of its name.
    void forget(rt::VoiceId voice);

    std::unique_ptr<rt::Mixer> inner_;
    Listener listener_;
    std::vector<std::pair<rt::VoiceId, std::string>> voices_;
};

}  // namespace game
