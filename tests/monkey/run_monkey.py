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

Prints one line per row (its seeds, runs, finished, the failing seeds), then the runs by
shape, what they played (deliveries, scenes opened, each scene and each product and recipe
reached, from the scene lines of the records), the failures and the time. With
--distinct-seeds no two runs share a seed. With --check-replay, each run that finished is
replayed from its record, and the replay must do what the run did, frame for frame.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import shlex
import signal
import subprocess
import sys
import time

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


def played(record):
    """What a run played, from the scene lines of its record: the scenes it opened (the
    loading scene aside), the deliveries made, and the product and recipe of each station."""
    scenes, stations = [], set()
    if os.path.exists(record):
        with open(record) as f:
            for line in f:
                if not line.startswith("# scene "):
                    continue
                words = line[len("# scene "):].replace("(", "").replace(")", "").replace(
                    ",", "").split()
                if int(words[0]) == LOADING_SCENE:
                    continue
                scenes.append(int(words[0]))
                if len(words) == 4:  # "N (cake, recipe 1)"
                    stations.add(f"{words[1]} {words[3]}")
    deliveries = sum(1 for a, b in zip(scenes, scenes[1:])
                     if a in DELIVERY_SCENES and b == PRODUCT_CHOICE)
    return {"scenes": scenes, "deliveries": deliveries, "stations": stations}


LOADING_SCENE, PRODUCT_CHOICE, DELIVERY_SCENES = 1, 8, (7, 13)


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
    what = played(record)
    if code == 0 and check_replay:
        why = replays(game, record, trace, timeout)
        if why:
            return seed, ("replay", why + "\n  the run: " + shlex.join(command)), what
    if code == 0:
        for done_with in (record, trace, trace + ".replay"):
            if os.path.exists(done_with):
                os.remove(done_with)
        return seed, None, what
    if isinstance(code, int) and code < 0:
        code = f"killed by {signal.Signals(-code).name}"
    return seed, (code, failure(command, err)), what


def failure(command, err):
    """What a failed run said: its last lines, the replay of its record where it wrote one,
    and the run's own command, which plays the same moves again (a crash writes no record)."""
    lines = err.strip().splitlines()
    replay = next((lines[i + 1].strip() for i, line in enumerate(lines[:-1])
                   if line.startswith("monkey: replay with")), None)
    # The moves come between the replay and the outcome; their record is in the work folder.
    tail = [line for line in lines[-12:]
            if not line.startswith(("monkey: replay", "the script")) and line.strip() != replay]
    text = "\n".join(tail)[-3000:]
    if replay:
        text += "\n  replay: " + replay
    return text + "\n  the run: " + shlex.join(command)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game")
    parser.add_argument("table")
    parser.add_argument("work")
    parser.add_argument("--runs", type=int, default=100, help="seeds per row")
    parser.add_argument("--loop-runs", type=int, help="seeds per row of whole loops (--runs)")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--distinct-seeds", action="store_true",
                        help="each row takes the seeds after the last row's, so no two runs "
                             "share a seed")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--only", nargs="*", help="row names")
    parser.add_argument("--timeout", type=float, default=120, help="real seconds per run")
    parser.add_argument("--check-replay", action="store_true",
                        help="replay every finished run from its record and compare")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    began = time.monotonic()
    rows, seed = [], args.first_seed
    for row in read_table(args.table, args.only):
        runs = args.loop_runs if args.loop_runs is not None and row[4].startswith("loops:") \
            else args.runs
        first = seed if args.distinct_seeds else args.first_seed
        rows.append((row, range(first, first + runs)))
        seed = first + runs
    # Every run of every row is queued at once, so the pool stays full to the end.
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        queued = [(row, seeds, [pool.submit(run_one, args.game, args.work, row, s, args.timeout,
                                            args.check_replay) for s in seeds])
                  for row, seeds in rows]
        failed_runs = 0
        by_shape = {shape: [0, 0] for shape, _ in SHAPES}
        scenes, stations = collections.Counter(), collections.Counter()
        deliveries = whole_loops = loops_delivered = 0
        for row, seeds, futures in queued:
            results = [f.result() for f in futures]
            failures = [(s, f) for s, f, _ in results if f]
            for s, f, what in results:
                by_shape[shape_of(s)[0]][0] += 1
                by_shape[shape_of(s)[0]][1] += f is None
                scenes.update(what["scenes"])
                stations.update(what["stations"])
                deliveries += what["deliveries"]
                if row[4].startswith("loops:"):
                    whole_loops += 1
                    loops_delivered += what["deliveries"]
            print(f"monkey {row[0]} (scene {row[1]}, {row[2]}, recipe {row[3]}, span {row[4]}, "
                  f"seeds {seeds.start}-{seeds.stop - 1}): {len(results)} runs, "
                  f"{len(results) - len(failures)} finished", flush=True)
            for s, (code, err) in failures[:5]:
                print(f"--- {row[0]} seed {s} failed at {shape_of(s)[0]} ({code if isinstance(code, str) else 'exit ' + str(code)}):\n{err}\n")
            if failures:
                failed_runs += len(failures)
                named = [str(s) for s, _ in failures]
                print(f"failing seeds of {row[0]}: " + " ".join(named[:30]) +
                      (f" ... ({len(named)} in all)" if len(named) > 30 else ""))
    runs = sum(len(seeds) for _, seeds in rows)
    print("by shape: " + ", ".join(f"{shape} {done}/{ran}"
                                    for shape, (ran, done) in by_shape.items() if ran))
    print(f"played: {runs} runs, {sum(scenes.values())} scenes opened, {deliveries} deliveries; "
          f"{whole_loops} runs of whole loops from the menu, {loops_delivered} loops played")
    print("scenes reached: " + ", ".join(f"{n} x{scenes[n]}" for n in sorted(scenes)))
    print("stations played with: " + ", ".join(f"{k} x{stations[k]}" for k in sorted(stations)))
    print(f"failed: {failed_runs} of {runs} runs; {time.monotonic() - began:.0f} s with "
          f"{args.jobs} at a time")
    return 1 if failed_runs else 0


if __name__ == "__main__":
    sys.exit(main())
