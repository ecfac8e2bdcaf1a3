#!/usr/bin/env bash
# Builds the game as a web page in build/web (index.html, its script, index.wasm and the pack
# in index.data) with Debian's Emscripten, and serves it on the loopback interface:
#
#     scripts/web.sh [--build-only] [--port N]
#
# --build-only builds and stops (CI); --port picks the port (a free one by default). The
# address is printed; Ctrl-C stops the server. The pack is drawn by the desktop build's
# quill-assetgen (build/dev when it is there, else the play preset's build/play); the libraries
# the page links are compiled from Debian's source packages into build/web/third_party once per
# package version. docs/web.md says more.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
port=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    --port=*) port=${1#--port=} ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
source scripts/deps.sh
# Emscripten and its JavaScript parser, tclsh for SQLite's one-file source, dpkg-dev to unpack
# source packages.
quill_install_deps emscripten node-acorn tcl dpkg-dev
# QUILL_JOBS caps the build's jobs (Emscripten's own system library builds included).
jobs=${QUILL_JOBS:-$(quill_jobs)}
export EMCC_CORES=$jobs

# The pack, from a native build of the tree.
if [ -f build/dev/CMakeCache.txt ]; then
  native=build/dev
else
  native=build/play
  [ -f build/play/CMakeCache.txt ] || cmake --preset play >/dev/null
fi
cmake --build "$native" --target asset_pack -j "$jobs"

# Configured once (the build configures itself again when its lists change); configuring anew
# each time would rebuild what the configuration writes.
if ! grep -qxF "QUILL_WEB_PACK:PATH=$PWD/$native/assets" build/web/CMakeCache.txt 2>/dev/null; then
  cmake --preset web -DQUILL_WEB_PACK="$PWD/$native/assets" >/dev/null
fi
cmake --build build/web -j "$jobs"
echo "web.sh: the page is in build/web"
[ "$build_only" = 1 ] && exit 0
exec python3 scripts/web-serve.py build/web "$port"
