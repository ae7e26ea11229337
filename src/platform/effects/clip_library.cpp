/*
 * Keeps parsed animation clips by name and reads each on first request. A lookup tries the stored
 * clips first, then reads and parses the content file and hands the result to add(). load() passes
 * failures on as exceptions, while find() remembers a ClipError and answers null.
 */
#include "platform/effects/clip_library.h"

#include <stdexcept>

#include "platform/core/content.h"
#include "platform/core/log.h"

namespace rt {

std::string ClipLibrary::fileOf(std::string_view name) {
    return "animations/" + std::string(name) + ".jsonc";
}

const AnimationClip& ClipLibrary::add(AnimationClip clip) {
    if (clips_.count(clip.name))
        throw std::logic_error("animation clip \"" + clip.name + "\" is already loaded");
    // Copied, not moved, so the stored clip keeps its own name.
    std::string name = clip.name;
    auto& slot = clips_[std::move(name)];
    slot = std::make_unique<AnimationClip>(std::move(clip));
    return *slot;
}

const AnimationClip& ClipLibrary::load(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return *it->second;
    const std::string file = fileOf(name);
    if (!content_) throw ClipError({file + ": no content to read clips from"});
    ContentError why;
    const auto text = content_->read(file, why);
    if (!text) throw ClipError({why.message});
    return add(parseAnimationClip(*text, std::string(name), file));
}

const AnimationClip* ClipLibrary::find(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    // Checked after clips_, so a clip added in code after a failed read is still found.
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
