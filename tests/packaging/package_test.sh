#!/usr/bin/env bash
# Builds the .deb and the .tar.gz with CPack, unpacks each into a scratch root away from the
# source and build trees, and checks the installed game as a user would meet it:
#   - the standard layout (program, content, desktop entry, icons, AppStream metadata);
#   - no folder of the build machine inside the program;
#   - the desktop entry and the metadata pass desktop-file-validate and appstreamcli, and
#     every store picture the metadata lists is in packaging/screenshots/;
#   - --version; a --screenshot of the menu, pixel for pixel the build tree's own;
#   - a headless run that plays the menu into the product choice and writes its settings
#     under the user's data directory ($HOME/.local/share/tinybakery).
# Usage: package_test.sh BUILD_DIR SOURCE_DIR WORK_DIR VERSION CPACK
set -euo pipefail
build=$1 source=$2 work=$3 version=$4 cpack=$5
app_id=com.tinybakery.game
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (scripts/setup-deps installs it)" >&2; exit 1; }; }
for tool in dpkg-deb desktop-file-validate appstreamcli identify compare; do need "$tool"; done

rm -rf "$work"
mkdir -p "$work/away"
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$work"/packages/tinybakery_"$version"_*.deb)
tgz=$work/packages/tinybakery-$version-Linux.tar.gz
[ -f "$tgz" ] || { echo "FAIL: no $tgz" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libopenal1 libgles2; do
  [[ $depends == *"$lib"* ]] || fail ".deb does not depend on $lib (Depends: $depends)"
done

dpkg-deb -x "$deb" "$work/deb"
mkdir -p "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"

# The build tree's own picture, to compare the installed games with.
reference=$work/reference.png
SDL_VIDEODRIVER=offscreen "$build/src/app/tinybakery" --screenshot "$reference" --at 2 \
  --ads off --size 640x360 --data-dir "$work/reference-data" 2>"$work/reference.log" ||
  { cat "$work/reference.log" >&2; echo "FAIL: the build tree's game took no picture" >&2; exit 1; }

check_prefix() {
  local kind=$1 prefix=$2 home=$work/home-$1
  local game=$prefix/bin/tinybakery
  for f in bin/tinybakery share/tinybakery/scenes/scenes.jsonc share/tinybakery/scenes/prefabs \
           share/tinybakery/animations share/tinybakery/sprites/manifest.json \
           share/tinybakery/sounds/sounds.jsonc share/tinybakery/sounds/click.wav \
           share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
           share/icons/hicolor/scalable/apps/$app_id.svg; do
    [ -e "$prefix/$f" ] || fail "$kind: $f is not installed"
  done
  for size in 16 22 24 32 48 64 128 256 512; do
    local icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
      fail "$kind: no ${size}x${size} icon"
  done
  [ -e "$prefix/bin/content-folders.txt" ] && fail "$kind: the build tree's note was installed"
  for dir in "$build" "$source"; do
    grep -qF "$dir" "$game" && fail "$kind: the program names $dir"
  done

  local out
  out=$(desktop-file-validate "$prefix/share/applications/$app_id.desktop" 2>&1) ||
    fail "$kind: desktop-file-validate failed"
  [ -z "$out" ] || fail "$kind: desktop-file-validate says: $out"
  out=$(appstreamcli validate --no-net --pedantic --no-color \
        "$prefix/share/metainfo/$app_id.metainfo.xml" 2>&1) || fail "$kind: appstreamcli failed"
  [ "$out" = "✔ Validation was successful." ] || fail "$kind: appstreamcli says: $out"

  # Started from the prefix, from a folder that is neither tree, with a fresh home.
  (
    cd "$work/away"
    export HOME=$home SDL_VIDEODRIVER=offscreen
    unset XDG_DATA_HOME
    out=$("$game" --version) || fail "$kind: --version failed"
    [ "$out" = "tinybakery $version" ] || fail "$kind: --version printed \"$out\""

    "$game" --screenshot "$kind.png" --at 2 --ads off --size 640x360 2>"$kind-shot.log" ||
      fail "$kind: no screenshot: $(cat "$kind-shot.log")"
    local colours
    colours=$(identify -format '%k' "$kind.png" 2>/dev/null || echo 0)
    [ "$colours" -gt 100 ] || fail "$kind: the menu picture is blank ($colours colours)"
    local differ
    differ=$(compare -metric AE "$kind.png" "$reference" null: 2>&1 || true)
    [ "$differ" = "0" ] || fail "$kind: the menu differs from the build tree's in $differ pixels"

    printf 'wait 2.5\nclick Canvas/Play\nuntil-scene 8 10\n' >play.txt
    "$game" --headless --script play.txt --trace "$kind-trace.jsonl" --ads off \
      >"$kind-play.log" 2>&1 || fail "$kind: the menu did not lead to the product choice: $(tail -3 "$kind-play.log")"
    local settings=$home/.local/share/tinybakery/settings.json
    grep -q '"AdsPopUp"' "$settings" 2>/dev/null ||
      fail "$kind: no settings under the user's data directory ($settings)"
  )
}

# The store pictures the metadata lists are in the repository, at the size it states.
while read -r file _ _ _; do
  case "$file" in ''|'#'*) continue ;; esac
  [ "$(identify -format '%wx%h' "$source/packaging/screenshots/$file" 2>/dev/null)" = "1280x720" ] ||
    fail "store picture $file is missing or not 1280x720 (scripts/take-store-screenshots takes it)"
done <"$source/packaging/screenshots.txt"

check_prefix deb "$work/deb/usr"
check_prefix tgz "$work/tgz/tinybakery-$version-Linux"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the work is in $work" >&2
  exit 1
fi
echo "packages: $(basename "$deb") and $(basename "$tgz") install and run"
