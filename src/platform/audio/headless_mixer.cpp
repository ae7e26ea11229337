#include "platform/audio/headless_mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/audio/clip_levels.h"
#include "platform/audio/cooked_levels.h"
#include "platform/audio/ogg_vorbis.h"
#include "platform/audio/wav_info.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

namespace rt {

const char* toString(HeadlessMixer::EventKind kind) {
    switch (kind) {
        case HeadlessMixer::EventKind::Play:
            return "play";
        case HeadlessMixer::EventKind::Stop:
            return "stop";
        case HeadlessMixer::EventKind::End:
            return "end";
    }
    return "?";
}

HeadlessMixer::HeadlessMixer(Log& log, Clock clock, std::shared_ptr<const ContentReader> content)
    : log_(log), clock_(std::move(clock)), content_(std::move(content)) {
    // Room for a long run's voices and its record, so playing allocates nothing.
    voices_.reserve(64);
    events_.reserve(4096);
}

// Stands still during a pause: with the clock at 10, 2 s of earlier pauses and a pause begun at 9,
// this gives 10 - 2 - 1 = 7, and still 7 when the clock reads 11.
double HeadlessMixer::mixerNow() const {
    const double now = clock_();
    return now - pausedTotal_ - (paused_ ? now - pausedAt_ : 0);
}

// A non-looping voice of length 0, such as an unknown clip, has ended as soon as it starts.
bool HeadlessMixer::hasEnded(const Voice& voice, double now) const {
    return !voice.loop && now >= voice.startedAt + voice.length;
}

const HeadlessMixer::Voice* HeadlessMixer::find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

float HeadlessMixer::Voice::gainAt(double mixerTime) const {
    if (fadeSeconds <= 0) return gain;
    const double t = std::clamp((mixerTime - fadeStart) / fadeSeconds, 0.0, 1.0);
    return static_cast<float>(gain + (fadeTo - gain) * t);
}

void HeadlessMixer::record(EventKind kind, const Voice& voice, double time, float fadeSeconds) {
    const Event event{kind,       voice.clip, time,       voice.gainAt(mixerNow()),
                      voice.loop, voice.id,   fadeSeconds};
    if (listener_) listener_(event);
    if (keepEvents_) events_.push_back(event);
}

void HeadlessMixer::reapEnded() {
    const double now = mixerNow();
    for (;;) {
        // Earliest end first, so the record reads in the order things happened.
        auto ended = voices_.end();
        // A voice started at 0 with length 3 and one started at 1 with length 1 end at 3 and 2, so
        // the second is recorded first. On a tie the one earlier in the list wins.
        for (auto it = voices_.begin(); it != voices_.end(); ++it)
            if (hasEnded(*it, now) &&
                (ended == voices_.end() ||
                 it->startedAt + it->length < ended->startedAt + ended->length))
                ended = it;
        if (ended == voices_.end()) return;
        // Pauses only happen between reaps, so mixer time maps back by the paused total.
        record(EventKind::End, *ended, ended->startedAt + ended->length + pausedTotal_);
        voices_.erase(ended);
    }
}

const ClipLevels* HeadlessMixer::levelsOf(std::string_view clip) const {
    const auto it = levels_.find(clip);
    return it != levels_.end() ? &it->second : nullptr;
}

VoiceId HeadlessMixer::start(std::string_view clip, float gain, bool loop) {
    reapEnded();
    const float length = clipLength(clip);
    // A one-shot is added up sample by sample with the others of its frame.
    if (!loop && !samplesToDecode_.empty()) decodeSamples(clip);
    const VoiceId id = nextId_++;
    const auto gains = budget_.start(id, levelsOf(clip), gain, loop, mixerNow());
    // Voices started with it in this frame may have been asked to give way.
    for (const StartBudget::Change& change : gains.subspan(1))
        for (Voice& v : voices_)
            if (v.id == change.voice) v.gain = change.gain;
    Voice voice{id, std::string(clip), gains.front().gain, loop, mixerNow(), length};
    record(EventKind::Play, voice, clock_());
    voices_.push_back(std::move(voice));
    return id;
}

void HeadlessMixer::stop(VoiceId id) {
    stopWithFade(id, kStopFadeSeconds);
}

void HeadlessMixer::stopWithFade(VoiceId id, float seconds) {
    reapEnded();
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    budget_.stop(id);
    // The voice counts as stopped now, as it does in the sounding mixer; its fade is noted.
    record(EventKind::Stop, *it, clock_(), seconds);
    voices_.erase(it);
}

void HeadlessMixer::setGain(VoiceId id, float gain) {
    gain = budget_.gainFor(id, gain);
    for (Voice& v : voices_)
        if (v.id == id) {
            v.gain = gain;
            v.fadeSeconds = 0;
        }
}

void HeadlessMixer::fade(VoiceId id, float gain, float seconds, bool thenStop) {
    if (thenStop) {
        stopWithFade(id, std::max(seconds, kStopFadeSeconds));
        return;
    }
    gain = budget_.gainFor(id, gain);
    for (Voice& v : voices_)
        if (v.id == id) {
            v.gain = v.gainAt(mixerNow());
            v.fadeTo = gain;
            v.fadeStart = mixerNow();
            v.fadeSeconds = std::max(seconds, 0.0f);
        }
}

bool HeadlessMixer::isPlaying(VoiceId id) const {
    const Voice* v = find(id);
    return v && !hasEnded(*v, mixerNow());
}

float HeadlessMixer::gainOf(VoiceId id) const {
    if (!isPlaying(id)) return -1.0f;
    // Held, every voice is silent.
    return paused_ ? 0.0f : find(id)->gainAt(mixerNow());
}

double HeadlessMixer::positionOf(VoiceId id) const {
    if (!isPlaying(id)) return -1;
    const Voice& v = *find(id);
    const double played = mixerNow() - v.startedAt;
    return v.loop && v.length > 0 ? std::fmod(played, static_cast<double>(v.length)) : played;
}

bool HeadlessMixer::isClipPlaying(std::string_view clip) const {
    const double now = mixerNow();
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.clip == clip && !hasEnded(v, now); });
}

