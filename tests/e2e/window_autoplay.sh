#!/usr/bin/env bash
# The autoplay in a real X window under Xvfb, at real speed: the second half of a loop of each
# product (oven or fryer, icing, packing, delivery), side by side, each with a picture at every scene change. Checks the scene order of each trace,
# that every scene change left a picture that shows something, and a clean end.
#
# usage: window_autoplay.sh GAME WORK_DIR
# Exits 77 (skipped) when Xvfb is missing.
set -u
game=$1
work=$2
here=$(dirname "$0")

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; for l in "$work"/*.log; do echo "--- $l (tail)"; tail -15 "$l"; done; exit 1; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"

rm -rf "$work" && mkdir -p "$work"
xvfb_pids=()
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
    for p in "${xvfb_pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup EXIT

# A display of our own per run: with no window manager, a window is only focused (and so
# not held as "away") when it is alone on its display. Xvfb writes the number it took to fd 3.
start_display() {
    # -noreset: otherwise the server resets when its last client leaves (the game's own
    # look for a display does), and a window opened during the reset finds no display.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display_$1" 2>"$work/xvfb_$1.log" &
    xvfb_pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display_$1" ] && break; sleep 0.1; done
    [ -s "$work/display_$1" ] || fail "Xvfb did not start: $(cat "$work/xvfb_$1.log")"
}

# Test ads would hold each run 10 s at the interstitial; their pacing is checked headless.
for product in cake donut; do
    start_display "$product"
    DISPLAY=":$(head -n1 "$work/display_$product")" ALSOFT_DRIVERS=none-such \
        "$game" --autoplay --product "$product" --recipe 1 --size 640x362 \
        --scene "$([ "$product" = cake ] && echo 4 || echo 10)" --loops 1 \
        --ads off --offline --data-dir "$work/data_$product" --shots "$work/shots_$product" \
        --trace "$work/$product.jsonl" --seconds 130 >"$work/$product.out" 2>"$work/$product.log" &
    pids+=($!)
done
statuses=()
for p in "${pids[@]}"; do wait "$p"; statuses+=($?); done
pids=()

i=0
for product in cake donut; do
    [ "${statuses[$i]}" -eq 0 ] || fail "the $product run ended with status ${statuses[$i]}"
    i=$((i + 1))
    if [ "$product" = cake ]; then scenes="4 1 5 1 6 1 7 1 8"; else scenes="10 1 11 1 12 1 13 1 8"; fi
    python3 "$here/check_trace.py" "$work/$product.jsonl" --scenes "$scenes" \
        --end-contains "1 deliveries" ||
        fail "the $product trace"
    loads=$(grep -c '"type":"scene"' "$work/$product.jsonl")
    shots=$(ls "$work/shots_$product"/*.png 2>/dev/null | wc -l)
    # The run ends as the product choice opens after the delivery, before its picture.
    [ "$shots" -eq $((loads - 1)) ] || fail "$product: $shots pictures for $loads scene changes"
    if command -v convert >/dev/null; then
        for png in "$work/shots_$product"/*.png; do
            colours=$(convert "$png" -format %k info:)
            [ "$colours" -ge 8 ] || fail "$png shows only $colours colours"
        done
    fi
done
echo "PASS"
