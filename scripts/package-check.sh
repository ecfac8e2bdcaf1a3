#!/usr/bin/env bash
# Builds the .deb from a build folder with CPack and checks it as a player's machine would see
# it: it names the packages it needs, holds the game, its pack, the menu entry, the icons and the
# metainfo under /usr, those pass their validators, and the game unpacked from it starts from
# where it lies (on SDL's dummy drivers) and finds its art there.
#     scripts/package-check.sh [BUILD_DIR]      (default build/dev, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package-check: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(find "$work/out" -maxdepth 1 -name '*.deb' -print -quit)
[ -n "$deb" ] || fail "cpack wrote no .deb"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 \
  libsqlite3-0 libcurl4 libplist3 fonts-dejavu-core; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends does not name $needed: $depends"
done

id=com.quillmoor.Quillmoor
dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/quillmoor usr/share/quillmoor/sd/ParagraphText.plist \
  usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
  usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$id.png; do
  [ -e "$work/root/$file" ] || fail "the package holds no /$file"
done
desktop-file-validate "$work/root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "the package's metainfo does not validate"

env -u QUILL_ASSET_ROOT -u QUILL_VERBOSE SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" \
  "$work/root/usr/bin/quillmoor" --verbose --frames 60 2>"$work/game.log" ||
  { cat "$work/game.log" >&2; fail "the unpacked game did not run"; }
grep -qx "quillmoor: the asset pack is in $work/root/usr/share/quillmoor" "$work/game.log" ||
  { cat "$work/game.log" >&2; fail "the unpacked game did not take the pack beside it"; }
if grep -E "not found|is missing|cannot read" "$work/game.log" >&2; then
  fail "the unpacked game misses some of its art"
fi
echo "package-check: $(basename "$deb") ($(du -h "$deb" | cut -f1)) depends on: $depends"
echo "package-check: unpacked, the game starts and finds its art"
