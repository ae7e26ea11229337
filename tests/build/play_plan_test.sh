#!/usr/bin/env bash
# `make play` builds the target tinybakery alone: every command Ninja would run for it must
# be the game's (its sources, the launcher, the content and the tools that cook it), never a
# test program, a benchmark, the sanitized tree or the web page, which `make test` builds.
# Usage: play_plan_test.sh BUILD_DIR
set -uo pipefail
build=$1
plan=$(ninja -C "$build" -t commands tinybakery) || { echo "FAIL: ninja cannot plan tinybakery"; exit 1; }
status=0
for wanted in "-o src/app/tinybakery " "libtinybakery.so" "sound_synth" "manifest"; do
  grep -qF -- "$wanted" <<<"$plan" || { echo "FAIL: the plan does not make $wanted"; status=1; }
done
# Paths of what must wait for `make test`, looked for below the tree: a clone that lives in
# a folder named web or tests must not look like the web page or a test.
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
binary=$(cd "$build" && pwd -P)
plan=${plan//"$binary"/BUILD}
[ -n "$source" ] && plan=${plan//"$source"/SOURCE}
offending=$(grep -E "/tests/|/bench/|sanitized|/web/|emcc|em\+\+|gtest|benchmark" <<<"$plan" |
            grep -vE "tools/sound_synth|tools/sprite_manifest|tools/cook_sprite" | head -5)
if [ -n "$offending" ]; then
  echo "FAIL: make play would build what the tests need first:"
  echo "$offending" | cut -c1-200
  status=1
fi
[ $status -eq 0 ] && echo "make play builds $(wc -l <<<"$plan") commands, none for the tests"
exit $status
