#!/usr/bin/env bash
# A script with a bad line must stop the run, name the file and line, and exit non-zero.
# usage: script_fails.sh GAME WORK_DIR NAME "SCRIPT TEXT" EXPECTED_MESSAGE
set -u
game=$1 work=$2 name=$3 text=$4 expected=$5
mkdir -p "$work"
printf '%b\n' "$text" >"$work/$name.txt"
"$game" --headless --script "$work/$name.txt" --seconds 120 >"$work/$name.out" 2>&1
status=$?
[ "$status" -ne 0 ] || { echo "FAIL: exit status 0"; cat "$work/$name.out"; exit 1; }
grep -qF -- "$expected" "$work/$name.out" || {
    echo "FAIL: no \"$expected\" in:"; tail -5 "$work/$name.out"; exit 1; }
echo "ok: $(grep -F -- "$expected" "$work/$name.out" | head -1)"
