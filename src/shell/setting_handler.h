#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/ui.h"

namespace rt {
class AudioPlayer;
}

namespace game {

// The settings and pause panel of a scene: while it is open the scene stands
// still (time scale 0), its taps and drags are locked out, and only the music
// and the click are heard. It switches music and effects, and leads home.
class SettingHandler final : public rt::Component {
  public:
    rt::Ref<rt::UIImage> musicOn;
    rt::Ref<rt::UIImage> musicOff;
    rt::Ref<rt::UIImage> soundOn;
    rt::Ref<rt::UIImage> soundOff;
    rt::Ref<rt::GameObject> Setpanel;

    // The input lock of the whole game: while set, the player's taps and drags
    // in the scenes do nothing.
    static bool isDrag;

    // The mute state that the sound switch set when last used in this scene.
    bool activeSound = false;
    // The machine / fryer loop was playing when the panel opened and was stopped by it.
    bool machineSound = false;
    bool frySound = false;

    void start() override;

    void SettingPanel();
    void CrossBtn();
    void HomeButton();
    // 1: the music switch, 2: the sound switch.
    void SoundMusicBtnClicked(int ind);

  private:
    rt::AudioPlayer& currentMusic() const;
    void showMusicSwitch(bool on);
    void showSoundSwitch(bool on);
};

}  // namespace game
