#!/usr/bin/env bash
# A whole loop of each product in a real window under Xvfb (Mesa's software GL), at real
# speed, both at once: the peak resident memory of each process (/usr/bin/time), and the
# draw calls per frame of every scene (the game's --stats table). The bare SDL2 + GLES2
# window (bench/bare_window) is measured beside them for a few seconds: its peak is what the
# software GL driver and SDL take by themselves, so the game's own share is the difference.
#
# usage: bench/window_loop.sh [GAME] [SIZE] [BARE]
#   defaults: build/dev/src/app/tinybakery, 1280x723, the bare window beside GAME's build
set -eu
game=${1:-build/dev/src/app/tinybakery}
size=${2:-1280x723}
bare=${3:-$(dirname "$game")/../../bench/bare_window/bare_window}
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
if [ -x "$bare" ]; then
    # A display of its own: opened on a game's, it would take the focus, and a game that
    # loses the focus holds itself as a phone's app does in the background, to the end.
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display_bare" \
        2>/dev/null &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display_bare" ] && break; sleep 0.1; done
    DISPLAY=":$(head -n1 "$work/display_bare")" /usr/bin/time -v -o "$work/bare.time" \
        "$bare" --size "$size" --hold 5 >/dev/null 2>&1 || true
fi
wait_for=("$work/cake.time" "$work/donut.time")
for _ in $(seq 400); do
    [ -s "${wait_for[0]}" ] && [ -s "${wait_for[1]}" ] && break
    sleep 1
done
bare_peak=0
[ -s "$work/bare.time" ] &&
    bare_peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/bare.time")
[ "$bare_peak" -gt 0 ] && echo "bare SDL2 + GLES2 window: peak resident memory $((bare_peak / 1024)) MiB"
for product in cake donut; do
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/$product.time")
    line="$product: a whole loop at $size, peak resident memory $((peak / 1024)) MiB"
    [ "$bare_peak" -gt 0 ] && line="$line, the game's own $(((peak - bare_peak) / 1024)) MiB"
    echo "$line"
    sed -n 's/^stats: /  /p' "$work/$product.out"
done
