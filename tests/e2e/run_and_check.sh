#!/usr/bin/env bash
# Runs the game headless with the given options and a trace, then checks the trace.
# usage: run_and_check.sh GAME WORK_DIR "GAME OPTIONS" [check_trace.py options...]
set -u
game=$1 work=$2 opts=$3
shift 3
here=$(dirname "$0")
rm -rf "$work" && mkdir -p "$work"
# shellcheck disable=SC2086
"$game" --headless --trace "$work/trace.jsonl" $opts >"$work/stdout" 2>"$work/stderr"
status=$?
cat "$work/stdout"
python3 "$here/check_trace.py" "$work/trace.jsonl" --end-status "$status" "$@" || {
    echo "--- stderr (tail) ---"; tail -20 "$work/stderr"; exit 1; }
