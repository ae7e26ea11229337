/*
 * Joins a scene's problems, one per line, into the text of the exception that carries them.
 */
#include "platform/core/scene_loader.h"

namespace rt {

namespace {
std::string joinProblems(const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& p : problems) {
        if (!text.empty()) text += "\n";
        text += p;
    }
    return text;
}
}  // namespace

// The base is built first, so the text is joined before the list is moved from.
SceneError::SceneError(std::vector<std::string> problems)
    : std::runtime_error(joinProblems(problems)), problems_(std::move(problems)) {}

}  // namespace rt
