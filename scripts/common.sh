# Shared by the scripts in this folder: install what is missing, then build.
# Sourced, not run: it expects to be included with `source` from a sibling script.

set -euo pipefail

KVZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KVZ_JOBS=$(nproc 2>/dev/null || echo 2)

# Debian 12 packages the build, the tests and the benchmarks need.
KVZ_PACKAGES=(
  cmake make g++ libx11-dev
  qt6-base-dev libpng-dev zlib1g-dev libdivsufsort-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick
  fonts-liberation2 fonts-dejavu-core
  dpkg-dev desktop-file-utils appstream man-db bash-completion
)

kvz_install_missing() {
  local missing=()
  for package in "${KVZ_PACKAGES[@]}"; do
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
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# kvz_build <build dir> [cmake options...]
kvz_build() {
  local dir=$1
  shift
  # Where ccache is installed, rebuilds and other clones on this machine reuse objects.
  local launcher=()
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$KVZ_ROOT} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$KVZ_ROOT" -B "$KVZ_ROOT/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
  cmake --build "$KVZ_ROOT/$dir" -j "$KVZ_JOBS"
}
