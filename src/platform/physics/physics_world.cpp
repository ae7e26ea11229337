#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace rt {

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    // Room for a station's colliders and contacts, so steps allocate nothing.
    colliders_.reserve(128);
    shapes_.reserve(128);
    contacts_.reserve(128);
    next_.reserve(128);
    events_.reserve(256);
    candidates_.reserve(256);
    pendingExits_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // The engine frees its objects before its modules; anything left is detached quietly.
    for (Collider2D* c : colliders_) c->inWorld_ = false;
}

bool PhysicsWorld::before(const Contact& x, const Contact& y) {
    if (x.a->creationOrder_ != y.a->creationOrder_)
        return x.a->creationOrder_ < y.a->creationOrder_;
    return x.b->creationOrder_ < y.b->creationOrder_;
}

size_t PhysicsWorld::findContact(const Collider2D& a, const Collider2D& b) const {
    Collider2D* lo = const_cast<Collider2D*>(a.creationOrder_ < b.creationOrder_ ? &a : &b);
    Collider2D* hi = const_cast<Collider2D*>(lo == &a ? &b : &a);
    const Contact key{lo, hi, 0};
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key, before);
    if (it == contacts_.end() || it->a != lo || it->b != hi) return kNone;
    return static_cast<size_t>(it - contacts_.begin());
}

bool PhysicsWorld::inContact(const Collider2D& a, const Collider2D& b) const {
    return findContact(a, b) != kNone;
}

bool PhysicsWorld::takesPart(const Collider2D& c) const {
    return c.inWorld_ && c.leftAtStep_ != step_;
}

void PhysicsWorld::add(Collider2D& collider) {
    if (collider.inWorld_) return;
    auto at = std::upper_bound(colliders_.begin(), colliders_.end(), &collider,
                               [](const Collider2D* x, const Collider2D* y) {
                                   return x->creationOrder_ < y->creationOrder_;
                               });
    colliders_.insert(at, &collider);
    collider.inWorld_ = true;
}

void PhysicsWorld::remove(Collider2D& collider, bool sendExits) {
    if (!collider.inWorld_) return;
    collider.inWorld_ = false;
    collider.leftAtStep_ = step_;
    std::erase(colliders_, &collider);
    // Steps never run game code while they read colliders_ or build contacts,
    // so erasing here cannot disturb an iteration.
    std::erase_if(contacts_, [&](const Contact& k) {
        if (k.a != &collider && k.b != &collider) return false;
        if (sendExits && k.told != 0)
            pendingExits_.push_back({Ref<Collider2D>(*k.a), Ref<Collider2D>(*k.b), k.told});
        return true;
    });
}

void PhysicsWorld::testPair(size_t i, size_t j) {
    if (j < i) std::swap(i, j);  // colliders_ is in creation order
    Collider2D* a = colliders_[i];
    Collider2D* b = colliders_[j];
    if (!a->isTrigger && !b->isTrigger) return;
    if (!a->hasBody && !b->hasBody) return;
    if (a->touchOnly || b->touchOnly) return;
    if (&a->gameObject() == &b->gameObject()) return;
    if (!overlaps(shapes_[i], shapes_[j])) return;
    next_.push_back({a, b, 0});
}

