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
    // (a cross-fade's outgoing track). Every mixer says what it does with a fade (a
    // mixer in front of another passes it on), so none drops a cross-fade by default.
    virtual void fade(VoiceId voice, float gain, float seconds, bool thenStop) = 0;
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
    // Sound is held (the window minimised, an interstitial on the screen): every voice
    // falls silent over about kStopFadeSeconds and stands where it is; a voice started
    // meanwhile waits at its start. resumeAll() goes on with each from where it stood,
    // rising from silence. Held voices count as playing. update() keeps being called
    // while held (it finishes the fall into silence).
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

}  // namespace rt
