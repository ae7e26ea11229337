#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/effects/animation_clip.h"

namespace rt {

class ContentReader;
class Log;

// The keyframe clips by name, each parsed once from
// `<directory>/<name>.jsonc` and kept for the engine's life (animators hold
// pointers into them).
class ClipLibrary {
  public:
    explicit ClipLibrary(Log& log) : log_(log) {}

    // The host points this at the game's content; clips are its animations/<name>.jsonc.
    void setContent(std::shared_ptr<const ContentReader> content) { content_ = std::move(content); }

    // Adds a clip made in code; a name that is already known is a logic error.
    const AnimationClip& add(AnimationClip clip);
    // The clip, loaded on first use. Throws ClipError naming the file.
    const AnimationClip& load(std::string_view name);
    // As load(), but a bad or missing clip is logged as an error once and
    // gives null, so a broken clip leaves its object at rest.
    const AnimationClip* find(std::string_view name);
    // The content name a clip is read from ("animations/bounce.jsonc").
    static std::string fileOf(std::string_view name);

  private:
    Log& log_;
    std::shared_ptr<const ContentReader> content_;
    std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> clips_;
    std::map<std::string, std::string, std::less<>> failures_;  // name → first error
};

}  // namespace rt
