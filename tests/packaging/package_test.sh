#!/usr/bin/env bash
# Builds the .deb and the .tar.gz with CPack, unpacks each into a throwaway root away from the
# source and build trees, and checks the installed game as a user and a distribution would:
#   - the layout (the launcher in /usr/games in the .deb and bin/ in the archive, the game's
#     library, content, desktop entry, icons, metadata, copyright, changelog, manual page);
#   - the .deb's Depends name the package of every library the launcher and the game link
#     (their NEEDED entries, found with ldd) and of the GL libraries SDL opens by itself at
#     run time (libGL, libEGL); any other library SDL opens must be in SDL's own Depends;
#   - no folder of the build machine inside the programs;
#   - the desktop entry and the metadata pass desktop-file-validate and appstreamcli, and
#     every store picture is in packaging/screenshots/;
#   - --version; a --screenshot of the menu, pixel for pixel the build tree's own;
#   - a whole loop played headless from the throwaway root;
#   - the window (SDL's offscreen driver, asked for by name) keeps its settings under the
#     user's data folder ($HOME/.local/share/tinybakery).
# Usage: package_test.sh BUILD_DIR SOURCE_DIR WORK_DIR VERSION CPACK
set -euo pipefail
build=$1 source=$2 work=$3 version=$4 cpack=$5
app_id=com.tinybakery.game
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (scripts/setup-deps installs it)" >&2; exit 1; }; }
for tool in dpkg-deb dpkg ldd readelf ldconfig desktop-file-validate appstreamcli identify compare; do
  need "$tool"
done

rm -rf "$work"
mkdir -p "$work/away"
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$work"/packages/tinybakery_"$version"_*.deb)
tgz=$work/packages/tinybakery-$version-Linux.tar.gz
[ -f "$tgz" ] || { echo "FAIL: no $tgz" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/deb"
mkdir -p "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"

# --- Depends against what the programs load -------------------------------------------------
depends=" $(dpkg-deb -f "$deb" Depends | sed -E 's/\([^)]*\)//g; s/[,|]/ /g') "
sdl_depends=" $(dpkg-query -W -f='${Depends}' 'libsdl2-2.0-0' 2>/dev/null |
                sed -E 's/\([^)]*\)//g; s/[,|]/ /g') "
