#!/usr/bin/env bash
# Debian's lintian on the .deb: an error or a warning fails; what it only notes (I:, P:) is
# printed. Skipped (77) only where lintian is not installed; scripts/setup-deps installs it.
# Usage: lintian_test.sh PACKAGES_DIR VERSION
set -uo pipefail
dir=$1 version=$2
command -v lintian >/dev/null || { echo "skipped: lintian is not installed"; exit 77; }
deb=$(ls "$dir"/tinybakery_"$version"_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no .deb in $dir (the package test builds it)"; exit 1; }
report=$(lintian --no-cfg --display-info --pedantic --tag-display-limit 0 "$deb" 2>&1)
echo "$report"
if grep -qE '^(E|W): ' <<<"$report"; then
  echo "FAIL: lintian has errors or warnings on $(basename "$deb")"
  exit 1
fi
echo "lintian: $(basename "$deb") has no error or warning"
