#!/usr/bin/env bash
# How much faster than real time the headless autoplay plays everything built so far:
# every product and recipe, each a whole loop from the main menu to the delivery, timed
# on the wall clock against the game time its trace covers.
#
# usage: bench/headless_autoplay.sh [GAME]   (default build/dev/src/app/tinybakery)
set -eu
game=${1:-build/dev/src/app/tinybakery}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
total_game=0
total_wall=0
for product in cake donut; do
    for recipe in 0 1 2; do
        for repeat in 1 2 3; do
            start=$(date +%s.%N)
            "$game" --headless --autoplay --loops 1 --product "$product" --recipe "$recipe" \
                --trace "$work/t.jsonl" >/dev/null 2>&1
            end=$(date +%s.%N)
            game_s=$(tail -n 1 "$work/t.jsonl" | sed 's/.*"t":\([0-9.]*\).*/\1/')
            total_game=$(awk -v a="$total_game" -v b="$game_s" 'BEGIN { print a + b }')
            total_wall=$(awk -v a="$total_wall" -v s="$start" -v e="$end" 'BEGIN { print a + e - s }')
        done
    done
done
awk -v g="$total_game" -v w="$total_wall" 'BEGIN {
    printf "18 runs: %.1f s of game time in %.3f s of wall time (process start included): %.0fx real time\n", g, w, g / w }'
