#include "platform/backends/common/openal_mixer.h"

#include <algorithm>

#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#endif

#include "platform/audio/headless_mixer.h"
#include "platform/audio/ogg_vorbis.h"
#include "platform/audio/wav_info.h"
#include "platform/backends/common/wav_file.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The browser's OpenAL sets a source's Web Audio gain at once, which clicks; OpenAL Soft
// ramps a change over its mixing period. This ramps it the same way on the page's audio
// clock, from wherever the gain is now.
// clang-format off
EM_JS(void, tb_ramp_source_gain, (unsigned source, float gain, float seconds), {
    var ctx = AL.currentCtx;
    var src = ctx && ctx.sources[source];
    if (!src || !src.gain) return;
    var param = src.gain.gain;
    var now = ctx.audioCtx.currentTime;
    param.cancelScheduledValues(now);
    param.setValueAtTime(param.value, now);
    param.linearRampToValueAtTime(gain, now + seconds);
});
// clang-format on
#endif

namespace rt {

namespace {

// Long enough for any device's mixing period to have played the ramp to 0.
constexpr auto kDieAway = std::chrono::milliseconds(120);

// A gain change as the device plays it: ramped over about a mixing period.
void setSourceGain(ALuint source, float gain) {
#ifdef __EMSCRIPTEN__
    tb_ramp_source_gain(source, gain, kStopFadeSeconds);
#else
    alSourcef(source, AL_GAIN, gain);
#endif
}

// Only one channel and 8 bits are tested for; the rest counts as stereo and 16-bit, so 2 channels
// at 16 bits give AL_FORMAT_STEREO16.
ALenum formatOf(const PcmClip& clip) {
    if (clip.channels == 1) return clip.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return clip.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

}  // namespace

std::unique_ptr<OpenAlMixer> OpenAlMixer::open(Log& log,
                                               std::shared_ptr<const ContentReader> content,
                                               std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no sound output device could be opened";
        return nullptr;
    }
    // OpenAL Soft limits its output when asked (on integer output it does so by itself):
    // the last guard against a mix over full scale, behind the start budget.
    const ALCint* attributes = nullptr;
#ifdef ALC_OUTPUT_LIMITER_SOFT
    const ALCint limited[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) attributes = limited;
#endif
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        why = "the sound device refused a context";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlMixer>(new OpenAlMixer(log, std::move(content), device, context));
}

OpenAlMixer::OpenAlMixer(Log& log, std::shared_ptr<const ContentReader> content, ALCdevice* device,
                         ALCcontext* context)
    : log_(log), content_(std::move(content)), device_(device), context_(context) {
    // A 2D game: every voice plays straight, without distance or position.
    alDistanceModel(AL_NONE);
    slots_.reserve(kMaxSources);
}

OpenAlMixer::~OpenAlMixer() {
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source.
    for (Slot& s : slots_) {
        alSourceStop(s.source);
        alDeleteSources(1, &s.source);
    }
    for (auto& [name, c] : clips_)
        if (c.buffer) alDeleteBuffers(1, &c.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

std::string OpenAlMixer::deviceName() const {
    const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

const OpenAlMixer::Clip& OpenAlMixer::clip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    Clip loaded;
    std::string why;
    if (auto pcm = readSoundFile(*content_, cookedSoundFile(*content_, name), why)) {
        alGetError();
        alGenBuffers(1, &loaded.buffer);
        alBufferData(loaded.buffer, formatOf(*pcm), pcm->data.data(),
                     static_cast<ALsizei>(pcm->data.size()), pcm->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            log_.error("sound: clip \"" + std::string(name) + "\" was refused by the device");
            alDeleteBuffers(1, &loaded.buffer);
            loaded.buffer = 0;
        } else {
            loaded.seconds = pcm->seconds();
            loaded.levels =
                measureLevels(pcm->data, pcm->channels, pcm->bitsPerSample, pcm->sampleRate);
        }
    } else {
        log_.error("sound: clip \"" + std::string(name) + "\": " + why);
    }
    return clips_.emplace(std::string(name), loaded).first->second;
}

float OpenAlMixer::clipLength(std::string_view name) {
    return clip(name).seconds;
}

void OpenAlMixer::preload(std::string_view name) {
    if (clips_.find(name) != clips_.end()) return;
    toRead_.emplace_back(name);
    readAfter_ = updates_ + 1;  // the update of this frame is still to come
}

OpenAlMixer::Slot* OpenAlMixer::slotOf(VoiceId voice) {
    // Free, fading-out and dying slots all carry voice 0, so a search for 0 would hit one of them.
    if (voice == 0) return nullptr;
    for (Slot& s : slots_)
        if (s.voice == voice) return &s;
    return nullptr;
}

const OpenAlMixer::Slot* OpenAlMixer::slotOf(VoiceId voice) const {
    return const_cast<OpenAlMixer*>(this)->slotOf(voice);
}

bool OpenAlMixer::sounding(const Slot& slot) const {
    ALint state = AL_STOPPED;
    alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    // Paused counts as sounding, otherwise update() would release every voice held by pauseAll().
    return state == AL_PLAYING || state == AL_PAUSED;
}

double OpenAlMixer::playedTime() const {
    const auto held = heldTotal_ + (paused_ ? Clock::now() - pausedSince_ : Clock::duration{});
    return std::chrono::duration<double>(Clock::now() - opened_ - held).count();
}

void OpenAlMixer::release(Slot& slot) {
    if (slot.voice) budget_.stop(slot.voice);
    alSourceStop(slot.source);
    alSourcei(slot.source, AL_BUFFER, 0);
    slot.voice = 0;
    slot.fading = slot.stopAtEnd = slot.dying = slot.held = slot.heldPaused = false;
}

void OpenAlMixer::applyGain(Slot& slot, float gain) {
    slot.gain = std::max(0.0f, gain);
    // A held voice keeps the gain it is to have when it goes on, and stays silent.
    setSourceGain(slot.source, slot.held ? 0.0f : slot.gain);
}

void OpenAlMixer::letDie(Slot& slot) {
    if (slot.voice) budget_.stop(slot.voice);
    slot.voice = 0;
    slot.fading = slot.stopAtEnd = false;
    applyGain(slot, 0);
    slot.dying = true;
    slot.stopAt = Clock::now() + kDieAway;
}

OpenAlMixer::Slot* OpenAlMixer::freeSlot() {
    for (Slot& s : slots_) {
        if (s.voice && !s.held && !sounding(s)) release(s);  // played out since the last update
        if (!s.voice && !s.dying && !s.fading) return &s;
    }
    // A source still dying away is taken before a new one is made only when it is quiet.
    for (Slot& s : slots_)
        if (s.dying && (Clock::now() >= s.stopAt || !sounding(s))) {
            release(s);
            return &s;
        }
    if (slots_.size() < static_cast<size_t>(kMaxSources)) {
        Slot s;
        alGetError();
        alGenSources(1, &s.source);
        if (alGetError() == AL_NO_ERROR) {
            slots_.push_back(s);
            return &slots_.back();
        }
        // The device has fewer sources than we hoped for; share the ones we have.
    }
    if (slots_.empty()) return nullptr;
    // Every source is busy: the oldest one-shot gives way (music loops keep going),
    // or the oldest voice of all when only loops are left.
    Slot* victim = nullptr;
    for (Slot& s : slots_)
        if (!s.loop && (!victim || s.startOrder < victim->startOrder)) victim = &s;
    if (!victim)
        for (Slot& s : slots_)
            if (!victim || s.startOrder < victim->startOrder) victim = &s;
    release(*victim);
    return victim;
}

VoiceId OpenAlMixer::start(std::string_view name, float gain, bool loop) {
    const Clip& c = clip(name);
    if (!c.buffer) return 0;
    Slot* slot = freeSlot();
    if (!slot) return 0;
    slot->voice = nextVoice_++;
    if (nextVoice_ == 0) nextVoice_ = 1;
    slot->loop = loop;
    slot->startOrder = ++startCounter_;
    alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(c.buffer));
    alSourcei(slot->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourceRewind(slot->source);
    // Started while sound is held: it waits at its start with the others.
    slot->held = slot->heldPaused = paused_;
    slot->heldAt = 0;
    const auto gains = budget_.start(slot->voice, &c.levels, gain, loop, playedTime());
    applyGain(*slot, gains.front().gain);
    // Voices started with it in this frame, not yet heard, may have been asked to give way.
    for (const StartBudget::Change& change : gains.subspan(1))
        if (Slot* other = slotOf(change.voice); other && !other->fading)
            applyGain(*other, change.gain);
    if (!paused_) alSourcePlay(slot->source);
    return slot->voice;
}

void OpenAlMixer::stop(VoiceId voice) {
    if (Slot* s = slotOf(voice)) letDie(*s);
}

void OpenAlMixer::setGain(VoiceId voice, float gain) {
    if (Slot* s = slotOf(voice)) {
        s->fading = false;
        applyGain(*s, budget_.gainFor(voice, gain));
    }
}

void OpenAlMixer::fade(VoiceId voice, float gain, float seconds, bool thenStop) {
    Slot* s = slotOf(voice);
    if (!s) return;
    if (!thenStop) gain = budget_.gainFor(voice, gain);
    if (seconds <= kStopFadeSeconds) {
        if (thenStop)
            letDie(*s);
        else
            applyGain(*s, gain);
        return;
    }
    s->fading = true;
    s->stopAtEnd = thenStop;
    s->fadeFrom = s->gain;
    s->fadeTo = thenStop ? 0.0f : std::max(0.0f, gain);
    s->fadeSeconds = seconds;
    s->fadeStart = Clock::now();
    // The outgoing voice is no longer the game's: it counts as stopped from here.
    if (thenStop) {
        budget_.stop(voice);
        s->voice = 0;
    }
}

bool OpenAlMixer::isPlaying(VoiceId voice) const {
    const Slot* s = slotOf(voice);
    return s && (s->held || sounding(*s));
}

void OpenAlMixer::update(double) {
    budget_.nextFrame();
    if (++updates_ > readAfter_ && !toRead_.empty()) {
        clip(toRead_.front());
        toRead_.pop_front();
    }
    const auto now = Clock::now();
    for (Slot& s : slots_) {
        if (s.held) {
            // Quiet by now: paused for real, where it was noted.
            if (!s.heldPaused && now >= pauseAt_) {
                alSourcePause(s.source);
                s.heldPaused = true;
            }
            continue;
        }
        if (s.fading) {
            const float t = std::min(
                1.0f, std::chrono::duration<float>(now - s.fadeStart).count() / s.fadeSeconds);
            applyGain(s, s.fadeFrom + (s.fadeTo - s.fadeFrom) * t);
            if (t >= 1) {
                s.fading = false;
                if (s.stopAtEnd) letDie(s);
            }
            continue;
        }
        if (s.dying) {
            if (now >= s.stopAt || !sounding(s)) release(s);
            continue;
        }
        if (s.voice && !sounding(s)) release(s);
    }
}

void OpenAlMixer::pauseAll() {
    if (paused_) return;
    paused_ = true;
    pausedSince_ = Clock::now();
    pauseAt_ = pausedSince_ + kDieAway;
    for (Slot& s : slots_) {
        if (s.voice && !sounding(s)) release(s);  // played out: nothing to hold
        if (!s.voice) {
            // A track on its way out of a cross-fade ends here instead.
            if (s.fading) letDie(s);
            continue;
        }
        alGetSourcei(s.source, AL_SAMPLE_OFFSET, &s.heldAt);
        s.held = true;
        s.heldPaused = false;
        applyGain(s, s.gain);  // silent, ramped by the device
    }
}

void OpenAlMixer::resumeAll() {
    if (!paused_) return;
    paused_ = false;
    const auto heldFor = Clock::now() - pausedSince_;
    heldTotal_ += heldFor;
    for (Slot& s : slots_) {
        if (!s.held) continue;
        s.held = false;
        if (!s.heldPaused) alSourcePause(s.source);
        s.heldPaused = false;
        // From where it stood when the hold began (the quiet ramp after it played on).
        alSourcei(s.source, AL_SAMPLE_OFFSET, s.heldAt);
        applyGain(s, s.gain);
        alSourcePlay(s.source);
        if (s.fading) s.fadeStart += heldFor;  // the fade stood too
    }
}

int OpenAlMixer::activeVoices() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(),
                                          [&](const Slot& s) { return s.voice && sounding(s); }));
}

std::unique_ptr<Mixer> openDesktopMixer(Log& log, std::shared_ptr<const ContentReader> content,
                                        std::function<double()> clock) {
    std::string why;
    auto opened = OpenAlMixer::open(log, content, why);
    return desktopMixer(std::move(opened), why, log, std::move(content), std::move(clock));
}

std::unique_ptr<Mixer> desktopMixer(std::unique_ptr<OpenAlMixer> opened, const std::string& why,
                                    Log& log, std::shared_ptr<const ContentReader> content,
                                    std::function<double()> clock) {
    if (opened) {
        log.info("sound: playing on \"" + opened->deviceName() + "\"");
        return opened;
    }
    log.warning("sound: " + why + "; the game runs without sound");
    return std::make_unique<HeadlessMixer>(log, std::move(clock), std::move(content));
}

}  // namespace rt
