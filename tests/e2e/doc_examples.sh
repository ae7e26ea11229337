#!/usr/bin/env bash
# Runs the examples of a page of docs/ that sit in fenced blocks marked `sh runnable`, one
# line a command, in order, from a scratch folder that has the repository's tests/ and assets/
# beside it; `tinybakery` is the game program under test. Each must end by itself, with
# status 0, within TIMEOUT seconds: an example that never ends (an autoplay without --loops)
# fails here instead of misleading a reader.
# Usage: doc_examples.sh GAME SOURCE_DIR WORK_DIR TIMEOUT PAGE...
set -uo pipefail
game=$1 source=$2 work=$3 limit=$4
shift 4
rm -rf "$work"
mkdir -p "$work/home"
ln -s "$source/tests" "$work/tests"
ln -s "$source/assets" "$work/assets"
status=0 ran=0
for page in "$@"; do
  mapfile -t commands < <(awk '/^```sh runnable/ { on = 1; next } /^```/ { on = 0 } on && NF' "$page")
  for command in "${commands[@]}"; do
    ran=$((ran + 1))
    [[ $command == tinybakery\ * ]] || { echo "FAIL: $page: not a game command: $command"; status=1; continue; }
    echo "run: $command"
    (cd "$work" && HOME=$work/home SDL_VIDEODRIVER=offscreen \
      timeout "$limit" bash -c "\"\$0\" ${command#tinybakery }" "$game" >"$work/out.log" 2>&1)
    code=$?
    if [ $code -eq 124 ]; then
      echo "FAIL: $page: still running after $limit s: $command"
      status=1
    elif [ $code -ne 0 ]; then
      echo "FAIL: $page: status $code: $command"
      tail -5 "$work/out.log"
      status=1
    fi
  done
done
[ $ran -gt 0 ] || { echo "FAIL: no runnable example in $*"; exit 1; }
[ $status -eq 0 ] && echo "$ran examples ran and ended"
exit $status
