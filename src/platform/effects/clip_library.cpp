/*
 * Loads animation clips by name on demand and caches both successes and failures, so that find()
 * does not read a broken file twice. Each clip sits in its own heap allocation, which keeps the
 * references handed out valid while the map grows.
 */
#include "platform/effects/clip_library.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/log.h"

namespace rt {

std::string ClipLibrary::fileOf(std::string_view name) const {
    return (directory_.empty() ? std::string() : directory_ + "/") + std::string(name) + ".jsonc";
}

const AnimationClip& ClipLibrary::add(AnimationClip clip) {
    if (clips_.count(clip.name))
        throw std::logic_error("animation clip \"" + clip.name + "\" is already loaded");
    // The name is copied out first because the clip, name included, is moved into the slot below.
    std::string name = clip.name;
    auto& slot = clips_[std::move(name)];
    slot = std::make_unique<AnimationClip>(std::move(clip));
    return *slot;
}

const AnimationClip& ClipLibrary::load(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return *it->second;
    const std::string file = fileOf(name);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ClipError({file + ": cannot read the file"});
    std::ostringstream text;
    text << in.rdbuf();
    return add(parseAnimationClip(text.str(), std::string(name), file));
}

const AnimationClip* ClipLibrary::find(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    // Loaded clips are looked up before failures, so a clip later added in code under a failed
    // name is still found.
    if (failures_.count(name)) return nullptr;
    try {
        return &load(name);
    } catch (const ClipError& e) {
        for (const auto& problem : e.problems()) log_.error(problem);
        failures_.emplace(std::string(name), e.what());
        return nullptr;
    }
}

}  // namespace rt
