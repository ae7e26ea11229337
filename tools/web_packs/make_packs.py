#!/usr/bin/env python3
"""Splits the game's content into what the web page carries and packs fetched later.

Plan:
1. Read the plan (assets/web/packs.jsonc), the scene table, the cooked image manifest
   and the cooked sounds.
2. A scene's content is every string in its scene file, and in the prefabs it names
   (followed recursively), that is the name of a cooked image or sound. An image is the
   file that holds it: its atlas page (sprites/atlas.json), or its own file.
3. The page part gets the text content the runtime reads at start (scenes, prefabs,
   animation clips, the image manifest, the atlas index) and the images of its scenes and
   folders.
4. Each later pack, in plan order, gets its scenes' images and its sounds, less what
   an earlier part holds; a pack that names nothing takes all that is left. A scene in
   "laterWith" leaves its shared later pages to the pack named there, and does not wait
   for them.
5. Written: the page folder to preload (with packs.json, the index the game reads)
   and one .pack file per later pack, its files one after another, named by its
   content.

Usage: make_packs.py PLAN SOURCE_ASSETS COOKED_ASSETS PAGE_DIR PACKS_DIR
"""
import hashlib
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from jsonc import read_jsonc  # noqa: E402

SOUND_TYPES = (".wav", ".ogg")


def strings_in(value, found):
    if isinstance(value, str):
        found.add(value)
    elif isinstance(value, list):
        for v in value:
            strings_in(v, found)
    elif isinstance(value, dict):
        for v in value.values():
            strings_in(v, found)


def scene_strings(scenes_dir, file):
    """Every string of a scene file and of the prefabs it uses, recursively."""
    found, seen, todo = set(), set(), [os.path.join(scenes_dir, file)]
    while todo:
        path = todo.pop()
        if path in seen or not os.path.exists(path):
            continue
        seen.add(path)
        before = set(found)
        strings_in(read_jsonc(path), found)
        for s in found - before:
            prefab = os.path.join(scenes_dir, "prefabs", s + ".jsonc")
            if os.path.exists(prefab):
                todo.append(prefab)
    return found


def main(plan_file, source, cooked, page_dir, packs_dir):
    plan = read_jsonc(plan_file)
    scenes_dir = os.path.join(source, "scenes")
    table = read_jsonc(os.path.join(scenes_dir, "scenes.jsonc"))["scenes"]
    sprites = read_jsonc(os.path.join(cooked, "sprites", "manifest.json"))
    atlas_file = os.path.join(cooked, "sprites", "atlas.json")
    atlas = read_jsonc(atlas_file) if os.path.exists(atlas_file) else {"pages": {}}
    page_of = {sprite: page for page, info in atlas["pages"].items()
               for sprite in info["sprites"]}
    # A sound is its cooked file, whatever the codec: the name is the file's stem.
    sound_files = {os.path.splitext(f)[0]: f
                   for f in os.listdir(os.path.join(cooked, "sounds"))
                   if os.path.splitext(f)[1] in SOUND_TYPES}
    sounds = sorted(sound_files)

    def image_file(name):
        return "sprites/" + page_of.get(name, name) + ".png"

    def scene_files(scene):
        """The pages a scene draws from (a small sprite may lie in several scenes' pages:
        each scene's own copy counts) and the sprites it names that lie in no page."""
        lists = atlas.get("scenes", {}).get(str(scene), {})
        files = {"sprites/" + p + ".png" for p in lists.get("first", []) + lists.get("later", [])}
        files |= {image_file(n) for n in scene_images.get(scene, []) if n not in page_of}
        return files

    def code_drawn(name):
        """A sprite a scene names comes with the scene; one that lies only in the pages of
        what code draws (or alone) comes by its folder."""
        page = page_of.get(name)
        return page is None or os.path.basename(page).startswith("rest_")

    def sound_file(name):
        return "sounds/" + sound_files[name]

    scene_images = {}
    for index, file in table.items():
        if file:
            strings = scene_strings(scenes_dir, file)
            scene_images[int(index)] = sorted(s for s in strings if s in sprites)

    # Per scene, the files it leaves to another pack, and per pack the files it takes.
    left, brought = {}, {}
    for scene, pack in plan.get("laterWith", {}).items():
        pages = atlas.get("scenes", {}).get(scene, {}).get("later", [])
        files = {"sprites/" + p + ".png" for p in pages
                 if os.path.basename(p).startswith("shared_")}
        left[int(scene)] = files
        brought.setdefault(pack, set()).update(files)

    def images_of(part):
        files = set(brought.get(part.get("name"), set()))
        for scene in part.get("scenes", []):
            files |= scene_files(scene) - left.get(scene, set())
        for prefix in part.get("sprites", []):
            files |= {image_file(s) for s in sprites if s.startswith(prefix) and code_drawn(s)}
        return files

    def sounds_of(part):
        wanted = part.get("sounds", [])
        names = set(sounds) if "*" in wanted else {s for s in wanted if s in sounds}
        return names - set(part.get("except", []))

    # The page part.
    if os.path.exists(page_dir):
        shutil.rmtree(page_dir)
    os.makedirs(page_dir)
    for folder in ("scenes", "animations"):
        shutil.copytree(os.path.join(source, folder), os.path.join(page_dir, folder))
    os.makedirs(os.path.join(page_dir, "sprites"))
    for index_file in ("manifest.json", "atlas.json"):
        if os.path.exists(os.path.join(cooked, "sprites", index_file)):
            shutil.copy(os.path.join(cooked, "sprites", index_file),
                        os.path.join(page_dir, "sprites", index_file))
    taken = set()
    for file in sorted(images_of(plan["page"])):
        target = os.path.join(page_dir, file)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy(os.path.join(cooked, file), target)
        taken.add(file)

    # The later packs.
    if os.path.exists(packs_dir):
        shutil.rmtree(packs_dir)
    os.makedirs(packs_dir)
    all_files = {image_file(s) for s in sprites} | {sound_file(s) for s in sounds}
    for scene in scene_images:
        all_files |= scene_files(scene)
    index = {"packs": [], "sceneNeeds": {}}
    holder = {}
    for part in plan["later"]:
        if any(k in part for k in ("scenes", "sprites", "sounds")):
            files = set(images_of(part))
            files |= {sound_file(s) for s in sounds_of(part)}
        else:
            files = set(all_files)
        files = sorted(files - taken)
        if not files:  # stations still to be made, or all taken before
            continue
        taken.update(files)
        entries, offset, content = [], 0, hashlib.sha256()
        blobs = []
        for f in files:
            with open(os.path.join(cooked, f), "rb") as src:
                data = src.read()
            blobs.append(data)
            content.update(data)
            entries.append({"path": f, "offset": offset, "size": len(data)})
            offset += len(data)
            holder[f] = part["name"]
        # Named by content: a page never unpacks another build's pack, and a server or a
        # cache may keep one for good.
        pack_file = part["name"] + "." + content.hexdigest()[:12] + ".pack"
        with open(os.path.join(packs_dir, pack_file), "wb") as out:
            for data in blobs:
                out.write(data)
        index["packs"].append({"name": part["name"], "file": pack_file, "bytes": offset,
                               "files": entries})

    for scene in sorted(scene_images):
        needs = []
        for file in sorted(scene_files(scene) - left.get(scene, set())):
            pack = holder.get(file)
            if pack and pack not in needs:
                needs.append(pack)
        if needs:
            index["sceneNeeds"][str(scene)] = needs
    with open(os.path.join(page_dir, "packs.json"), "w", encoding="utf-8") as f:
        json.dump(index, f, indent=1)


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
