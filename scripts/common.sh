# Shared by the scripts in this folder: install what is missing, then build.
# Sourced, not run: it expects to be included with `source` from a sibling script.

set -euo pipefail

KVZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KVZ_JOBS=$(nproc 2>/dev/null || echo 2)

# Debian 12 packages that building and running the programs needs (the README's
# list for a build by hand), and with them what the tests and the benchmarks need.
KVZ_BUILD_PACKAGES=(
  cmake make g++ libx11-dev
  qt6-base-dev libpng-dev zlib1g-dev libdivsufsort-dev
  fonts-liberation2
)
KVZ_PACKAGES=(
  "${KVZ_BUILD_PACKAGES[@]}" libbenchmark-dev
  xvfb xauth xdotool imagemagick
  fonts-dejavu-core
  dpkg-dev desktop-file-utils appstream man-db bash-completion lintian
)

# kvz_install_missing [package...]: installs those not installed yet; all of
# KVZ_PACKAGES when none are named.
kvz_install_missing() {
  [ $# -eq 0 ] && set -- "${KVZ_PACKAGES[@]}"
  local missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "These packages are missing and there is no sudo to install them: ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}

# kvz_configure <build dir> [cmake options...]
kvz_configure() {
  local dir=$1
  shift
  # Where ccache is installed, rebuilds and other clones on this machine reuse objects.
  local launcher=()
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$KVZ_ROOT} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$KVZ_ROOT" -B "$KVZ_ROOT/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
}

# kvz_build <build dir> [cmake options...]: configures and builds everything.
kvz_build() {
  kvz_configure "$@"
  cmake --build "$KVZ_ROOT/$1" -j "$KVZ_JOBS"
}