package_of() { # a library's file → the package that installed it
  local file=$1 real
  real=$(readlink -f "$file")
  for candidate in "$file" "$real" "/usr$file" "/usr$real" "${real#/usr}"; do
    dpkg -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1 && return 0
  done
  return 1
}
needs_package() { # WHY FILE [also-ok-if-SDL-depends]
  local why=$1 file=$2 sdl_ok=${3:-} package
  package=$(package_of "$file") || { fail "$why: $file belongs to no package"; return; }
  [[ $depends == *" $package "* ]] && return
  [ -n "$sdl_ok" ] && [[ $sdl_depends == *" $package "* ]] && return
  fail "$why: the .deb does not depend on $package ($file); Depends:$depends"
}
for elf in usr/games/tinybakery usr/lib/games/tinybakery/libtinybakery.so; do
  [ -f "$work/deb/$elf" ] || { fail "the .deb has no $elf"; continue; }
  # What it links itself (its NEEDED entries), found where ldd finds them; what those
  # libraries need in turn is their own packages' business.
  resolved=$(LD_LIBRARY_PATH= ldd "$work/deb/$elf")
  for name in $(readelf -d "$work/deb/$elf" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p'); do
    file=$(awk -v n="$name" '$1 == n && $2 == "=>" { print $3; exit }
                             $1 ~ "/" n "$" { print $1; exit }' <<<"$resolved")
    [ -n "$file" ] || { fail "$elf: ldd does not find $name"; continue; }
    needs_package "$elf links it" "$file"
  done
done
# SDL opens the GL libraries itself (libGL for GLX on X11, libEGL for EGL, Wayland and the
# offscreen driver), so no link names them; the offscreen run shows what it opened here.
loaded=$(cd "$work/away" && LD_DEBUG=files SDL_VIDEODRIVER=offscreen HOME="$work/home-ld" \
         "$work/deb/usr/games/tinybakery" --screenshot ld.png --size 64x36 2>&1 >/dev/null |
         sed -nE 's/.*file=([^ ]+) \[0\];  dynamically loaded by .*libSDL2[^ ]*.*/\1/p' | sort -u)
[[ $loaded == *libEGL.so.1* ]] || fail "the offscreen run did not show SDL opening libEGL ($loaded)"
for name in $loaded libGL.so.1 libEGL.so.1; do
  file=$(ldconfig -p | awk -v n="$name" '$1 == n { print $NF; exit }')
  [ -n "$file" ] || { fail "no $name on this machine"; continue; }
  if [ "$name" = libGL.so.1 ] || [ "$name" = libEGL.so.1 ]; then
    needs_package "SDL opens it for its GL context" "$file"
  else
    needs_package "SDL opens it" "$file" sdl-depends
  fi
done

# --- The installed game, from each throwaway root --------------------------------------------
# The build tree's own picture, to compare the installed games with.
reference=$work/reference.png
SDL_VIDEODRIVER=offscreen "$build/src/app/tinybakery" --screenshot "$reference" --at 2 \
  --size 640x360 2>"$work/reference.log" ||
  { cat "$work/reference.log" >&2; echo "FAIL: the build tree's game took no picture" >&2; exit 1; }

check_prefix() {
  local kind=$1 prefix=$2 program=$3 home=$work/home-$1
  local game=$prefix/$program
  for f in "$program" lib/games/tinybakery/libtinybakery.so share/tinybakery/scenes/scenes.jsonc \
           share/tinybakery/scenes/prefabs share/tinybakery/animations \
           share/tinybakery/sprites/manifest.json share/tinybakery/sounds/sounds.jsonc \
           share/tinybakery/sounds/click.wav share/applications/$app_id.desktop \
           share/metainfo/$app_id.metainfo.xml share/icons/hicolor/scalable/apps/$app_id.svg \
           share/doc/tinybakery/copyright share/doc/tinybakery/changelog.gz \
           share/man/man6/tinybakery.6.gz; do
    [ -e "$prefix/$f" ] || fail "$kind: $f is not installed"
  done
  for size in 16 22 24 32 48 64 128 256 512; do
    local icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
      fail "$kind: no ${size}x${size} icon"
  done
  [ -e "$(dirname "$game")/content-folders.txt" ] && fail "$kind: the build tree's note was installed"
  for dir in "$build" "$source"; do
    for elf in "$game" "$prefix/lib/games/tinybakery/libtinybakery.so"; do
      grep -qF "$dir" "$elf" && fail "$kind: $(basename "$elf") names $dir"
    done
  done
  grep -q "invalid" "$prefix/share/metainfo/$app_id.metainfo.xml" &&
    fail "$kind: the metadata names a made-up address"

  local out
  out=$(desktop-file-validate "$prefix/share/applications/$app_id.desktop" 2>&1) ||
    fail "$kind: desktop-file-validate failed"
  [ -z "$out" ] || fail "$kind: desktop-file-validate says: $out"
  out=$(appstreamcli validate --no-net --pedantic --no-color \
        "$prefix/share/metainfo/$app_id.metainfo.xml" 2>&1) || fail "$kind: appstreamcli failed"
  [ "$out" = "✔ Validation was successful." ] || fail "$kind: appstreamcli says: $out"

  # Started from the prefix, from a folder that is neither tree, with a fresh home. (Not in a
  # subshell: a failure must count.)
  pushd "$work/away" >/dev/null
  local saved_home=${HOME:-}
  export HOME=$home SDL_VIDEODRIVER=offscreen
  unset XDG_DATA_HOME
  out=$("$game" --version) || fail "$kind: --version failed"
  [ "$out" = "tinybakery $version" ] || fail "$kind: --version printed \"$out\""

  "$game" --screenshot "$kind.png" --at 2 --size 640x360 2>"$kind-shot.log" ||
    fail "$kind: no screenshot: $(cat "$kind-shot.log")"
  local colours
  colours=$(identify -format '%k' "$kind.png" 2>/dev/null || echo 0)
  [ "$colours" -gt 100 ] || fail "$kind: the menu picture is blank ($colours colours)"
  local differ
  differ=$(compare -metric AE "$kind.png" "$reference" null: 2>&1 || true)
  [ "$differ" = "0" ] || fail "$kind: the menu differs from the build tree's in $differ pixels"
  [ -e "$home" ] && fail "$kind: the picture wrote into the home folder ($home)"

  "$game" --headless --autoplay --seed 3 --loops 1 --seconds 600 >"$kind-loop.log" 2>&1 ||
    fail "$kind: the headless loop failed: $(tail -3 "$kind-loop.log")"
  grep -q "1 deliveries" "$kind-loop.log" ||
    fail "$kind: the headless loop did not deliver: $(tail -3 "$kind-loop.log")"

  "$game" --seconds 3 --offline >"$kind-window.log" 2>&1 ||
    fail "$kind: the window did not run: $(tail -3 "$kind-window.log")"
  local settings=$home/.local/share/tinybakery/settings.json
  [ -s "$settings" ] || fail "$kind: no settings under the user's data folder ($settings)"
  export HOME=$saved_home
  unset SDL_VIDEODRIVER
  popd >/dev/null
}

# The store pictures the metadata would list are in the repository, at the size it states.
while read -r file _ _ _; do
  case "$file" in ''|'#'*) continue ;; esac
  [ "$(identify -format '%wx%h' "$source/packaging/screenshots/$file" 2>/dev/null)" = "1280x720" ] ||
    fail "store picture $file is missing or not 1280x720 (scripts/take-store-screenshots takes it)"
done <"$source/packaging/screenshots.txt"

check_prefix deb "$work/deb/usr" games/tinybakery
check_prefix tgz "$work/tgz/tinybakery-$version-Linux" bin/tinybakery

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the work is in $work" >&2
  exit 1
fi
echo "packages: $(basename "$deb") and $(basename "$tgz") install and run"
