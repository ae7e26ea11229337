#!/usr/bin/env python3
"""Single mutations of every scene and prefab: does scene_lint refuse what the game cannot play?

Plan: read each scene file of the table and each prefab, and list every single mutation of
it: remove a component, remove a field of a component (also of an override), remove a
child, set a reference (a value naming an object of the file) or one entry of a list of
references to null. For each, write the mutated file into a private copy of the scenes and
run scene_lint on the copy. When lint passes, play the scenes that use the file (the file's
own scene, or every scene placing the prefab) headless with the guide, one scene each
(`--one-scene`; the loading scene must open the next one by itself), under a time limit,
and take the worst outcome: crash (the program dies by a signal), stuck (the guide gives
up, or the time limit), fault (finished, but an error line was logged) or finished.

Prints the figures and every mutation that passed lint and did not finish cleanly;
`--sample N` takes every N-th mutation only, `--only FILE` one file's, `--kinds` some kinds.
"""
import argparse
import concurrent.futures
import copy
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from jsonc import read_jsonc  # noqa: E402

OBJECT_KEYS = {"name", "position", "rotation", "scale", "active", "children", "prefab",
               "overrides"}
OUTCOMES = ["refused", "crash", "stuck", "fault", "finished"]
LOADING_SCENE = 1


def objects_of(doc):
    """The top-level objects of a scene file, or the one object of a prefab file."""
    return doc["objects"] if "objects" in doc else [doc]


def names_in(objects):
    """Every object name in the tree: a string value naming one is taken for a reference."""
    found = set()
    for obj in objects:
        if isinstance(obj, dict):
            if isinstance(obj.get("name"), str):
                found.add(obj["name"])
            if isinstance(obj.get("prefab"), str):
                found.add(obj["prefab"].split("/")[-1])
            found |= names_in(obj.get("children", []))
    return found


def is_reference(value, names):
    return isinstance(value, str) and value.split("/")[0] in names


def mutations(doc):
    """(kind, description, mutated document) for every single mutation of `doc`."""
    names = names_in(objects_of(doc))
    found = []

    def at(path):
        node = doc_copy = copy.deepcopy(doc)
        for step in path:
            node = node[step]
        return doc_copy, node

    def component_fields(path, label, value):
        # A component's fields, or a list of such (several components of one type).
        entries = [(path, value)] if isinstance(value, dict) else \
            [(path + [i], v) for i, v in enumerate(value) if isinstance(v, dict)] \
            if isinstance(value, list) else []
        for cpath, fields in entries:
            for field, v in fields.items():
                d, parent = at(cpath)
                del parent[field]
                found.append(("field", f"{label}.{field} removed", d))
                if is_reference(v, names):
                    d, parent = at(cpath)
                    parent[field] = None
                    found.append(("null", f"{label}.{field} set to null", d))
                elif isinstance(v, list):
                    for i, entry in enumerate(v):
                        if is_reference(entry, names):
                            d, parent = at(cpath)
                            parent[field][i] = None
                            found.append(("null", f"{label}.{field}[{i}] set to null", d))

    def walk(path, label):
        _, obj = at(path)
        if not isinstance(obj, dict):
            return
        name = obj.get("name", obj.get("prefab", "?"))
        here = f"{label}/{name}" if label else name
        for key, value in obj.items():
            if key in OBJECT_KEYS:
                continue
            d, parent = at(path)
            del parent[key]
            found.append(("component", f"{here}: {key} removed", d))
            component_fields(path + [key], f"{here}: {key}", value)
        for target, comps in obj.get("overrides", {}).items():
            if isinstance(comps, dict):
                for key, value in comps.items():
                    if key not in OBJECT_KEYS:
                        component_fields(path + ["overrides", target, key],
                                         f"{here}: override {target or '(root)'} {key}", value)
        for i, child in enumerate(obj.get("children", [])):
            d, parent = at(path)
            del parent["children"][i]
            child_name = child.get("name", child.get("prefab", "?")) if isinstance(child, dict) \
                else "?"
            found.append(("child", f"{here}/{child_name} removed", d))
            walk(path + ["children", i], here)

    if "objects" in doc:
        for i, root in enumerate(doc["objects"]):
            d = copy.deepcopy(doc)
            del d["objects"][i]
            found.append(("child", f"{root.get('name', root.get('prefab', '?'))} removed", d))
            walk(["objects", i], "")
    else:
        walk([], "")
    return found


