#pragma once

#include <cstdint>
#include <string_view>

namespace rt {

// A voice of the mixer: one clip sounding. 0 is never a voice.
using VoiceId = std::uint32_t;

// A stopped voice falls silent over this long instead of being cut, so a stop
// never clicks. Every mixer keeps it.
inline constexpr float kStopFadeSeconds = 0.015f;

// What a sound backend does for the runtime. The AudioPlayer components and
// the listener volume are the engine's business; a mixer only starts and
// stops voices. Implemented by HeadlessMixer (tests, automation) and by the
// desktop backend's OpenAL mixer.
class Mixer {
  public:
    virtual ~Mixer() = default;

    // Starts `clip` (a cooked sound name such as "egg_cracking") from its
    // beginning at `gain` (0..1, already including the listener volume).
    // Returns 0 when the clip cannot be played at all.
    virtual VoiceId start(std::string_view clip, float gain, bool loop) = 0;
    // Stopping a voice that has ended or never was is harmless. The voice counts
    // as stopped at once; what is left of it fades out over kStopFadeSeconds.
    virtual void stop(VoiceId voice) = 0;
    virtual void setGain(VoiceId voice, float gain) = 0;
    // Ramps the voice's gain to `gain` over `seconds` of real time. With `thenStop`
    // the voice counts as stopped from this call on and ends when the ramp does
    // (a cross-fade's outgoing track). A mixer without ramps jumps.
    virtual void fade(VoiceId voice, float gain, float /*seconds*/, bool thenStop) {
        if (thenStop)
            stop(voice);
        else
            setGain(voice, gain);
    }
    // False once a non-looping voice has played to its end, or after stop().
    virtual bool isPlaying(VoiceId voice) const = 0;
    // Length of the clip in seconds; 0 for a clip the mixer does not know.
    virtual float clipLength(std::string_view clip) = 0;

    // Loads a clip ahead of its first play (a scene load calls it for its
    // clips so the first tap does not wait for the disk). Optional.
    virtual void preload(std::string_view /*clip*/) {}
    // Called once per frame with the engine's unscaled clock: a backend
    // reclaims finished voices here.
    virtual void update(double /*unscaledNow*/) {}
    // The window was minimised or the app sent to the background: every voice
    // holds where it is, and resumes from there.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

}  // namespace rt
