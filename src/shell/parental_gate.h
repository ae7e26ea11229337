#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/effects/random.h"
#include "platform/render/ui.h"

namespace game {

// The grown-up check in front of every link out of the app. Three number
// words are shown ("seven, two, five") over a keypad of digits; tapping the
// three digits in that order lets the link through. A child who cannot read
// the words yet cannot pass, a parent passes in a second. A wrong digit starts
// again with new words; the close button gives up. Works while the game is
// paused: it needs taps only, no time.
class ParentalGate final : public rt::Component {
  public:
    static constexpr size_t kCodeLength = 3;

    rt::Ref<rt::GameObject> gate;               // the panel, inactive until asked
    std::vector<rt::Ref<rt::UIImage>> words;    // one per digit of the code
    std::vector<rt::Ref<rt::GameObject>> dots;  // lit as digits are entered
    // 0: a new code sequence on every run; anything else replays the same codes.
    int seed = 0;

    // Shows the scene's gate; `passed` runs once a grown-up has entered the code.
    // Without a gate in the scene the link stays closed, and the error says why.
    static void ask(rt::Engine& engine, std::function<void()> passed);

    void open(std::function<void()> passed);
    // A key of the keypad, 1 to 9.
    void Digit(int digit);
    void Close();

    bool isOpen() const;
    const std::array<int, kCodeLength>& code() const { return code_; }

    void awake() override;

  private:
    void newCode();
    void showProgress();

    rt::Random random_;
    std::array<int, kCodeLength> code_{};
    size_t entered_ = 0;  // digits of the code tapped so far
    std::function<void()> passed_;
};

}  // namespace game
