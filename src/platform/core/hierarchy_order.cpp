// Compares two objects' places in the walk by climbing from the deeper one until both
// stand under one parent (or are roots), then comparing their sibling positions.
#include "platform/core/hierarchy_order.h"

#include "platform/core/engine.h"

namespace rt {

namespace {

int depthOf(const GameObject& o) {
    int depth = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++depth;
    return depth;
}

int siblingIndex(const GameObject& o) {
    if (const GameObject* parent = o.parent()) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i) == &o) return i;
        return -1;
    }
    const auto& roots = o.scene().roots();
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i].get() == &o) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool isWalked(Engine& engine, const GameObject& object) {
    if (object.isDestroyed()) return false;
    const Scene* scene = &object.scene();
    return scene == engine.activeScene() || scene == &engine.keptScene();
}

bool comesBefore(Engine& engine, const GameObject& a, const GameObject& b) {
    if (&a == &b) return false;
    const Scene* kept = &engine.keptScene();
    const bool aKept = &a.scene() == kept, bKept = &b.scene() == kept;
    if (aKept != bKept) return aKept;
    const GameObject* x = &a;
    const GameObject* y = &b;
    int dx = depthOf(*x), dy = depthOf(*y);
    // A parent comes before its children.
    for (; dx > dy; --dx) {
        x = x->parent();
        if (x == y) return false;
    }
    for (; dy > dx; --dy) {
        y = y->parent();
        if (y == x) return true;
    }
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    return siblingIndex(*x) < siblingIndex(*y);
}

}  // namespace rt
