#pragma once

#include <memory>
#include <vector>

#include "platform/core/module.h"

namespace rt {

class AudioPlayer;

// Why sound is held (bits): while any reason holds, every voice is silent and stands where
// it is; when the last one goes, each goes on from there.
enum class SoundHold : unsigned {
    Away = 1,     // the window is minimised or the app is in the background
    Covered = 2,  // an interstitial covers the game
    Ended = 4,    // the game has ended (the web page stays open)
};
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
    // Hands the mixer over, its voices stopped first (to close it elsewhere: a sound
    // device can take a while to); a HeadlessMixer stands in if one is asked for later.
    std::unique_ptr<Mixer> takeMixer();
    // The mixer when it is a HeadlessMixer (tests and automation), else null.
    HeadlessMixer* headlessMixer();

    float listenerVolume() const { return listenerVolume_; }
    // Clamped to 0..1; voices already sounding change at once.
    void setListenerVolume(float volume);

    // Holds or lets go of sound for one reason. The mixer fades every voice out briefly
    // before it stands and back in when it goes on, so neither clicks. Players keep their
    // voices throughout: the game sees its music playing all along.
    void hold(SoundHold reason, bool on);
    bool held() const { return holds_ != 0; }
    bool heldFor(SoundHold reason) const { return (holds_ & static_cast<unsigned>(reason)) != 0; }

    // Every host calls this once per pass of its loop, before it runs the engine's frame
    // or instead of it: sound is held while an interstitial covers the game (`covered`,
    // as the host sees it, or as the ads service says) and goes on when it closes; while
    // sound is held and no frame runs, the mixer still does its real-time work (the fade
    // into the hold).
    void hostPass(bool covered);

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
    unsigned holds_ = 0;  // bits of SoundHold
};

}  // namespace rt
