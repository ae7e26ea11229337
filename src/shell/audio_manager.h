#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_player.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

// One named sound of the audio manager's list.
struct Sound {
    std::string name;  // matched exactly, trailing spaces included ("Egg ")
    std::string clip;  // cooked sound, "egg_cracking"
    float volum = 1;
    bool loop = false;
    bool playOnAwake = false;
    // Made by the manager at set-up; not scene data.
    rt::Ref<rt::AudioPlayer> source;
};

// Entries that the game addresses by position in the list.
inline constexpr int kMenuMusic = 0;
inline constexpr int kGameplayMusic = 1;
inline constexpr int kClickSound = 2;
inline constexpr int kMixingLoop = 10;
inline constexpr int kFryLoop = 20;

// All sound of the game, by name, from one manager that lives for the whole run.
// The first manager met becomes `instance` and is kept across scene loads; any
// later one (every scene carries the audio_manager prefab) removes itself.
class AudioManager final : public rt::Component {
  public:
    ~AudioManager() override;

    std::vector<Sound> sounds;
    // While true, Play does nothing; the music is switched on and off apart.
    bool isSoundMute = false;

    static rt::Ref<AudioManager> instance;

    void Play(std::string_view name);
    void Stop(std::string_view name);
    // The entry sounds at its own volume times `level` (0..1) from now on: a loop that
    // follows what the child does. A level of 1 gives it its own volume back.
    void SetLevel(std::string_view name, float level);
    // Plays the current scene's music (menu music in the main menu, gameplay
    // music elsewhere), or stops both.
    void BgController(bool play);
    // Stops every entry but the two music tracks.
    void KillAllSounds();
    // The same, each dying away over `fadeSeconds` so the end of a "done" sound is heard;
    // every entry counts as stopped at once all the same.
    void KillAllSounds(float fadeSeconds);

    // The player of the entry at `position` (kMenuMusic, kClickSound, ...).
    rt::AudioPlayer& source(int position) const;

    void awake() override;

  private:
    const Sound* find(std::string_view name) const;
};

}  // namespace game