int HeadlessMixer::playingCount() const {
    const double now = mixerNow();
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [&](const Voice& v) { return !hasEnded(v, now); }));
}

const CookedSound* HeadlessMixer::cookedEntry(std::string_view clip) {
    if (!cookedRead_) {
        cookedRead_ = true;
        ContentError error;
        const auto text = content_->read(kCookedLevelsFile, error);
        std::string why = error.message;
        if (text) {
            if (auto table = readCookedLevels(*text, why)) cooked_ = std::move(*table);
        }
        // Content of a test's making may have no table; the game's own always has one.
        if ((text && why != error.message) || (!text && cookedExpected_))
            log_.warning("sound levels: no cooked table (" + why +
                         "); every sound is measured as it loads");
    }
    const auto it = cooked_.find(clip);
    return it != cooked_.end() ? &it->second : nullptr;
}

float HeadlessMixer::clipLength(std::string_view clip) {
    if (auto it = lengths_.find(clip); it != lengths_.end()) return it->second;
    float seconds = 0;
    if (!content_) {
        log_.warning("sound clip \"" + std::string(clip) + "\" has no known length");
    } else {
        try {
            // Its length, and its levels for the start budget: the whole file, read once.
            const std::string file = cookedSoundFile(*content_, clip);
            ContentError error;
            const auto bytes = content_->read(file, error);
            if (!bytes) throw std::runtime_error(error.message);
            const std::span whole(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                  bytes->size());
            const CookedSound* cooked = cookedEntry(clip);
            if (cooked && cooked->matches(file, whole)) {
                // Measured when cooked: a WAV's kept samples are its own data, a short Ogg
                // loop's are decoded only if it is ever started as a one-shot.
                seconds = cooked->seconds;
                ClipLevels levels = cooked->levels();
                if (cooked->keepsSamples() && !isOggFile(file))
                    levels.samples = keptSamplesOf(file, whole);
                else if (cooked->keepsSamples())
                    samplesToDecode_.emplace(clip);
                levels_.emplace(std::string(clip), std::move(levels));
            } else if (cooked) {
                log_.warning("sound clip \"" + std::string(clip) +
                             "\": its cooked levels are of another file; measured instead");
                seconds = measureFallback(clip, file, whole);
            } else {
                seconds = measureFallback(clip, file, whole);
            }
        } catch (const std::exception& e) {
            log_.warning("sound clip \"" + std::string(clip) + "\": " + e.what());
        }
    }
    // Unknown clips are remembered with length 0 so the warning comes once.
    lengths_.emplace(std::string(clip), seconds);
    return seconds;
}

