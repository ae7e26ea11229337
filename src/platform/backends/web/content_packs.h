#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/scene_loader.h"

namespace rt {

class Log;

// The content a web page fetches while the game already runs. The page comes with
// the first scenes' content; everything else arrives later in packs, in the order
// the build chose (a pack index written next to the page). This class knows which
// packs have arrived, which keep failing, and so which scenes may load, wait, or
// cannot come: a scene waits for a pack that is on its way, and gives up once a pack
// it needs has failed without a break for kGiveUpSeconds (the child is sent where
// the game always goes when a scene does not open).
//
// The index, JSON:
//   {"packs": [{"name": "effects", "file": "effects.pack", "bytes": 123,
//               "files": [{"path": "sounds/click.wav", "offset": 0, "size": 3308}, ...]}, ...],
//    "sceneNeeds": {"3": ["mixing"], ...}}
// A scene not named in sceneNeeds needs nothing beyond the page itself.
class ContentPacks {
  public:
    struct File {
        std::string path;
        long long offset = 0;
        long long size = 0;
    };
    struct Pack {
        std::string name;
        std::string file;
        long long bytes = 0;
        std::vector<File> files;
    };

    ContentPacks() = default;
    // Reads an index; a broken one is logged as an error and leaves no packs, so every
    // scene counts as ready and a missing image is reported where it is drawn.
    ContentPacks(std::string_view indexJson, Log& log);

    const std::vector<Pack>& packs() const { return packs_; }
    // How long a pack may keep failing before the scenes that need it give up.
    static constexpr double kGiveUpSeconds = 20;

    // A pack has been unpacked into the file system. Unknown names are ignored.
    void arrived(std::string_view pack);
    // A fetch of the pack failed at `now` (seconds on any steady clock). Failures in a
    // row count from the first; an arrival ends the run.
    void failed(std::string_view pack, double now);
    bool hasArrived(std::string_view pack) const { return arrived_.count(pack) > 0; }
    // Whether every pack that build index `scene` needs has arrived.
    bool sceneReady(int scene) const;
    // Ready when every pack the scene needs is here; Unavailable when one of those still
    // missing has been failing for kGiveUpSeconds at `now`; else Waiting.
    SceneReadiness readiness(int scene, double now) const;
    // The packs that scene still waits for, in index order.
    std::vector<std::string> missingFor(int scene) const;
    // Among those, the one failing longest at `now` and for how long (empty, 0 if none).
    std::pair<std::string, double> longestFailing(int scene, double now) const;

  private:
    std::vector<Pack> packs_;
    std::map<int, std::vector<std::string>> sceneNeeds_;
    std::set<std::string, std::less<>> arrived_;
    // The time of the first failure in a pack's current run of failures.
    std::map<std::string, double, std::less<>> failingSince_;
};

}  // namespace rt
