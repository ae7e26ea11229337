#!/usr/bin/env bash
# scripts/setup-deps on a system without apt and dpkg (a PATH without them): it names what is
# missing by its usual name and stops, and lets the build go on once everything is found.
# Usage: setup_deps_test.sh SOURCE_DIR WORK_DIR
set -uo pipefail
source=$1 work=$2
rm -rf "$work"
mkdir -p "$work/bin"
for dir in /usr/local/bin /usr/bin /bin; do
  for tool in "$dir"/*; do
    [ -e "$work/bin/$(basename "$tool")" ] || ln -s "$tool" "$work/bin/" 2>/dev/null
  done
done
rm -f "$work/bin/dpkg-query" "$work/bin/apt-get" "$work/bin/rsvg-convert"
bash=$(command -v bash)
status=0
out=$(PATH=$work/bin "$bash" "$source/scripts/setup-deps" play 2>&1)
code=$?
[ $code -ne 0 ] || { echo "FAIL: a missing rsvg-convert let the build go on"; status=1; }
grep -q "rsvg-convert" <<<"$out" || { echo "FAIL: rsvg-convert is not named: $out"; status=1; }
grep -q "apt-get" <<<"$out" && { echo "FAIL: it asks for apt-get on a system without it"; status=1; }

ln -s "$(command -v rsvg-convert)" "$work/bin/"
out=$(PATH=$work/bin "$bash" "$source/scripts/setup-deps" play 2>&1) ||
  { echo "FAIL: with everything there it stopped: $out"; status=1; }
[ $status -eq 0 ] && echo "setup-deps without apt: names what is missing, goes on when all is found"
exit $status
