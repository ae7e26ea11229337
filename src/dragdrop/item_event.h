#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace game {

class DraggableItem;

// An event without arguments that anyone may follow and only its item raises.
class ItemEvent {
  public:
    using Subscription = int;

    Subscription subscribe(std::function<void()> handler) {
        subscribers_.emplace_back(next_, std::move(handler));
        return next_++;
    }
    void unsubscribe(Subscription subscription) {
        std::erase_if(subscribers_, [&](const auto& s) { return s.first == subscription; });
    }

  private:
    friend class DraggableItem;
    // By index, so a handler may unsubscribe (itself or another) while the event runs.
    void raise() const {
        for (size_t i = 0; i < subscribers_.size(); ++i) subscribers_[i].second();
    }

    std::vector<std::pair<Subscription, std::function<void()>>> subscribers_;
    Subscription next_ = 1;
};

}  // namespace game
