// Pack bookkeeping: the index is read once; arrivals are names in a set, runs of
// failures the time of their first; a scene is ready when none of the packs it needs
// is missing, and cannot come once a missing one has failed for long enough.
#include "platform/backends/web/content_packs.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace rt {

ContentPacks::ContentPacks(std::string_view indexJson, Log& log) {
    try {
        const auto index = nlohmann::json::parse(indexJson);
        for (const auto& p : index.at("packs")) {
            Pack pack;
            pack.name = p.at("name").get<std::string>();
            pack.file = p.at("file").get<std::string>();
            pack.bytes = p.at("bytes").get<long long>();
            for (const auto& f : p.at("files"))
                pack.files.push_back({f.at("path").get<std::string>(),
                                      f.at("offset").get<long long>(),
                                      f.at("size").get<long long>()});
            packs_.push_back(std::move(pack));
        }
        if (index.contains("sceneNeeds"))
            for (const auto& [scene, needs] : index.at("sceneNeeds").items())
                sceneNeeds_[std::stoi(scene)] = needs.get<std::vector<std::string>>();
    } catch (const std::exception& e) {
        log.error(std::string("web: the pack index cannot be read: ") + e.what());
        packs_.clear();
        sceneNeeds_.clear();
    }
}

void ContentPacks::arrived(std::string_view pack) {
    for (const auto& p : packs_)
        if (p.name == pack) arrived_.insert(p.name);
    if (const auto it = failingSince_.find(pack); it != failingSince_.end())
        failingSince_.erase(it);
}

void ContentPacks::failed(std::string_view pack, double now) {
    if (hasArrived(pack)) return;
    for (const auto& p : packs_)
        if (p.name == pack) failingSince_.try_emplace(p.name, now);
}

std::vector<std::string> ContentPacks::missingFor(int scene) const {
    std::vector<std::string> missing;
    const auto it = sceneNeeds_.find(scene);
    if (it == sceneNeeds_.end()) return missing;
    for (const auto& pack : it->second) {
        const bool known = std::any_of(packs_.begin(), packs_.end(),
                                       [&](const Pack& p) { return p.name == pack; });
        // A need the index does not list can never arrive: do not wait for it.
        if (known && !hasArrived(pack)) missing.push_back(pack);
    }
    return missing;
}

bool ContentPacks::sceneReady(int scene) const {
    return missingFor(scene).empty();
}

std::pair<std::string, double> ContentPacks::longestFailing(int scene, double now) const {
    std::pair<std::string, double> longest{"", 0.0};
    for (const auto& pack : missingFor(scene))
        if (const auto it = failingSince_.find(pack); it != failingSince_.end())
            if (now - it->second > longest.second || longest.first.empty())
                longest = {pack, now - it->second};
    return longest;
}

SceneReadiness ContentPacks::readiness(int scene, double now) const {
    if (sceneReady(scene)) return SceneReadiness::Ready;
    const auto [pack, seconds] = longestFailing(scene, now);
    return !pack.empty() && seconds >= kGiveUpSeconds ? SceneReadiness::Unavailable
                                                      : SceneReadiness::Waiting;
}

}  // namespace rt
