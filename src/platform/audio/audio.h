#pragma once

#include <memory>
#include <vector>

#include "platform/core/module.h"

namespace rt {

class AudioPlayer;
class Engine;
class HeadlessMixer;
class Mixer;

// The listener side of sound: the mixer that voices go to and the global
// listener volume. Every player's voice sounds at volume × listener volume,
// unless the player ignores the listener volume. Sound never follows the time
// scale: pausing the game does not pause sound.
class Audio final : public Module {
  public:
    explicit Audio(Engine& engine);
    ~Audio() override;

    // The mixer in use. Until the host sets one, a HeadlessMixer on the
    // engine's unscaled clock (lengths set by hand or unknown).
    Mixer& mixer();
    // Replaces the mixer; voices of the old one are stopped first.
    void setMixer(std::unique_ptr<Mixer> mixer);
    // The mixer when it is a HeadlessMixer (tests and automation), else null.
    HeadlessMixer* headlessMixer();

    float listenerVolume() const { return listenerVolume_; }
    // Clamped to 0..1; voices already sounding change at once.
    void setListenerVolume(float volume);

    // For the host when the window is minimised or the app backgrounded.
    void pauseAll();
    void resumeAll();
    bool paused() const { return paused_; }

    // Step 8 of the frame: lets the mixer reclaim voices and picks up volume
    // fields written directly.
    void advanceAnimation(float seconds) override;
    // Hands the mixer every clip of the new scene's players, so the first play of each
    // reads no file during play.
    void sceneLoaded() override;

  private:
    friend class AudioPlayer;
    void sounding(AudioPlayer& player);
    void silent(AudioPlayer& player);

    Engine& engine_;
    std::unique_ptr<Mixer> mixer_;
    std::vector<AudioPlayer*> sounding_;  // players that hold a voice
    float listenerVolume_ = 1;
    bool paused_ = false;
};

}  // namespace rt
