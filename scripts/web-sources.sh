#!/usr/bin/env bash
# Fetches the Debian source packages the web build compiles to WebAssembly (SQLite, FreeType,
# libplist) into BUILD_DIR/third_party/src/<package>-<version>, with an apt configuration of the
# build's own (a deb-src entry for the system's suites), so the system's apt setup is left as it
# is. A package already unpacked at its current version is not fetched again.
#
#     scripts/web-sources.sh BUILD_DIR PACKAGE...
# Prints one line a package: <package> <version> <folder>.
set -euo pipefail
build=$(realpath -m "${1:?usage: web-sources.sh BUILD_DIR PACKAGE...}")
shift
apt_root=$build/third_party/apt
src_root=$build/third_party/src
mkdir -p "$apt_root/lists/partial" "$apt_root/cache/archives/partial" "$apt_root/parts" "$src_root"

# The suites the system itself uses, as deb-src entries; the signing keys are the system's.
# A changed list is read afresh.
list=$apt_root/sources.list
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
key=/usr/share/keyrings/debian-archive-keyring.gpg
wanted="deb-src [signed-by=$key] http://deb.debian.org/debian $codename main
deb-src [signed-by=$key] http://deb.debian.org/debian $codename-updates main
deb-src [signed-by=$key] http://deb.debian.org/debian-security $codename-security main"
if [ "$(cat "$list" 2>/dev/null)" != "$wanted" ]; then
  printf '%s\n' "$wanted" >"$list"
  rm -f "$apt_root/lists/updated"
fi
apt_opts=(-o "Dir::Etc::SourceList=$list" -o "Dir::Etc::SourceParts=$apt_root/parts"
  -o "Dir::State::Lists=$apt_root/lists" -o "Dir::Cache=$apt_root/cache"
  -o "Dir::State::status=/var/lib/dpkg/status" -o "APT::Sandbox::User=$(id -un)")

# The index is fetched once a day at most.
stamp=$apt_root/lists/updated
if [ ! -f "$stamp" ] || [ -n "$(find "$stamp" -mmin +1440)" ]; then
  apt-get "${apt_opts[@]}" update -qq >&2 ||
    { echo "web-sources: cannot read the deb-src index (see above)" >&2; exit 1; }
  touch "$stamp"
fi

for package in "$@"; do
  version=$(apt-cache "${apt_opts[@]}" showsrc "$package" | awk '/^Version:/ {print $2}' |
    sort -V | tail -n 1)
  [ -n "$version" ] || { echo "web-sources: no source package $package" >&2; exit 1; }
  dir=$src_root/$package-${version//[:~]/_}
  if [ ! -f "$dir/.unpacked" ]; then
    work=$src_root/.fetch-$package
    rm -rf "$work" "$dir"
    mkdir -p "$work"
    if ! (cd "$work" && apt-get "${apt_opts[@]}" source -qq "$package=$version" \
        >"$src_root/$package.log" 2>&1); then
      cat "$src_root/$package.log" >&2
      echo "web-sources: cannot fetch the source package $package $version" >&2
      exit 1
    fi
    unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    mv "$unpacked" "$dir"
    rm -rf "$work"
    touch "$dir/.unpacked"
  fi
  echo "$package $version $dir"
done
