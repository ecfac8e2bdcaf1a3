#!/usr/bin/env bash
# Builds everything and runs every test: the house formatting check, the whole suite on the dev
# build (the menu entry's and metainfo's validators, an install into a scratch prefix and the
# web page played in Chromium among them), the two .debs built with Debian's flags, checked by
# lintian and installed (as root) or unpacked and started, then the whole suite again
# under AddressSanitizer + UndefinedBehaviorSanitizer. The online tests start the game's server
# (scripts/server.sh) in a scratch folder and stop it after.
# Exits non-zero when anything fails; the last lines are ctest's summary.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
set -e
# The test libraries and tools, the validators (the menu entry's, both AppStream ones, lintian
# for the packages), dpkg-shlibdeps and dpkg-buildflags for the .debs, help2man for their man
# pages, and what the real-window test drives and reads the game with (its own X server, keys
# and clicks, the window's properties, screenshots, the stores).
# The web page's test drives Debian's Chromium through node's npm (the system's, or Debian's
# when there is none).
web_test=(chromium)
command -v npm >/dev/null 2>&1 || web_test+=(npm)
quill_install_test_deps desktop-file-utils appstream appstream-util lintian dpkg-dev help2man \
  xvfb xdotool x11-utils x11-xkb-utils imagemagick sqlite3 "${web_test[@]}"
jobs=$(quill_jobs)
export QUILL_QUIET_LOG=1

# Configuring again is quick and keeps the presets' settings (warnings as errors) in force.
cmake --preset dev >/dev/null
cmake --build build/dev -j "$jobs"
cmake --preset asan >/dev/null
cmake --build build/asan -j "$jobs"
# The web page (build/web), which the dev suite plays in Chromium.
scripts/web.sh --build-only
set +e

status=0
echo "== formatting =="
scripts/format-check.sh || status=1
echo "== dev build =="
ctest --test-dir build/dev -j "$jobs" --output-on-failure --timeout 300 || status=1
echo "== online: Parse Server over PostgreSQL =="
scripts/online-test.sh || status=1
echo "== Debian packages =="
scripts/package-check.sh || status=1
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build =="
ctest --test-dir build/asan -j "$jobs" --output-on-failure --timeout 600 || status=1
exit $status
