#!/usr/bin/env bash
# Cold start of the game against a bare SDL2 + GLES2 program, each a whole process from its
# launch to its exit just after the first frame is shown, in one Xvfb (Mesa's software GL),
# taken in turn (game, bare, game, bare, ...) so that both see the same machine, each pinned
# to the same two cores. Prints the medians and the median of the pairwise ratios.
#
# usage: bench/cold_start.sh [GAME] [BARE] [RUNS] [CPUS]
#   defaults: build/dev/src/app/tinybakery, build/dev/bench/bare_window/bare_window, 11, 0,1
set -eu
game=${1:-build/dev/src/app/tinybakery}
bare=${2:-build/dev/bench/bare_window/bare_window}
runs=${3:-11}
cpus=${4:-0,1}
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (Debian package xvfb)"; exit 1; }
work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" ALSOFT_DRIVERS=null

# Milliseconds of one whole run of the command.
timed() {
    local start end
    start=$(date +%s%N)
    taskset -c "$cpus" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}
# The first run of each only warms the disk cache.
timed "$game" --seconds 0.001 --ads off --offline --data-dir "$work/data" >/dev/null
timed "$bare" >/dev/null
for _ in $(seq "$runs"); do
    g=$(timed "$game" --seconds 0.001 --ads off --offline --data-dir "$work/data")
    b=$(timed "$bare")
    echo "$g $b" >>"$work/pairs"
done
awk '{ g[NR] = $1; b[NR] = $2; r[NR] = $1 / $2 }
function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
END { n = NR
    printf "cold start to the first frame, whole process, %d runs each on cores '"$cpus"'\n", n
    printf "  game %.0f ms, bare SDL2 + GLES2 %.0f ms (medians); game / bare %.2f (median of the pairs)\n",
        median(g, n), median(b, n), median(r, n) }' "$work/pairs"
