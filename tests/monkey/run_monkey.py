#!/usr/bin/env python3
"""The child monkey over a table of scenes.

For every row of the table (name, scene, product, recipe) and every seed, the game program
starts in that scene and a monkey plays it as a small child would for a while (the length
comes from the seed), then the guide must take the scene to its end. A run fails when the
game logs an error, crashes, or the guide finds the scene stuck. A failing run keeps the
script of its moves (in the work folder) and prints the command that replays it.

Runs go two at a time. Prints one line per row: runs, finished, and the failing seeds.
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys


def read_table(path, only):
    rows = []
    with open(path) as table:
        for line in table:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            name, scene, product, recipe = line
            if only and name not in only:
                continue
            rows.append((name, int(scene), product, int(recipe)))
    return rows


def play_seconds(seed):
    # From a few seconds of poking about to a whole minute of it.
    return 4 + (seed * 7919) % 57


def run_one(game, work, row, seed):
    name, scene, product, recipe = row
    record = os.path.join(work, f"{name}-seed{seed}.txt")
    command = [game, "--headless", "--scene", str(scene), "--product", product,
               "--recipe", str(recipe), "--monkey", str(play_seconds(seed)),
               "--seed", str(seed), "--one-scene", "--record", record]
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=120)
        code, err = done.returncode, done.stderr
    except subprocess.TimeoutExpired:
        code, err = "timeout", "the run took longer than 120 s of real time"
    if code == 0:
        os.remove(record)
        return None
    return seed, code, err


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game")
    parser.add_argument("table")
    parser.add_argument("work")
    parser.add_argument("--runs", type=int, default=100, help="seeds per row")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--only", nargs="*", help="row names")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    failed = False
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for row in read_table(args.table, args.only):
            seeds = range(args.first_seed, args.first_seed + args.runs)
            failures = [f for f in pool.map(lambda s: run_one(args.game, args.work, row, s), seeds)
                        if f]
            print(f"monkey {row[0]} (scene {row[1]}, {row[2]}, recipe {row[3]}): "
                  f"{args.runs} runs, {args.runs - len(failures)} finished", flush=True)
            for seed, code, err in failures[:5]:
                failed = True
                print(f"--- seed {seed} failed (exit {code}):\n{err.strip()[-4000:]}\n")
            if failures:
                failed = True
                seeds = [str(f[0]) for f in failures]
                print("failing seeds: " + " ".join(seeds[:30]) +
                      (f" ... ({len(seeds)} in all)" if len(seeds) > 30 else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
