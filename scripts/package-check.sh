#!/usr/bin/env bash
# Builds the two Debian packages (quillmoor and quillmoor-data) from one build with Debian's
# build flags and checks them as Debian and a player's machine would: lintian finds no error
# and no warning, each holds what it should where Debian policy puts it, and the game starts.
# As root (as CI runs) it installs both with apt, starts the game from /usr/games with the pack
# and the system fonts, purges them and finds nothing left; otherwise it unpacks both and starts
# the game from where they lie, and says it skipped the install.
#     scripts/package-check.sh [BUILD_DIR]      (default build/deb, configured from the deb preset)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/deb}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package-check: $*" >&2
  exit 1
}

# Debian's flags with every hardening feature (BIND_NOW among them); CMake reads CFLAGS,
# CXXFLAGS and LDFLAGS, and the preprocessor's (FORTIFY) go with the compilers'.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
if [ "$build" = build/deb ]; then
  cmake --preset deb >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configure failed"; }
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUILL_DEBIAN_LAYOUT=ON -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; fail "configure failed"; }
fi
cmake --build "$build" -j "$(nproc)" --target quillmoor quillmoor-replay quillmoor-balance \
  app_icons man_pages debian_changelog >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; fail "the build failed"; }
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
game=$(find "$work/out" -maxdepth 1 -name 'quillmoor_*_amd64.deb' -print -quit)
data=$(find "$work/out" -maxdepth 1 -name 'quillmoor-data_*_all.deb' -print -quit)
[ -n "$game" ] && [ -n "$data" ] || fail "cpack did not write both packages: $(ls "$work/out")"

# Any error or warning fails; informational tags are shown (docs/packaging.md says why each
# that remains is kept).
lintian --display-info "$game" "$data" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -E '^(E|W): ' "$work/lintian.log" >/dev/null; then
  fail "lintian reports errors or warnings"
fi

depends=$(dpkg-deb -f "$game" Depends)
for needed in quillmoor-data libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 \
  libsdl2-mixer-2.0-0 libsqlite3-0 libcurl4 libplist3 fonts-dejavu-core fonts-noto-color-emoji fonts-droid-fallback; do
  [[ "$depends" == *"$needed"* ]] || fail "quillmoor's Depends does not name $needed: $depends"
done
data_depends=$(dpkg-deb -f "$data" Depends)
for needed in fonts-dejavu-core fonts-liberation2; do
  [[ "$data_depends" == *"$needed"* ]] || fail "quillmoor-data's Depends does not name $needed"
done
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "quillmoor-data is not Architecture all"

id=com.quillmoor.Quillmoor
dpkg-deb -x "$game" "$work/root"
dpkg-deb -x "$data" "$work/root"
for file in usr/games/quillmoor usr/bin/quillmoor-replay usr/bin/quillmoor-balance \
  usr/share/games/quillmoor/sd/ParagraphText.plist \
  usr/share/man/man6/quillmoor.6.gz usr/share/man/man1/quillmoor-{replay,balance}.1.gz \
  usr/share/doc/quillmoor{,-data}/{copyright,changelog.Debian.gz} \
  usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$id.svg \
  usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/$id.png; do
  [ -e "$work/root/$file" ] || [ -L "$work/root/$file" ] || fail "the packages hold no /$file"
done
for font in "$work"/root/usr/share/games/quillmoor/sd/*.TTF; do
  [ -L "$font" ] || fail "$(basename "$font") is a copy, not a link to the system's font"
  case $(readlink "$font") in
    ../../../fonts/*) ;;
    *) fail "$(basename "$font") links elsewhere than /usr/share/fonts: $(readlink "$font")" ;;
  esac
done
desktop-file-validate "$work/root/usr/share/applications/$id.desktop"
appstreamcli validate --pedantic --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "the package's metainfo does not validate"

# Starts the game at $1 on SDL's dummy drivers and checks the log names the pack at $2 and that
# the pack's fonts are the system's files.
start_game() {
  env -u QUILL_ASSET_ROOT -u QUILL_VERBOSE SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" \
    "$1" --verbose --frames 60 2>"$work/game.log" ||
    { cat "$work/game.log" >&2; fail "the game at $1 did not run"; }
  grep -qx "quillmoor: the asset pack is in $2" "$work/game.log" ||
    { cat "$work/game.log" >&2; fail "the game at $1 did not take the pack in $2"; }
  local font
  for font in QuillFont_1.TTF QuillFont_2.TTF; do
    grep -q "^FontCache: $font is /usr/share/fonts/" "$work/game.log" ||
      { cat "$work/game.log" >&2; fail "the game at $1 did not take $font from /usr/share/fonts"; }
  done
  if grep -E "not found|is missing|cannot read|cannot open" "$work/game.log" >&2; then
    fail "the game at $1 misses some of its art or fonts"
  fi
}

if [ "$(id -u)" -ne 0 ]; then
  # The pack's font links lead to /usr/share/fonts beside it: the system's, as once installed.
  ln -s /usr/share/fonts "$work/root/usr/share/fonts"
  start_game "$work/root/usr/games/quillmoor" "$work/root/usr/share/games/quillmoor"
  echo "package-check: $(basename "$game"), $(basename "$data"): lintian clean, unpacked, the game starts"
  echo "package-check: not root: skipped installing them with apt"
  exit 0
fi

# apt resolves the font packages and libraries and installs both; what was there before is
# compared with what is left after the purge.
before=$work/before.txt
find /usr /etc /var/lib/quillmoor* -xdev 2>/dev/null | grep -i quillmoor | sort >"$before" || true
cp "$game" "$data" "$work/"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "$work/$(basename "$game")" "$work/$(basename "$data")" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
[ "$(dpkg-query -W -f='${Status}' quillmoor)" = "install ok installed" ] ||
  fail "quillmoor is not installed after apt-get install"
start_game /usr/games/quillmoor /usr/share/games/quillmoor
man -w 6 quillmoor >/dev/null 2>&1 || fail "man 6 quillmoor finds no page"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quillmoor quillmoor-data >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get purge failed"; }
find /usr /etc /var/lib/quillmoor* -xdev 2>/dev/null | grep -i quillmoor | sort >"$work/after.txt" || true
if ! diff "$before" "$work/after.txt" >&2; then
  fail "files are left after the purge"
fi
if dpkg-query -W quillmoor quillmoor-data >/dev/null 2>&1 &&
  dpkg-query -W -f='${db:Status-Abbrev}\n' quillmoor quillmoor-data | grep -qv '^un'; then
  fail "dpkg still knows the packages after the purge"
fi
echo "package-check: $(basename "$game"), $(basename "$data"): lintian clean"
echo "package-check: installed with apt, the game started from /usr/games with the pack and the system fonts, purged with nothing left"