void PhysicsWorld::computeContacts() {
    const size_t n = colliders_.size();
    shapes_.resize(n);
    for (size_t i = 0; i < n; ++i) shapes_[i] = colliders_[i]->worldShape();

    next_.clear();
    if (allPairs_ || n <= kAllPairsUpTo) {
        // Pairs come out sorted by (a, b) creation order because colliders_ is.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j) testPair(i, j);
    } else {
        // The grid gives the pairs whose bounds meet; contacts keep creation order.
        broadPhase_.findPairs(shapes_, candidates_);
        for (const auto& [i, j] : candidates_) testPair(i, j);
        std::sort(next_.begin(), next_.end(), before);
    }

    // Merge the old contacts with the new to classify each pair.
    events_.clear();
    size_t i = 0, j = 0;
    while (i < contacts_.size() || j < next_.size()) {
        if (j == next_.size() || (i < contacts_.size() && before(contacts_[i], next_[j]))) {
            events_.push_back({contacts_[i].a, contacts_[i].b, Phase::Exit});
            ++i;
        } else if (i == contacts_.size() || before(next_[j], contacts_[i])) {
            events_.push_back({next_[j].a, next_[j].b, Phase::Enter});
            ++j;
        } else {
            next_[j].told = contacts_[i].told;
            events_.push_back({next_[j].a, next_[j].b, Phase::Stay});
            ++i;
            ++j;
        }
    }
    contacts_.swap(next_);
}

void PhysicsWorld::fixedStep(float /*seconds*/) {
    // Exits of colliders that left since the last step come first.
    flushExits(false);
    ++step_;
    computeContacts();
    for (size_t k = 0; k < events_.size(); ++k) {
        const Event e = events_[k];
        switch (e.phase) {
            case Phase::Enter:
                dispatchEnter(*e.a, *e.b);
                break;
            case Phase::Stay:
                deliver(*e.a, *e.b, Phase::Stay);
                deliver(*e.b, *e.a, Phase::Stay);
                break;
            case Phase::Exit:
                // The pair stopped overlapping before anyone left, so its exit is owed
                // even if a handler of this step has since disabled one of them.
                deliver(*e.a, *e.b, Phase::Exit);
                deliver(*e.b, *e.a, Phase::Exit);
                break;
        }
    }
    flushExits(false);
}

void PhysicsWorld::dispatchEnter(Collider2D& a, Collider2D& b) {
    // Mark each side as told before calling it, so that a contact cut short by
    // a handler sends its exit to exactly the sides that heard the enter.
    if (const size_t k = findContact(a, b); k != kNone) {
        contacts_[k].told |= kToldA;
        deliver(a, b, Phase::Enter);
    }
    if (const size_t k = findContact(a, b); k != kNone) {
        contacts_[k].told |= kToldB;
        deliver(b, a, Phase::Enter);
    }
}

void PhysicsWorld::deliver(Collider2D& self, Collider2D& other, Phase phase) {
    GameObject& object = self.gameObject();
    // Components added by a handler wait for the next step.
    const size_t count = object.components().size();
    for (size_t i = 0; i < count && i < object.components().size(); ++i) {
        if (phase != Phase::Exit && !(takesPart(self) && takesPart(other))) return;
        Component& c = *object.components()[i];
        if (c.isDestroyed()) continue;
        switch (phase) {
            case Phase::Enter:
                engine_.guarded(c, "onTriggerEnter", [&] { c.onTriggerEnter(other); });
                break;
            case Phase::Stay:
                engine_.guarded(c, "onTriggerStay", [&] { c.onTriggerStay(other); });
                break;
            case Phase::Exit:
                engine_.guarded(c, "onTriggerExit", [&] { c.onTriggerExit(other); });
                break;
        }
    }
}

void PhysicsWorld::flushExits(bool destroyedOnly) {
    // Exit handlers may end more contacts; those are appended and handled in this pass.
    size_t kept = 0;
    for (size_t i = 0; i < pendingExits_.size(); ++i) {
        const PendingExit e = pendingExits_[i];
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        if (!a || !b) continue;  // freed without a frame end (scene unload): nobody to tell
        if (destroyedOnly && !a->isDestroyed() && !b->isDestroyed()) {
            pendingExits_[kept++] = e;
            continue;
        }
        if (e.told & kToldA) deliver(*a, *b, Phase::Exit);
        if (e.told & kToldB) deliver(*b, *a, Phase::Exit);
    }
    pendingExits_.resize(kept);
}

void PhysicsWorld::beforeFree() {
    if (!pendingExits_.empty()) flushExits(true);
}

}  // namespace rt
