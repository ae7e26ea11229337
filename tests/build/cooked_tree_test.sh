#!/usr/bin/env bash
# A tree configured as the phone build configures it: the content cooked by another tree
# (TB_COOKED_DIR), no tests, and no pkg-config, so SDL2, GLES2 and OpenAL must come from their
# CMake packages or a plain search. It must configure, plan no cooking and no host tool, link
# the game against the three libraries, and find their headers (the content reader and the
# renderer compile).
# Usage: cooked_tree_test.sh SOURCE_DIR COOKED_DIR WORK_DIR CMAKE
set -uo pipefail
source=$1 cooked=$2 work=$3 cmake=$4
rm -rf "$work"
if ! "$cmake" -S "$source" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTB_COOKED_DIR="$cooked" -DTB_BUILD_TESTS=OFF -DTB_BUILD_BENCH=OFF \
      -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON >"$work.log" 2>&1; then
  tail -20 "$work.log"
  echo "FAIL: the tree does not configure without pkg-config"
  exit 1
fi
status=0
grep -q "PkgConfig::" "$work/build.ninja" && { echo "FAIL: a pkg-config target is linked"; status=1; }
plan=$(ninja -C "$work" -t commands tinybakery)
for unwanted in sound_synth atlas_pack rsvg-convert pngquant "Cooking" "sprite_manifest" scene_lint; do
  grep -qF "$unwanted" <<<"$plan" && { echo "FAIL: the plan runs or builds $unwanted"; status=1; }
done
link=$(ninja -C "$work" -t commands tinybakery_game | tail -1)
for lib in SDL2 GLESv2 openal; do
  grep -q "$lib" <<<"$link" || { echo "FAIL: the game is not linked with $lib"; status=1; }
done
grep -qF "cooked=$cooked" "$work/src/app/content-folders.txt" ||
  { echo "FAIL: the program is not pointed at $cooked"; status=1; }
ninja -C "$work" src/CMakeFiles/rt_content.dir/platform/backends/rwops/rw_content.cpp.o \
  src/platform/backends/gles2/CMakeFiles/rt_gles2.dir/renderer.cpp.o >"$work.build.log" 2>&1 ||
  { tail -20 "$work.build.log"; echo "FAIL: the reader and the renderer do not compile"; status=1; }
[ $status -eq 0 ] && echo "a tree with cooked content and no pkg-config configures and plans no cooking"
exit $status
