#!/usr/bin/env bash
# Runs the game's online backend on this machine: PostgreSQL 15 with PostGIS in a cluster of
# its own folder and Parse Server (server/) over it, both on free loopback ports.
#
#   scripts/server.sh [start] [--dir DIR] [--processes N]   prints the URL (one a line with N)
#   scripts/server.sh stop [--dir DIR]
#   scripts/server.sh status [--dir DIR]
#
# DIR defaults to $XDG_STATE_HOME/quillmoor-server (~/.local/state/quillmoor-server). Missing
# Debian packages are installed and server/node_modules is made from the committed lockfile
# (npm ci); nothing else is downloaded. PostgreSQL never runs as root: when run as root, the
# cluster belongs to the `postgres` account and runs through runuser. The master key is made
# once per cluster into DIR/master.key (mode 600) and is read only by the server processes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/deps.sh

command=start
case "${1:-}" in
  start | stop | status) command=$1; shift ;;
esac
dir="${XDG_STATE_HOME:-$HOME/.local/state}/quillmoor-server"
processes=1
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    --dir=*) dir=${1#--dir=}; shift ;;
    --processes) processes=$2; shift 2 ;;
    --processes=*) processes=${1#--processes=}; shift ;;
    -h | --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "server.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
case "$processes" in
  [1-8]) ;;
  *) echo "server.sh: --processes takes 1 to 8" >&2; exit 2 ;;
esac
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
pgbin=/usr/lib/postgresql/15/bin
data="$dir/pgdata"
run="$dir/run"

# As the account that owns the cluster: postgres when root, the caller otherwise.
as_db() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_parse() {
  local f pid
  for f in "$dir"/parse-*.pid; do
    [ -e "$f" ] || continue
    pid=$(cat "$f")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$f"
  done
}

stop_all() {
  stop_parse
  if [ -f "$data/postmaster.pid" ]; then
    as_db "$pgbin/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -f "$dir/url" "$dir/urls"
}

if [ "$command" = stop ]; then
  stop_all
  echo "stopped the server in $dir"
  exit 0
fi
if [ "$command" = status ]; then
  if [ -f "$dir/urls" ] && [ -f "$data/postmaster.pid" ]; then cat "$dir/urls"; exit 0; fi
  echo "no server running in $dir" >&2
  exit 1
fi

# --- Packages and modules ---
extra=(postgresql-15 postgresql-15-postgis-3)
# Node from another source brings its own npm; Debian's would conflict with it.
command -v node >/dev/null 2>&1 || extra+=(nodejs)
command -v npm >/dev/null 2>&1 || extra+=(npm)
QUILL_PACKAGES=()
# Standard output carries only the URLs, for the scripts that start a server.
quill_install_deps "${extra[@]}" >&2
if [ ! -f server/node_modules/.quill-lock ] ||
  ! cmp -s server/package-lock.json server/node_modules/.quill-lock; then
  echo "Installing the server's modules from server/package-lock.json" >&2
  (cd server && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp server/package-lock.json server/node_modules/.quill-lock
fi

free_port() {
  node -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})'
}

# --- The cluster ---
stop_all
mkdir -p "$run"
if [ "$(id -u)" -eq 0 ]; then
  if ! runuser -u postgres -- test -x "$dir"; then
    echo "error: the postgres account cannot enter $dir (a parent folder is closed to it);" >&2
    echo "  name a folder it can reach with --dir, e.g. --dir /var/tmp/quillmoor-server" >&2
    exit 1
  fi
  chown postgres: "$run"
  [ -d "$data" ] && chown -R postgres: "$data"
fi
if [ ! -f "$data/PG_VERSION" ]; then
  umask 077
  openssl_key() { head -c 48 /dev/urandom | base64 | tr -d '/+=\n' | head -c 48; }
  openssl_key >"$dir/db.password"
  openssl_key >"$dir/master.key"
  chmod 600 "$dir/db.password" "$dir/master.key"
  rm -rf "$data"
  mkdir -p "$data"
  pwfile="$run/pw"
  cp "$dir/db.password" "$pwfile"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$data" "$pwfile"; fi
  as_db "$pgbin/initdb" -D "$data" -U quillmoor --pwfile="$pwfile" --auth-local=scram-sha-256 \
    --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
    rm -f "$pwfile"
    echo "error: initdb failed; see $dir/initdb.log" >&2
    exit 1
  }
  rm -f "$pwfile"
  umask 022
  fresh=1
else
  fresh=0
fi
dbport=$(free_port)
echo "$dbport" >"$dir/db.port"
touch "$dir/postgres.log"
[ "$(id -u)" -eq 0 ] && chown postgres: "$dir/postgres.log"
as_db "$pgbin/pg_ctl" -D "$data" -l "$dir/postgres.log" -w -t 60 \
  -o "-p $dbport -c listen_addresses=127.0.0.1 -c unix_socket_directories=$run" start >/dev/null || {
  echo "error: PostgreSQL did not start; see $dir/postgres.log" >&2
  exit 1
}
export PGPASSWORD
PGPASSWORD=$(cat "$dir/db.password")
if [ "$fresh" = 1 ]; then
  psql -h 127.0.0.1 -p "$dbport" -U quillmoor -d postgres -q -v ON_ERROR_STOP=1 \
    -c "CREATE DATABASE quillmoor" >/dev/null
  psql -h 127.0.0.1 -p "$dbport" -U quillmoor -d quillmoor -q -v ON_ERROR_STOP=1 \
    -c "CREATE EXTENSION IF NOT EXISTS postgis" >/dev/null
fi

# --- Parse Server processes ---
: >"$dir/urls"
for n in $(seq "$processes"); do
  port=$(free_port)
  QUILL_DATABASE_URI="postgres://quillmoor:${PGPASSWORD}@127.0.0.1:${dbport}/quillmoor" \
    QUILL_MASTER_KEY_FILE="$dir/master.key" QUILL_PORT="$port" QUILL_HOST=127.0.0.1 \
    PGPASSWORD= nohup node "$root/server/index.js" >"$dir/parse-$n.log" 2>&1 </dev/null &
  echo $! >"$dir/parse-$n.pid"
  url="http://127.0.0.1:$port/parse"
  for _ in $(seq 300); do
    if node -e 'fetch(process.argv[1]+"/health").then(r=>process.exit(r.ok?0:1),()=>process.exit(1))' \
      "$url" 2>/dev/null; then
      break
    fi
    if ! kill -0 "$(cat "$dir/parse-$n.pid")" 2>/dev/null; then
      echo "error: Parse Server stopped at start; see $dir/parse-$n.log" >&2
      stop_all
      exit 1
    fi
    sleep 0.1
  done
  if ! node -e 'fetch(process.argv[1]+"/health").then(r=>process.exit(r.ok?0:1),()=>process.exit(1))' "$url"; then
    echo "error: Parse Server did not answer in 30 s; see $dir/parse-$n.log" >&2
    stop_all
    exit 1
  fi
  echo "$url" >>"$dir/urls"
done
head -n 1 "$dir/urls" >"$dir/url"
cat "$dir/urls"
