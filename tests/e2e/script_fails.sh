#!/usr/bin/env bash
# A script with a bad line must stop the run, name the file and line, and exit 1, headless
# and in a window alike.
# usage: script_fails.sh GAME WORK_DIR NAME "SCRIPT TEXT" EXPECTED_MESSAGE [window]
# In window mode it runs under an Xvfb of its own and exits 77 (skipped) without Xvfb.
set -u
game=$1 work=$2 name=$3 text=$4 expected=$5 mode=${6:-headless}
mkdir -p "$work"
printf '%b\n' "$text" >"$work/$name.txt"
if [ "$mode" = window ]; then
    command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
    rm -f "$work/$name.display"
    # -noreset: otherwise the server resets when its last client leaves (the game's own
    # look for a display does), and a window opened during the reset finds no display.
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/$name.display" \
        2>"$work/$name.xvfb.log" &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null; wait 2>/dev/null' EXIT
    for _ in $(seq 100); do [ -s "$work/$name.display" ] && break; sleep 0.1; done
    [ -s "$work/$name.display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
    DISPLAY=":$(head -n1 "$work/$name.display")" ALSOFT_DRIVERS=none-such \
        "$game" --script "$work/$name.txt" --seconds 60 --ads off --size 640x362 \
        >"$work/$name.out" 2>&1
else
    "$game" --headless --script "$work/$name.txt" --seconds 120 >"$work/$name.out" 2>&1
fi
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, not 1"; cat "$work/$name.out"; exit 1; }
grep -qF -- "$expected" "$work/$name.out" || {
    echo "FAIL: no \"$expected\" in:"; tail -5 "$work/$name.out"; exit 1; }
echo "ok ($mode): $(grep -F -- "$expected" "$work/$name.out" | head -1)"