def prefabs_placed(doc, prefab_docs, seen=None):
    """Every prefab a file places, directly or through other prefabs."""
    seen = set() if seen is None else seen

    def visit(obj):
        if not isinstance(obj, dict):
            return
        if isinstance(obj.get("prefab"), str) and obj["prefab"] not in seen:
            seen.add(obj["prefab"])
            if obj["prefab"] in prefab_docs:
                visit(prefab_docs[obj["prefab"]])
        for child in obj.get("children", []):
            visit(child)

    for obj in objects_of(doc):
        visit(obj)
    return seen


def left_loading(trace):
    """Whether a run of the loading scene went on to another scene."""
    with open(trace) as f:
        return any(event.get("type") == "scene" and event.get("index") != LOADING_SCENE
                   for event in map(json.loads, f))


def read_rows(path):
    """scene → [(product, recipe)] from the monkey's table (rows that fix both)."""
    rows = {}
    with open(path) as table:
        for line in table:
            line = line.split("#", 1)[0].split()
            if line and line[2] != "any" and line[3] != "any":
                played = rows.setdefault(int(line[1]), [])
                if (line[2], int(line[3])) not in played:
                    played.append((line[2], int(line[3])))
    return rows


class Study:
    def __init__(self, args):
        self.args = args
        self.scenes_dir = os.path.join(args.assets, "scenes")
        table = read_jsonc(os.path.join(self.scenes_dir, "scenes.jsonc"))["scenes"]
        items = table.items() if isinstance(table, dict) else enumerate(table)
        self.scene_files = {int(k): v for k, v in items if v}
        self.rows = read_rows(args.table)
        self.prefab_docs = {}
        prefab_root = os.path.join(self.scenes_dir, "prefabs")
        for folder, _, files in os.walk(prefab_root):
            for f in sorted(files):
                if f.endswith(".jsonc"):
                    rel = os.path.relpath(os.path.join(folder, f), prefab_root)[:-6]
                    self.prefab_docs[rel] = read_jsonc(os.path.join(folder, f))
        self.placed = {index: prefabs_placed(read_jsonc(os.path.join(self.scenes_dir, f)),
                                             self.prefab_docs)
                       for index, f in self.scene_files.items()}
        self.local = threading.local()
        self.work = tempfile.mkdtemp(prefix="scene-mutations-")

    def files(self):
        """(file relative to scenes/, the build indices it is played in)."""
        for index, f in sorted(self.scene_files.items()):
            yield f, [index]
        for prefab in sorted(self.prefab_docs):
            yield f"prefabs/{prefab}.jsonc", [i for i in sorted(self.placed)
                                              if prefab in self.placed[i]]

    def copy_dir(self):
        # One copy of the scenes per worker thread, restored after each mutation.
        if not hasattr(self.local, "dir"):
            self.local.dir = tempfile.mkdtemp(dir=self.work)
            shutil.copytree(self.scenes_dir, os.path.join(self.local.dir, "scenes"))
            # The rest of the content (animation clips, ...) as it is.
            for entry in os.listdir(self.args.assets):
                if entry != "scenes":
                    os.symlink(os.path.abspath(os.path.join(self.args.assets, entry)),
                               os.path.join(self.local.dir, entry))
        return self.local.dir

    def play(self, assets, scene):
        worst = "finished", ""
        for product, recipe in self.rows.get(scene, [("cake", 0)]):
            command = [self.args.game, "--headless", "--assets", assets, "--scene", str(scene),
                       "--ads", "off"]
            # The loading scene has nothing to play: it must open the next scene by itself.
            trace = os.path.join(assets, "trace.jsonl")
            command += ["--seconds", "8", "--trace", trace] if scene == LOADING_SCENE else \
                ["--product", product, "--recipe", str(recipe), "--autoplay", "--one-scene"]
            try:
                done = subprocess.run(command, capture_output=True, text=True,
                                      timeout=self.args.time_limit)
                out = done.stdout + done.stderr
                if done.returncode == 2:
                    raise RuntimeError(f"the game refused its command line: {out}")
                # A run that logs an error line ends with status 1 however it went; it was
                # stuck only if it also says so.
                faulted = re.search(r"^error: |\berror: ", out, re.M)
                stuck = done.returncode != 0 and (not faulted or "stuck in scene" in out or
                                                  "not finished within" in out)
                if done.returncode < 0:
                    outcome = "crash"
                elif stuck or (scene == LOADING_SCENE and not left_loading(trace)):
                    outcome = "stuck"
                elif faulted:
                    outcome = "fault"
                else:
                    outcome = "finished"
                why = "\n".join(line for line in out.splitlines()
                                if "error" in line or "stuck" in line or "autoplay" in line)[-600:]
            except subprocess.TimeoutExpired:
                outcome, why = "stuck", f"no end within {self.args.time_limit} s"
            if OUTCOMES.index(outcome) < OUTCOMES.index(worst[0]):
                worst = outcome, f"scene {scene} ({product}, recipe {recipe}): {why}"
        return worst

    def run(self, job):
        rel, scenes, kind, what, doc = job
        assets = self.copy_dir()
        target = os.path.join(assets, "scenes", rel)
        original = os.path.join(self.scenes_dir, rel)
        try:
            with open(target, "w") as f:
                json.dump(doc, f, indent=1)
            lint = subprocess.run([self.args.lint, assets], capture_output=True, text=True)
            if lint.returncode != 0:
                return rel, kind, what, "refused", lint.stdout.splitlines()[0]
            worst = "finished", ""
            for scene in scenes:
                result = self.play(assets, scene)
                if OUTCOMES.index(result[0]) < OUTCOMES.index(worst[0]):
                    worst = result
            return (rel, kind, what) + worst
        finally:
            shutil.copyfile(original, target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game")
    parser.add_argument("lint")
    parser.add_argument("assets", help="the source assets folder (holding scenes/)")
    parser.add_argument("table", help="the monkey's table of scenes, products and recipes")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--time-limit", type=float, default=30, help="seconds of real time")
    parser.add_argument("--sample", type=int, default=1, help="every N-th mutation")
    parser.add_argument("--only", help="one file, relative to scenes/")
    parser.add_argument("--kinds", default="component,field,child,null",
                        help="the kinds of mutation, comma-separated")
    parser.add_argument("--expect-clean", action="store_true",
                        help="exit 1 when a mutation passes lint and does not finish cleanly")
    args = parser.parse_args()

    study = Study(args)
    jobs = []
    for rel, scenes in study.files():
        if args.only and rel != args.only:
            continue
        for kind, what, doc in mutations(read_jsonc(os.path.join(study.scenes_dir, rel))):
            if kind in args.kinds.split(","):
                jobs.append((rel, scenes, kind, what, doc))
    jobs = jobs[::args.sample]

    counts = {}
    bad = []
    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for rel, kind, what, outcome, why in pool.map(study.run, jobs):
                counts.setdefault(kind, dict.fromkeys(OUTCOMES, 0))[outcome] += 1
                if outcome not in ("refused", "finished"):
                    bad.append(f"{outcome}: {rel}: {what}\n    {why.replace(chr(10), chr(10) + '    ')}")
    finally:
        shutil.rmtree(study.work, ignore_errors=True)

    for line in sorted(bad):
        print(line)
    total = dict.fromkeys(OUTCOMES, 0)
    print(f"{'mutation':<10} {'count':>6} " + " ".join(f"{o:>9}" for o in OUTCOMES))
    for kind, c in sorted(counts.items()):
        for o in OUTCOMES:
            total[o] += c[o]
        print(f"{kind:<10} {sum(c.values()):>6} " + " ".join(f"{c[o]:>9}" for o in OUTCOMES))
    print(f"{'all':<10} {sum(total.values()):>6} " + " ".join(f"{total[o]:>9}" for o in OUTCOMES))
    return 1 if args.expect_clean and bad else 0


if __name__ == "__main__":
    sys.exit(main())
