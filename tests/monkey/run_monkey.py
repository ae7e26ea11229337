#!/usr/bin/env python3
"""The child monkey over a table of rows.

Each row of the table names where a run starts (scene, product, recipe; "any" leaves the
choice to the seed) and how far it goes: "1" ends when its first scene is left, "2" when the
scene after it (past the loading scene) is left too, "loops:N" after N deliveries. For every
row and seed, the game program starts there and a monkey plays each scene as a small child
would for a while (the length comes from the seed), touching the whole window, its edges
included; then the guide must take the scene on to the next. Each seed plays in one of five
window shapes, by turns: 4:3, 16:9, 20:9, 21:9 and 32:9. A run fails when the game logs an
error, crashes, or the guide finds a scene stuck. A failing run keeps the script of its moves
(in the work folder) and prints the command that replays it.

Prints one line per row (runs, finished, the failing seeds), and the runs by shape. With
--check-replay, each run that finished is replayed from its record, and the replay must do
what the run did, frame for frame.
"""
import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

# Window shapes, in pixels: a 4:3 tablet, a 16:9 phone, 20:9 and 21:9 phones, a 32:9 monitor.
SHAPES = [("4:3", "2048x1536"), ("16:9", "1920x1080"), ("20:9", "2400x1080"),
          ("21:9", "2520x1080"), ("32:9", "3840x1080")]


def read_table(path, only):
    rows = []
    with open(path) as table:
        for line in table:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            name, scene, product, recipe, span = line
            if only and name not in only:
                continue
            rows.append((name, int(scene), product, recipe, span))
    return rows


def play_seconds(seed):
    # From a few seconds of poking about to a whole minute of it, in each scene.
    return 4 + (seed * 7919) % 57


def shape_of(seed):
    return SHAPES[seed % len(SHAPES)]


def span_options(span):
    if span == "1":
        return ["--one-scene"]
    if span.startswith("loops:"):
        return ["--loops", span.split(":", 1)[1]]
    return ["--leave", span]


# What a replay must repeat: every scene, sound, report, delivery and guide action, at its
# frame (the program's memory aside).
REPLAYED = {"scene", "sound-play", "sound-stop", "report", "delivery", "guide"}


def events(trace, until=None):
    """The replayed events of a trace before frame `until`, and the frame the run ended at."""
    with open(trace) as f:
        every = [json.loads(line) for line in f]
    end = next((e["frame"] for e in every if e["type"] == "end"), None)
    until = end if until is None else until
    return [json.dumps({k: v for k, v in e.items() if k not in ("t", "memoryKb")},
                       sort_keys=True)
            for e in every if e["type"] in REPLAYED and (until is None or e["frame"] < until)], end


def replays(game, record, trace, timeout):
    """Why the record does not replay the traced run, or None."""
    with open(record) as f:
        command = shlex.split(f.readline().lstrip("# "))
    command[0] = game
    again = trace + ".replay"
    done = subprocess.run(command + ["--trace", again], capture_output=True, text=True,
                          timeout=timeout)
    if done.returncode != 0:
        return f"the replay failed (exit {done.returncode}): {done.stderr.strip()[-2000:]}"
    # The replay ends once its last line has played out, a few frames after the run did;
    # what happens in those frames (the last sounds stopped) is not the run's.
    ran, end = events(trace)
    replayed, _ = events(again, end)
    for i, (a, b) in enumerate(zip(ran, replayed)):
        if a != b:
            return f"the replay differs at event {i}: {a} against {b}"
    if len(ran) != len(replayed):
        return f"the run had {len(ran)} events, the replay {len(replayed)}"
    return None


def run_one(game, work, row, seed, timeout, check_replay):
    name, scene, product, recipe, span = row
    record = os.path.join(work, f"{name}-seed{seed}.txt")
    trace = os.path.join(work, f"{name}-seed{seed}.jsonl")
    command = [game, "--headless", "--scene", str(scene), "--size", shape_of(seed)[1],
               "--monkey", str(play_seconds(seed)), "--seed", str(seed), "--record", record]
    if check_replay:
        command += ["--trace", trace]
    if product != "any":
        command += ["--product", product]
    if recipe != "any":
        command += ["--recipe", recipe]
    command += span_options(span)
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
        code, err = done.returncode, done.stderr
    except subprocess.TimeoutExpired:
        code, err = "timeout", f"the run took longer than {timeout} s of real time"
    if code == 0 and check_replay:
        why = replays(game, record, trace, timeout)
        if why:
            return seed, ("replay", why)
    if code == 0:
        for done_with in (record, trace, trace + ".replay"):
            if os.path.exists(done_with):
                os.remove(done_with)
        return seed, None
    return seed, (code, err)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game")
    parser.add_argument("table")
    parser.add_argument("work")
    parser.add_argument("--runs", type=int, default=100, help="seeds per row")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--only", nargs="*", help="row names")
    parser.add_argument("--timeout", type=float, default=120, help="real seconds per run")
    parser.add_argument("--check-replay", action="store_true",
                        help="replay every finished run from its record and compare")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    failed = False
    by_shape = {shape: [0, 0] for shape, _ in SHAPES}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for row in read_table(args.table, args.only):
            seeds = range(args.first_seed, args.first_seed + args.runs)
            results = list(pool.map(
                lambda s: run_one(args.game, args.work, row, s, args.timeout, args.check_replay),
                seeds))
            failures = [(seed, f) for seed, f in results if f]
            for seed, f in results:
                by_shape[shape_of(seed)[0]][0] += 1
                by_shape[shape_of(seed)[0]][1] += f is None
            print(f"monkey {row[0]} (scene {row[1]}, {row[2]}, recipe {row[3]}, span {row[4]}): "
                  f"{args.runs} runs, {args.runs - len(failures)} finished", flush=True)
            for seed, (code, err) in failures[:5]:
                print(f"--- seed {seed} failed at {shape_of(seed)[0]} (exit {code}):\n"
                      f"{err.strip()[-4000:]}\n")
            if failures:
                failed = True
                seeds = [str(seed) for seed, _ in failures]
                print("failing seeds: " + " ".join(seeds[:30]) +
                      (f" ... ({len(seeds)} in all)" if len(seeds) > 30 else ""))
    print("by shape: " + ", ".join(f"{shape} {done}/{runs}"
                                    for shape, (runs, done) in by_shape.items() if runs))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
