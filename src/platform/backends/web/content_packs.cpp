// Pack bookkeeping: the index is read once; arrivals are names in a set; a scene is
// ready when none of the packs it needs is missing.
#include "platform/backends/web/content_packs.h"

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

}  // namespace rt
