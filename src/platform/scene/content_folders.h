#pragma once

#include <memory>

namespace rt {

class ContentReader;
class Engine;

// Points an engine at the game's content: scenes, prefabs and animation clips from the
// source content, image sizes from the cooked content the build writes (on an installed
// game or a phone both are one store). Every host (the window, the headless runs, the test
// host, the web page) starts with this.
void useContent(Engine& engine, std::shared_ptr<const ContentReader> source,
                const std::shared_ptr<const ContentReader>& cooked);

}  // namespace rt
