#!/usr/bin/env bash
# The online tests against the real server: starts two Parse Server processes on one
# PostgreSQL cluster in a scratch folder, runs the server's tests (server/test) and stops both,
# whatever the tests did. Only where the server's packages cannot be installed (no root, no
# sudo) is it skipped, with a message. Loopback only; every request has a time limit.
#   scripts/online-test.sh [--dir DIR]      (QUILL_HOST_TESTS: another build's host_tests)
set -uo pipefail
cd "$(dirname "$0")/.."
dir=build/online-test
[ "${1:-}" = --dir ] && dir=$2
missing=()
for p in postgresql-15 postgresql-15-postgis-3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v node >/dev/null 2>&1 || missing+=(nodejs)
if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
  echo "online tests skipped: ${missing[*]} missing and cannot be installed without root"
  exit 0
fi
rm -rf "$dir"
mkdir -p "$dir"
proxy_pid=
stop() {
  [ -n "$proxy_pid" ] && kill "$proxy_pid" 2>/dev/null
  scripts/server.sh stop --dir "$dir" >/dev/null 2>&1
}
trap stop EXIT
urls=$(scripts/server.sh start --dir "$dir" --processes 2 | grep '^http') || {
  echo "online tests: the server did not start" >&2
  exit 1
}
QUILL_SERVER_URLS="$urls" timeout 300 node --test --test-reporter=spec server/test/server.test.js
status=$?
# The game's online host against the same server: two players on two data folders.
host_tests=${QUILL_HOST_TESTS:-build/dev/tests/host_tests}
if [ -x "$host_tests" ]; then
  first=$(head -n 1 <<<"$urls")
  node server/test/fault-proxy.js "${first%/parse}" >"$dir/proxy.url" 2>"$dir/proxy.log" &
  proxy_pid=$!
  for _ in $(seq 100); do [ -s "$dir/proxy.url" ] && break; sleep 0.05; done
  QUILL_SERVER_URL=$first QUILL_FAULT_PROXY=$(cat "$dir/proxy.url") timeout 300 "$host_tests" \
    --gtest_filter='KXOnlineHost*' --gtest_brief=1 || status=1
else
  echo "online tests: $host_tests is not built; the game's online host was not tested" >&2
  status=1
fi
stop
trap - EXIT
# The cluster and the logs stay for a look when something failed.
[ $status -eq 0 ] && rm -rf "$dir"
exit $status
