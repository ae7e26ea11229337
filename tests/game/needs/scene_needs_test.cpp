// What the game's components cannot do without, on the real scenes: each case takes one
// scene or prefab of the repository, removes one thing that a component needs (a field, a
// list entry, a component on the object a reference leads to), and expects the loader to
// refuse the scene with the line that names the file, the object path and the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/rwops/rw_content.h"
#include "platform/core/content.h"
#include "platform/core/json.h"
#include "platform/scene/scene_file_loader.h"

namespace {

// The object at a path of names ("Canvas/Play") in a scene file, or a prefab file's root.
rt::Json& objectAt(rt::Json& file, std::string_view path) {
    rt::Json* list = file.contains("objects") ? &file["objects"] : nullptr;
    rt::Json* found = list ? nullptr : &file;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string name(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (!list && found) list = &(*found)["children"];
        found = nullptr;
        for (rt::Json& object : *list)
            if (object.value("name", "") == name) found = &object;
        if (!found) throw std::runtime_error("no object " + name);
        list = nullptr;
    }
    return *found;
}

struct Removal {
    const char* what;
    const char* file;    // under scenes/
    const char* object;  // its path in the file ("" for a prefab's root)
    const char* key;     // a component on the object, or null: the object itself goes
    const char* field;   // a field of it, or null: the whole component goes
    int entry;           // >= 0: that entry of the list is set to null instead
    const char* expected;
};

const Removal kRemovals[] = {
    {"an animator the entrance plays", "main_menu.jsonc", "Title", "animator", nullptr, -1,
     "scenes/main_menu.jsonc: MainMenu: MainMenuManager.title: object \"Title\" has no "
     "Animator, which MainMenuManager needs there"},
    {"a reference the oven's door is reached through", "baking.jsonc", "Manager", "BakingManager",
     "doorClose", -1,
     "scenes/baking.jsonc: Manager: BakingManager.doorClose: must be set: BakingManager "
     "cannot do without it"},
    {"a lamp the timer colours", "baking.jsonc", "OvenScene/LargeOven/Red", "sprite", nullptr, -1,
     "scenes/baking.jsonc: Manager: BakingManager.red: object \"Red\" has no Sprite, which "
     "BakingManager needs there"},
    {"a list read by the step counter", "mixing.jsonc", "Manager", "MixingManager", "GridBtns", -1,
     "scenes/mixing.jsonc: Manager: MixingManager.GridBtns: needs at least 3 entries, has 0: "
     "MixingManager reads them by position"},
    {"one cream of a list by cream", "cake_icing.jsonc", "Manager", "IcingManager",
     "icingMaterialCube", 1,
     "scenes/cake_icing.jsonc: Manager: IcingManager.icingMaterialCube[1]: must be set: "
     "IcingManager cannot do without it"},
    {"the tap button's receiver", "mixing.jsonc", "Grid/EggsButton", "MyButton", "targetObject", -1,
     "scenes/mixing.jsonc: Grid/EggsButton: MyButton.targetObject: must be set: MyButton "
     "cannot do without it"},
    {"a coin of the three the parcel is paid with", "cake_delivery.jsonc", "Coins/Coin3", nullptr,
     nullptr, -1,
     "scenes/cake_delivery.jsonc: Manager: FinalParcelManager.coins: object \"Coins\" has 2 "
     "children, FinalParcelManager reads 3 of them by position"},
    {"the controller a drop target finds by type", "baking.jsonc", "Manager", "BakingManager",
     nullptr, -1,
     "scenes/baking.jsonc: MainScene/Oven/OvenTarget: CollisionBaking: needs a BakingManager or "
     "a DonutBakingManager on an active object of the scene, which CollisionBaking finds by "
     "type"},
    {"the kind an egg is taken by", "mixing.jsonc", "EggTray/Eggs/Egg1", "Drag_Mixing", "itemType",
     -1,
     "scenes/mixing.jsonc: EggTray/Eggs/Egg1: Drag_Mixing.itemType: must not be notDefine: "
     "Drag_Mixing cannot do without it"},
    // In a prefab: named in the scene that places it, where the object lives.
    {"the sounds the audio manager plays by position", "prefabs/audio_manager.jsonc", "",
     "AudioManager", "sounds", -1,
     "scenes/main_menu.jsonc: AudioManager: AudioManager.sounds: needs at least 21 entries, has "
     "0: AudioManager reads them by position"},
    {"the animator of every product button", "prefabs/choice/product_button.jsonc", "", "animator",
     nullptr, -1,
     "scenes/product_choice.jsonc: Manager: MainSelectionManager.btns[1]: object "
     "\"DonutButton\" has no Animator, which MainSelectionManager needs there"},
};

// Takes out of `doc` what the case removes; false when it is not there to remove.
bool remove(rt::Json& doc, const Removal& r) {
    if (!r.key) {
        const std::string path = r.object;
        const size_t slash = path.rfind('/');
        rt::Json& siblings = objectAt(doc, path.substr(0, slash))["children"];
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->value("name", "") == path.substr(slash + 1)) {
                siblings.erase(it);
                return true;
            }
        return false;
    }
    rt::Json& object = objectAt(doc, r.object);
    if (!object.contains(r.key)) return false;
    if (!r.field) return object.erase(r.key) == 1;
    rt::Json& component = object[r.key];
    if (r.entry < 0) return component.erase(r.field) == 1;
    component[r.field].at(static_cast<size_t>(r.entry)) = nullptr;
    return true;
}

void PrintTo(const Removal& r, std::ostream* os) {
    *os << r.what;
}

class SceneNeeds : public ::testing::TestWithParam<Removal> {};

TEST_P(SceneNeeds, TheLoaderRefusesTheSceneNamingFileObjectAndField) {
    const Removal& r = GetParam();
    const rt::RwContent disk(TB_SOURCE_DIR "/assets");
    auto files = std::make_shared<rt::MemoryContent>();
    rt::ContentError why;
    for (const std::string& name : disk.list("scenes", ".jsonc"))
        files->set(name, disk.read(name, why).value());

    // The repository's scenes load as they are.
    ASSERT_THAT(rt::SceneFileLoader(files).validateAll(), ::testing::IsEmpty());

    const std::string file = std::string("scenes/") + r.file;
    rt::Json doc =
        rt::Json::parse(disk.read(file, why).value(), nullptr, true, /*ignore_comments=*/true);
    ASSERT_TRUE(remove(doc, r)) << r.what;
    files->set(file, doc.dump());

    const auto problems = rt::SceneFileLoader(files).validateAll();
    EXPECT_THAT(problems, ::testing::Contains(std::string(r.expected))) << r.what;
    // A prefab on its own is not to blame: the scenes that place it give its links.
    if (file.starts_with("scenes/prefabs/")) {
        EXPECT_THAT(problems, ::testing::Each(::testing::Not(::testing::StartsWith(file))));
    }
}

INSTANTIATE_TEST_SUITE_P(RealScenes, SceneNeeds, ::testing::ValuesIn(kRemovals));

}  // namespace
