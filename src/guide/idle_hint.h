#pragma once

#include <cstdint>

#include "guide/guide.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/module.h"
#include "platform/core/ref.h"

namespace game {

// A friendly hand that shows a child who has not touched the screen for a while what the
// station wants next: it presses on the thing to tap, or glides from the item to where it
// goes, with the same hand and motion as the stations' own hints (dragdrop/hint_hand.h).
// Any touch sends it away and starts the wait again. It stays away while play is held
// (a panel or prompt: the input lock or a time scale of 0; an interstitial on the screen),
// and while the station shows a hint of its own, so there is never more than one hand.
class IdleHint final : public rt::Component {
  public:
    float idleSeconds = 6;         // of real time without a touch before the hand comes
    rt::Ref<rt::GameObject> hand;  // made at start when not set

    void start() override;
    void update() override;

    bool showing() const { return showing_; }
    // What the hand shows now (only while showing).
    const GuideAction& action() const { return action_; }

  private:
    bool playHeld() const;
    void hide();
    bool pickAction();
    void place(float cycleTime);
    bool stationHandOut();

    rt::Vec2 lastPointer_{};
    float idle_ = 0;
    float cycle_ = 0;
    float nextAsk_ = 0;  // idle time at which to look for an action again after none
    bool showing_ = false;
    GuideAction action_;
    GuideBuffers buffers_;
    std::string line_;
    bool handOut_ = false;
    std::uint64_t handAskedAt_ = 0;  // the tree generation handOut_ was found at; 0: never
};

// Puts an IdleHint into every station scene as it loads, so no station has to place it and
// none can forget it.
class IdleHintInstaller final : public rt::Module {
  public:
    explicit IdleHintInstaller(rt::Engine& engine) : engine_(engine) {}
    void sceneLoaded() override;
    static bool isStation(int buildIndex);

  private:
    rt::Engine& engine_;
};

}  // namespace game
