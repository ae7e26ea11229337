/*
 * Turns the movement of listed objects into arrival sounds by comparing each frame with the one
 * before. awake() makes one Watch per object, matched by index, and update() catches the frames
 * where a move starts or ends.
 */
#include "shell/pop_in.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"

namespace game {

// clang-format off
RT_REGISTER(PopIn,
    RT_FIELD(objects) RT_FIELD(sound)
    RT_NEED(objects) RT_NEED(sound) RT_NEED_IN_SCENE(rt::Camera));
// clang-format on

void PopIn::awake() {
    watches_.assign(objects.size(), Watch{});
}

bool PopIn::inView(const rt::GameObject& object) const {
    const rt::Camera* camera = rt::Camera::main(engine());
    if (!camera) return false;
    const rt::Vec3 centre = camera->transform().position();
    const rt::Vec3 at = object.transform().position();
    return std::fabs(at.x - centre.x) <= camera->aspect() * camera->halfHeight &&
           std::fabs(at.y - centre.y) <= camera->halfHeight;
}

void PopIn::update() {
    const rt::Tweens& tweens = engine().module<rt::Tweens>();
    bool arrived = false;
    for (size_t i = 0; i < objects.size() && i < watches_.size(); ++i) {
        const rt::GameObject* object = objects[i].get();
        // A missing or hidden object is passed over and its Watch stays as it was.
        if (!object || !object->activeInHierarchy()) continue;
        Watch& watch = watches_[i];
        const bool moving = tweens.moves(*object);
        // Noted only on the first frame seen moving; later frames would overwrite the start with a
        // place already in view.
        if (moving && !watch.moving) watch.fromOutside = !inView(*object);
        if (!moving && watch.moving && watch.fromOutside && inView(*object)) {
            arrived = true;
            ++arrivals_;
        }
        // Stored last, since both tests above need the previous frame's value.
        watch.moving = moving;
    }
    if (arrived && AudioManager::instance) AudioManager::instance->Play(sound);
}

}  // namespace game
