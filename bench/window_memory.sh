#!/usr/bin/env bash
# Where a window's memory goes: one whole loop of a product in a real window under Xvfb
# (Mesa's software GL), its resident memory sampled every few milliseconds from
# /proc/PID/smaps_rollup, and /proc/PID/smaps read whole at each new peak. Prints the peak,
# when it came (seconds from the start, and the scene the trace had open), and the peak's
# resident memory by mapping: the heap, anonymous maps by size, and each file's own pages.
#
# usage: bench/window_memory.sh [GAME] [PRODUCT] [SIZE] [INTERVAL_MS]
#   defaults: build/dev/src/app/tinybakery, cake, 1280x723, 20
#   TB_MEMORY_ENV="NAME=VALUE ..." runs the game with those variables (to compare settings);
#   TB_MEMORY_SMAPS=FILE keeps the smaps of the peak
set -eu
game=${1:-build/dev/src/app/tinybakery}
product=${2:-cake}
size=${3:-1280x723}
interval=${4:-20}
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (Debian package xvfb)"; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
# shellcheck disable=SC2086
env ${TB_MEMORY_ENV:-} DISPLAY=":$(head -n1 "$work/display")" ALSOFT_DRIVERS=null \
    "$game" --autoplay --product "$product" --recipe 1 --loops 1 --size "$size" \
    --ads off --offline --data-dir "$work/data" --trace "$work/trace.jsonl" \
    >"$work/out" 2>"$work/log" &
pid=$!
pids+=($pid)
start=$(date +%s.%N)
peak=0
high=0
: >"$work/samples"
while [ -r "/proc/$pid/smaps_rollup" ]; do
    rss=$(sed -n 's/^Rss: *\([0-9]*\) kB/\1/p' "/proc/$pid/smaps_rollup" 2>/dev/null || true)
    [ -n "$rss" ] || break
    now=$(date +%s.%N)
    echo "$now $rss" >>"$work/samples"
    hwm=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$hwm" ] && high=$hwm
    if [ "$rss" -gt "$peak" ]; then
        peak=$rss
        peak_at=$now
        cp "/proc/$pid/smaps" "$work/peak_smaps" 2>/dev/null || true
        cp "/proc/$pid/smaps_rollup" "$work/peak_rollup" 2>/dev/null || true
        lines=0
        [ -f "$work/trace.jsonl" ] && lines=$(wc -l <"$work/trace.jsonl")
    fi
    sleep "0.$(printf '%03d' "$interval")"
done
wait "$pid" || true
[ "$peak" -gt 0 ] || { echo "no samples: the game did not run"; cat "$work/log"; exit 1; }

# The scene open at the peak: the last scene line of the trace written by then.
scene=$(head -n "${lines:-0}" "$work/trace.jsonl" 2>/dev/null |
    grep -o '"type":"scene","index":[0-9]*' | tail -n1 | grep -o '[0-9]*$' || true)
printf '%s: peak resident memory %d MiB (the kernel'"'"'s high-water mark %d MiB), sampled %.1f s after start, scene %s (%d samples)\n' \
    "$product" $((peak / 1024)) $((high / 1024)) "$(echo "$peak_at - $start" | bc)" \
    "${scene:-?}" "$(wc -l <"$work/samples")"
awk '/^(Rss|Anonymous|Shared_Clean|Private_Clean|Private_Dirty|Swap):/ {
         printf "  %-14s %6.1f MiB\n", $1, $2 / 1024 }' "$work/peak_rollup"
# Per mapping: a file's pages summed by file, anonymous maps by size (thread stacks and
# small arenas are under 16 MiB; glibc's arenas reserve 64 MiB).
awk '
    /^[0-9a-f]+-[0-9a-f]+ / { name = $6; next }
    /^Size:/ { size = $2 / 1024 }
    /^Rss:/ {
        n = name
        if (n == "") n = size >= 16 ? sprintf("[anon %.0f MiB map]", size) : "[anon, maps under 16 MiB]"
        rss[n] += $2; count[n]++
    }
    END { for (n in rss) if (rss[n] >= 512) printf "  %8.1f MiB  %3d  %s\n", rss[n] / 1024, count[n], n }
' "$work/peak_smaps" | sort -rn | head -n 30
# The resident memory over the run, the most of each second, and the scenes as they opened:
# when the peak came.
awk -v t0="$start" '{ s = int($1 - t0); if (!(s in m) || $2 > m[s]) m[s] = $2; if (s > last) last = s }
    END { for (s = 0; s <= last; s++) if (s in m) printf "%d %d\n", s, m[s] / 1024 }' \
    "$work/samples" >"$work/timeline"
grep -o '"t":[0-9.]*,"frame":[0-9]*,"type":"scene","index":[0-9]*' "$work/trace.jsonl" |
    sed 's/"t":\([0-9.]*\),.*"index":\([0-9]*\)/\1 \2/' >"$work/scenes" || true
echo "  by second (MiB), [scene] where one opened:"
awk 'NR == FNR { s = int($1); opened[s] = opened[s] "[" $2 "]"; next }
     { printf "%s%d%s", (++n % 20 == 1 ? "   " : " "), $2, opened[$1]; if (n % 20 == 0) print "" }
     END { print "" }' "$work/scenes" "$work/timeline"
[ -n "${TB_MEMORY_SMAPS:-}" ] && cp "$work/peak_smaps" "$TB_MEMORY_SMAPS"
exit 0
