#!/usr/bin/env bash
# The game in a real X window under Xvfb, driven by xdotool like a player with a mouse:
# a click, a drag and the Escape key must reach the game's objects at the right world points;
# the window must show the scene; hiding the window must hold game time; Escape (through the
# test scene's probe, which then quits) and SIGTERM (SDL's quit event) must end it cleanly.
#
# usage: window_test.sh PROBE_PROGRAM FIXTURE_ASSETS WORK_DIR
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u

probe=$1
assets=$2
work=$3

skip() { echo "SKIP: $*"; exit 77; }
fail() {
    echo "FAIL: $*"
    echo "--- game log ---"
    cat "$log" 2>/dev/null
    exit 1
}

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (Debian packages xvfb, xdotool, imagemagick)"
done

rm -rf "$work"
mkdir -p "$work"
xvfb_pid=
game_pid=
log=/dev/null
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

# A display of our own; Xvfb writes the number it took to fd 3.
# -noreset: otherwise the server resets when its last client leaves (the game's own
# look for a display does), and a window opened during the reset finds no display.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# Waits until the game log has at least N lines matching PATTERN (default 1).
wait_for() {
    local pattern=$1 count=${2:-1}
    for _ in $(seq 100); do
        [ "$(grep -c -- "$pattern" "$log")" -ge "$count" ] && return 0
        sleep 0.1
    done
    fail "no \"$pattern\" (x$count) in the game log after 10 s"
}
# "probe: press at X Y time T" → the N-th such line's X Y T.
probe_line() { grep -- "probe: $1 at" "$log" | sed -n "${2}p" | sed 's/.* at \(.*\) time \(.*\)/\1 \2/'; }
# Whether world point "X Y" is within 0.1 of EX EY.
near() { awk -v p="$1" -v ex="$2" -v ey="$3" 'BEGIN { split(p, a, " "); exit !((a[1]-ex)^2 + (a[2]-ey)^2 < 0.01) }'; }

# Starts the game with its log in WORK_DIR/NAME.log.
start_game() {
    log="$work/$1.log"
    ALSOFT_DRIVERS=none-such "$probe" --assets "$assets" --data-dir "$work/data" --size 640x360 \
        --offline --ads off 2>"$log" &
    game_pid=$!
    # The scene is built before the window opens; the window takes input from its first frame on.
    wait_for "probe: ready"
    wait_for "first frame drawn"
}
window_id() {
    local id
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name '^Tiny Bakery$' 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no window named \"Tiny Bakery\""
}
# Waits up to 10 s for the game to end and checks it ended with status 0.
expect_clean_exit() {
    for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after $1"
    wait "$game_pid"
    local status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "the game ended with status $status after $1"
}

start_game play
# window_id fails inside the command substitution: pass on what it said.
win=$(window_id) || { echo "$win"; exit 1; }
# No window manager runs here: give the window the keyboard as one would.
xdotool windowfocus "$win"
sleep 0.3

# The window is 640x360 and the view 16:9 with half-height 5: 36 pixels per world unit,
# the centre pixel (320, 180) is the world's origin.
xdotool mousemove --window "$win" 320 180 click 1
wait_for "probe: release at"
near "$(probe_line press 1)" 0 0 || fail "the click landed at $(probe_line press 1), not at 0 0"
near "$(probe_line release 1)" 0 0 || fail "the release landed at $(probe_line release 1)"

# A drag from the top right quarter to the bottom left one, a frame or more per step.
xdotool mousemove --window "$win" 480 90 mousedown 1
sleep 0.15
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$win" $((480 - 40 * step)) $((90 + 45 * step / 2))
    sleep 0.05
done
xdotool mouseup 1
wait_for "probe: release at" 2
near "$(probe_line press 2)" 4.44 2.5 || fail "the drag started at $(probe_line press 2), not at 4.44 2.5"
drags=$(grep -c "probe: drag at" "$log")
[ "$drags" -ge 4 ] || fail "only $drags drag reports during the drag"
near "$(probe_line release 2)" -4.44 -2.5 || fail "the drag ended at $(probe_line release 2), not at -4.44 -2.5"

# What the window shows: the scene's sky, with its red square in the middle.
import -window root "$work/screen.png" || fail "import could not read the screen"
eval "$(xdotool getwindowgeometry --shell "$win")"
crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
colours=$(convert "$work/screen.png" -crop "$crop" +repage -format %k info:)
[ "$colours" -ge 3 ] || fail "the window shows only $colours colour(s)"
centre=$(convert "$work/screen.png" -crop "$crop" +repage -format '%[pixel:p{320,180}]' info:)
case "$centre" in
    "srgb(232,74,95)") ;;
    *) fail "the window's centre is $centre, not the scene's red square" ;;
esac

# While the window is hidden the game is held: game time moves on by less than the wall time
# by about the time away.
xdotool mousemove --window "$win" 100 100 click 1
wait_for "probe: press at" 3
before_wall=$(date +%s.%N)
xdotool windowunmap "$win"
wait_for "game and sound paused"
sleep 1.5
xdotool windowmap "$win"
xdotool windowfocus "$win"
wait_for "game and sound resumed"
sleep 0.2
xdotool mousemove --window "$win" 100 100 click 1
wait_for "probe: press at" 4
after_wall=$(date +%s.%N)
t1=$(probe_line press 3 | awk '{print $3}')
t2=$(probe_line press 4 | awk '{print $3}')
awk -v g="$(awk -v a="$t1" -v b="$t2" 'BEGIN{print b-a}')" \
    -v w="$(awk -v a="$before_wall" -v b="$after_wall" 'BEGIN{print b-a}')" \
    'BEGIN { exit !(g <= w - 1.2 && g >= 0) }' ||
    fail "game time went on while the window was hidden (game $t1 → $t2, wall $before_wall → $after_wall)"

# Escape is the back key; the probe answers it by quitting.
xdotool key Escape
wait_for "probe: back"
expect_clean_exit "the back key"

# Without a sound device the game ran silently and said so once.
[ "$(grep -c "without sound" "$log")" -eq 1 ] || fail "the no-sound line is not there exactly once"

# SDL turns SIGTERM into its quit event, as closing the window does.
start_game terminate
kill -TERM "$game_pid"
expect_clean_exit "SIGTERM"

echo "PASS"
