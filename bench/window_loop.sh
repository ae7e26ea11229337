#!/usr/bin/env bash
# A whole loop of each product in a real window under Xvfb (Mesa's software GL), at real
# speed, both at once: the peak resident memory of each process (/usr/bin/time), and the
# draw calls per frame of every scene (the game's --stats table).
#
# usage: bench/window_loop.sh [GAME] [SIZE]   (default build/dev/src/app/tinybakery, 1280x723)
set -eu
game=${1:-build/dev/src/app/tinybakery}
size=${2:-1280x723}
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (Debian package xvfb)"; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (Debian package time)"; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

for product in cake donut; do
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display_$product" \
        2>/dev/null &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display_$product" ] && break; sleep 0.1; done
    DISPLAY=":$(head -n1 "$work/display_$product")" ALSOFT_DRIVERS=null \
        /usr/bin/time -v -o "$work/$product.time" \
        "$game" --autoplay --product "$product" --recipe 1 --loops 1 --size "$size" \
        --ads off --offline --data-dir "$work/data_$product" --stats \
        --trace "$work/$product.jsonl" >"$work/$product.out" 2>"$work/$product.log" &
done
wait_for=("$work/cake.time" "$work/donut.time")
for _ in $(seq 400); do
    [ -s "${wait_for[0]}" ] && [ -s "${wait_for[1]}" ] && break
    sleep 1
done
for product in cake donut; do
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/$product.time")
    echo "$product: a whole loop at $size, peak resident memory $((peak / 1024)) MiB"
    sed -n 's/^stats: /  /p' "$work/$product.out"
done
