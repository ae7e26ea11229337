#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/module.h"
#include "platform/core/ref.h"
#include "platform/physics/broad_phase.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/shape_2d.h"

namespace rt {

class Component;
class Engine;

// Trigger contacts between 2D colliders, computed once per fixed step.
//
// A pair of colliders in the world (enabled, on active objects), at least one
// a trigger, at least one with a body (hasBody) and not on the same object, is
// in contact while their shapes overlap. Each step dispatches, in the creation order of the pairs'
// colliders: enter on the first step of a contact, stay on every later step, exit on the step it
// ends. Every component of both objects receives the callback with the other collider, the
// earlier-created collider's object first. Like messages, trigger callbacks also reach disabled
// components; destroyed ones get nothing.
//
// A collider that leaves the world (disabled, deactivated, destroyed) ends its
// contacts at once and takes no further part in the current step; the exits
// follow at the end of that step, or at the next step when it left between
// steps. A destroyed collider cannot wait for the next step, because it is
// freed at the end of the frame: its exits are delivered just before that,
// even while the game is paused. Apart from that, nothing is called while the
// time scale is 0, since no fixed steps run.
//
// Exits go only to the side of a contact that was told of its enter, so a
// contact cut short during its own enter never sends a lone exit.
//
// Candidate pairs come from a uniform grid over the shapes' bounds (then sorted
// back into creation order), so a step costs about n plus the overlapping
// pairs instead of n²; a world of a few colliders tests every pair directly,
// which is cheaper there. Both give the same contacts.
class PhysicsWorld final : public Module {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    void fixedStep(float seconds) override;
    void beforeFree() override;

    // Colliders in the world, in creation order (for pointer picking).
    std::span<Collider2D* const> colliders() const { return colliders_; }
    // Contacts as of the last step.
    size_t contactCount() const { return contacts_.size(); }
    bool inContact(const Collider2D& a, const Collider2D& b) const;

    // Every pair tested directly, even in a big world (for tests and benchmarks).
    void setAllPairs(bool allPairs) { allPairs_ = allPairs; }
    static constexpr size_t kAllPairsUpTo = 16;  // colliders

    // Called by Collider2D as it joins and leaves.
    void add(Collider2D& collider);
    void remove(Collider2D& collider, bool sendExits = true);

  private:
    enum class Phase : std::uint8_t { Enter, Stay, Exit };
    // Which sides of a contact have been told of its enter.
    static constexpr std::uint8_t kToldA = 1, kToldB = 2, kToldBoth = 3;

    struct Contact {
        Collider2D* a;  // the earlier-created collider
        Collider2D* b;
        std::uint8_t told;
    };
    struct Event {
        Collider2D* a;
        Collider2D* b;
        Phase phase;
    };
    struct PendingExit {
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        std::uint8_t told;
    };

    static bool before(const Contact& x, const Contact& y);
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // Index of the contact between a and b in contacts_, or kNone.
    size_t findContact(const Collider2D& a, const Collider2D& b) const;
    bool takesPart(const Collider2D& c) const;
    void computeContacts();
    // Appends the pair (i, j) of colliders_ to next_ when they are in contact.
    void testPair(size_t i, size_t j);
    void dispatchEnter(Collider2D& a, Collider2D& b);
    // Calls `phase` on every live component of `self`'s object, passing `other`.
    // Enter and stay stop as soon as either collider has left the step.
    void deliver(Collider2D& self, Collider2D& other, Phase phase);
    void flushExits(bool destroyedOnly);

    Engine& engine_;
    std::vector<Collider2D*> colliders_;  // sorted by creation order
    std::vector<WorldShape2D> shapes_;    // parallel to colliders_ during a step
    std::vector<Contact> contacts_;       // sorted by (a, b) creation order
    std::vector<Contact> next_;
    BroadPhase broadPhase_;
    std::vector<BroadPhase::Pair> candidates_;
    bool allPairs_ = false;
    std::vector<Event> events_;
    std::vector<PendingExit> pendingExits_;
    std::uint64_t step_ = 0;
};

}  // namespace rt