// Without a cooked entry that fits: the file measured here, a tune only sketched.
float HeadlessMixer::measureFallback(std::string_view clip, const std::string& file,
                                     std::span<const std::uint8_t> whole) {
    float seconds = 0;
    if (isOggFile(file)) {
        std::string why;
        // Opened once for its length and its samples.
        OggStream ogg(whole);
        if (!ogg.ok()) throw std::runtime_error("not an Ogg Vorbis file");
        seconds = ogg.seconds();
        const auto asBytes = [](const OggPcm& pcm) {
            return std::span(reinterpret_cast<const std::uint8_t*>(pcm.samples.data()),
                             pcm.samples.size() * sizeof(std::int16_t));
        };
        if (seconds <= kKeptSeconds) {
            // Short enough to keep its samples, as the budget does for effects.
            const auto pcm = ogg.decodeAll(why);
            if (!pcm) throw std::runtime_error(content_->where(file) + ": " + why);
            levels_.emplace(std::string(clip),
                            measureLevels(asBytes(*pcm), pcm->channels, 16, pcm->sampleRate));
        } else {
            // A tune: a loop counts at its peak throughout, found among sixteen
            // stretches of 50 ms, at a tenth of the cost of decoding it all.
            const auto pcm = ogg.sketch(16, 0.05f, why);
            if (!pcm) throw std::runtime_error(content_->where(file) + ": " + why);
            ClipLevels levels;
            for (const std::int16_t v : pcm->samples)
                levels.peak = std::max(levels.peak, std::abs(static_cast<float>(v)) / 32768.0f);
            levels.blocks.assign(
                static_cast<size_t>(std::ceil(seconds / ClipLevels::kBlockSeconds)), levels.peak);
            levels.sampleRate = pcm->sampleRate;
            levels_.emplace(std::string(clip), std::move(levels));
        }
    } else {
        seconds = parseWavInfo(whole).seconds();
        levels_.emplace(std::string(clip), levelsOfWav(whole));
    }
    return seconds;
}

void HeadlessMixer::decodeSamples(std::string_view clip) {
    const auto pending = samplesToDecode_.find(clip);
    if (pending == samplesToDecode_.end()) return;
    samplesToDecode_.erase(pending);
    const auto levels = levels_.find(clip);
    try {
        const std::string file = cookedSoundFile(*content_, clip);
        ContentError error;
        const auto bytes = content_->read(file, error);
        if (!bytes) throw std::runtime_error(error.message);
        levels->second.samples = keptSamplesOf(
            file, std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    } catch (const std::exception& e) {
        // Counted by its blocks instead, as a clip kept without samples is.
        log_.warning("sound clip \"" + std::string(clip) + "\": " + e.what());
    }
}

void HeadlessMixer::update(double) {
    reapEnded();
    budget_.nextFrame();
}

void HeadlessMixer::pauseAll() {
    if (paused_) return;
    // Has to run before the pause starts, while pausedTotal_ still fits the voices that have
    // ended; reaped after resuming, their end times would be shifted by this pause.
    reapEnded();
    paused_ = true;
    pausedAt_ = clock_();
}

void HeadlessMixer::resumeAll() {
    if (!paused_) return;
    pausedTotal_ += clock_() - pausedAt_;
    paused_ = false;
}

}  // namespace rt
