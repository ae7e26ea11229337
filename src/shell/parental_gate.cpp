/*
 * Holds back an action until a freshly drawn code has been tapped in order. The action waits in
 * passed_ from open() until the last right digit runs it or Close() drops it. newCode() sets the
 * code, its word pictures and the progress together, so they stay in step.
 */
#include "shell/parental_gate.h"

#include <random>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "shell/audio_manager.h"

namespace game {

// clang-format off
RT_REGISTER(ParentalGate,
    RT_FIELD(gate) RT_FIELD(words) RT_FIELD(dots) RT_FIELD(seed)
    RT_HANDLER(Digit) RT_HANDLER(Close)
    RT_NEED(gate) RT_NEED_LEN(words, ParentalGate::kCodeLength) RT_NEED(dots)
    RT_NEED_IN_SCENE(AudioManager));
// clang-format on

void ParentalGate::ask(rt::Engine& engine, std::function<void()> passed) {
    ParentalGate* gate = engine.findObjectOfType<ParentalGate>();
    if (!gate) {
        engine.log().error("no parental gate in scene " +
                           std::to_string(engine.activeSceneIndex()) + ": the link stays closed");
        return;
    }
    gate->open(std::move(passed));
}

void ParentalGate::awake() {
    // A seed of 0 takes its start from the system's random source, so the codes differ from run to
    // run.
    const auto start = seed != 0 ? static_cast<std::uint64_t>(seed) : std::random_device{}();
    random_.reseed(start);
}

bool ParentalGate::isOpen() const {
    return gate->activeSelf();
}

void ParentalGate::open(std::function<void()> passed) {
    // A second open() before the code is entered replaces the waiting action, and only the newer
    // one can run.
    passed_ = std::move(passed);
    newCode();
    gate->setActive(true);
}

void ParentalGate::newCode() {
    // Three different digits, so the words read as a sequence and not a pattern.
    std::array<int, 9> digits{1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (size_t i = 0; i < code_.size(); ++i) {
        // Each place draws from the digits not yet used: 9, then 8, then 7 of them. If the first
        // remainder is 6, the 1 and the 7 change places, code_[0] is 7, and 7 cannot be drawn
        // again.
        std::swap(digits[i], digits[i + random_.next() % (digits.size() - i)]);
        code_[i] = digits[i];
        words.at(i)->image = "popups/gate/word_" + std::to_string(code_[i]);
    }
    entered_ = 0;
    showProgress();
}

void ParentalGate::showProgress() {
    for (size_t i = 0; i < dots.size(); ++i) dots[i]->setActive(i < entered_);
}

void ParentalGate::Digit(int digit) {
    if (!isOpen()) return;
    AudioManager::instance->Play("Click");
    // entered_ is a valid index here: the last right digit closes the gate, and open() sets it
    // back to 0. A wrong digit also loses the right ones before it.
    if (digit != code_[entered_]) {
        newCode();
        return;
    }
    ++entered_;
    showProgress();
    if (entered_ < code_.size()) return;
    gate->setActive(false);
    // Taken out first: what passes may open the gate again.
    auto passed = std::exchange(passed_, {});
    if (passed) passed();
}

void ParentalGate::Close() {
    AudioManager::instance->Play("Click");
    gate->setActive(false);
    passed_ = {};
}

}  // namespace game
