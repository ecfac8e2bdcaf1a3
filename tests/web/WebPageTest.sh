#!/usr/bin/env bash
# Runs WebPageTest.mjs on the built page: puppeteer-core comes from the npm registry through
# the committed package-lock.json, installed once into WORK_DIR (again when the lock changes).
#
#     tests/web/WebPageTest.sh PAGE_DIR WORK_DIR
# Exits 77 (skipped), saying why, without node and npm or when puppeteer-core cannot be had.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
page=${1:?usage: WebPageTest.sh PAGE_DIR WORK_DIR}
work=${2:?usage: WebPageTest.sh PAGE_DIR WORK_DIR}
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "web page test skipped: no $tool"; exit 77; }
done
mkdir -p "$work/npm"
if ! cmp -s "$here/package-lock.json" "$work/npm/package-lock.json" ||
   [ ! -d "$work/npm/node_modules/puppeteer-core" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/npm/"
  # puppeteer-core downloads no browser; the test drives the system's Chromium.
  if ! (cd "$work/npm" && npm ci --no-audit --no-fund --loglevel=error >"$work/npm-ci.log" 2>&1); then
    echo "web page test skipped: puppeteer-core could not be installed (see $work/npm-ci.log)"
    rm -f "$work/npm/package-lock.json"
    exit 77
  fi
fi
# Beside its node_modules, so the import finds puppeteer-core.
cp "$here/WebPageTest.mjs" "$work/npm/"
exec node "$work/npm/WebPageTest.mjs" "$page" "$work/out"
