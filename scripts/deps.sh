#!/usr/bin/env bash
# Installs the Debian packages the build needs when any is missing.
# Sourced by play.sh, test.sh, bench.sh and balance.sh; uses apt-get as root, through sudo
# otherwise. `quill_install_deps EXTRA...` installs what building and playing need (and the
# packages only that script's steps use); `quill_install_test_deps EXTRA...` adds what only
# the tests and benchmarks need.
set -euo pipefail

# Building the programs and the pack, and playing: a build with -DBUILD_TESTING=OFF.
QUILL_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev libplist-dev libcurl4-openssl-dev
  libcairo2-dev libmp3lame-dev
  fonts-dejavu-core fonts-liberation2 fonts-noto-color-emoji fonts-droid-fallback
  libxkbcommon-dev libxkbcommon-x11-dev libxkbregistry-dev xkb-data libx11-data x11-xkb-utils
)

# The tests and benchmarks: GoogleTest, Google Benchmark, clang for the fuzz targets and
# clang-format for the house style.
QUILL_TEST_PACKAGES=(
  clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
)

# The JNI binding's tests need a JDK: javac, the JNI headers and the VM library. Any JDK will
# do (the build uses $JAVA_HOME, else the one whose javac is on the PATH); Debian's default one
# is installed when there is none.
QUILL_JDK_PACKAGE=default-jdk-headless

quill_has_jdk() {
  local home="${JAVA_HOME:-}" javac
  if [ -z "$home" ]; then
    javac=$(command -v javac 2>/dev/null) || return 1
    home=$(dirname "$(dirname "$(readlink -f "$javac")")")
  fi
  [ -x "$home/bin/javac" ] && [ -f "$home/include/jni.h" ] &&
    [ -n "$(find "$home/lib" -name libjvm.so -print -quit 2>/dev/null)" ]
}

# The packages of QUILL_PACKAGES and the arguments that are not installed, one a line.
quill_missing_packages() {
  local p
  for p in "${QUILL_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      printf '%s\n' "$p"
    fi
  done
}

quill_install_test_deps() {
  local jdk=()
  quill_has_jdk || jdk=("$QUILL_JDK_PACKAGE")
  quill_install_deps "${QUILL_TEST_PACKAGES[@]}" "${jdk[@]}" "$@"
}

quill_install_deps() {
  local missing
  missing=$(quill_missing_packages "$@" | tr '\n' ' ')
  [ -z "${missing// /}" ] && return 0
  echo "Installing missing packages: $missing"
  local apt=(apt-get)
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      apt=(sudo apt-get)
    else
      echo "error: these Debian packages are missing and cannot be installed without root:" >&2
      echo "  $missing" >&2
      echo "install them with: sudo apt-get install $missing" >&2
      exit 1
    fi
  fi
  # shellcheck disable=SC2086
  quill_apt "${apt[@]}" update -qq &&
    quill_apt "${apt[@]}" install -y -qq --no-install-recommends $missing
}

# Runs one apt-get command, waiting while another package manager holds its locks (a fresh
# machine often runs one at boot) instead of failing at once.
quill_apt() {
  local tries=0 log status
  log=$(mktemp)
  while :; do
    DEBIAN_FRONTEND=noninteractive "$@" -o DPkg::Lock::Timeout=60 >"$log" 2>&1
    status=$?
    if [ $status -eq 0 ] || ! grep -qiE 'could not get lock|unable to acquire|is another process using it' "$log"; then
      cat "$log"
      rm -f "$log"
      return $status
    fi
    tries=$((tries + 1))
    if [ $tries -ge 30 ]; then
      cat "$log" >&2
      echo "error: another package manager kept its lock for too long; try again when it ends" >&2
      rm -f "$log"
      return $status
    fi
    [ $tries -eq 1 ] && echo "Waiting for another package manager run to finish..."
    sleep 10
  done
}

quill_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}
