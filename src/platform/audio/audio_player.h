#pragma once

#include <string>

#include "platform/audio/mixer.h"
#include "platform/core/component.h"

namespace rt {

class Audio;

// Plays one clip on its object. One voice per player: playing again restarts
// the clip rather than layering a second copy. Disabling the player,
// deactivating or destroying its object stops it; a player on an object kept
// across scene loads keeps sounding.
class AudioPlayer final : public Component {
  public:
    ~AudioPlayer() override;

    std::string clip;  // cooked sound name, "egg_cracking"
    float volume = 1;  // 0..1, before the listener volume
    bool loop = false;
    bool playOnAwake = false;  // plays whenever the player becomes enabled and active
    bool ignoreListenerVolume = false;

    // From the start; a clip that is sounding restarts.
    void play();
    void stop();
    bool isPlaying() const;
    // Cross-fades: play from the start rising from silence, or let the clip fall
    // silent, over `seconds` of real time. After fadeOut the player counts as
    // stopped at once, while the sound dies away.
    void fadeIn(float seconds);
    void fadeOut(float seconds);

    // Field writes are picked up once a frame; these apply at once.
    void setVolume(float value);
    void setIgnoreListenerVolume(bool ignore);
    // volume × the listener volume, unless the listener volume is ignored.
    float effectiveVolume() const;
    VoiceId voice() const { return voice_; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class Audio;
    void applyGain();
    bool startVoice(bool fromSilence);
    // Forgets the voice without telling the mixer (the mixer is going away).
    void dropVoice();

    Audio* audio_ = nullptr;  // set while a voice is held
    VoiceId voice_ = 0;
    float appliedGain_ = 0;
};

}  // namespace rt
