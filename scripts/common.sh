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
  xz-utils clang-format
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
# (A failed configuration is not followed by a build of the old one.)
kvz_build() {
  kvz_configure "$@" || return
  cmake --build "$KVZ_ROOT/$1" -j "$KVZ_JOBS"
}

# What the Windows build needs and Debian does not ship for Windows, built or unpacked
# by scripts/windows-toolchain into this cache folder.
export KVZ_WINDOWS_CACHE=${KVZ_WINDOWS_CACHE:-$HOME/.cache/kvz-windows}
KVZ_WINDOWS_QT_VERSION=6.4.2
KVZ_WINDOWS_PNG_VERSION=1.6.39
KVZ_WINDOWS_DIVSUFSORT_VERSION=2.0.1
KVZ_WINDOWS_QT=$KVZ_WINDOWS_CACHE/qt-$KVZ_WINDOWS_QT_VERSION
KVZ_WINDOWS_DEPS=$KVZ_WINDOWS_CACHE/deps

# kvz_windows_qt_ready, kvz_windows_deps_ready: true when the cache holds each half whole.
kvz_windows_qt_ready() {
  [ -f "$KVZ_WINDOWS_QT/bin/qt-cmake" ]
}
kvz_windows_deps_ready() {
  [ -f "$KVZ_WINDOWS_DEPS/lib/libpng16.a" ] && [ -f "$KVZ_WINDOWS_DEPS/lib/libdivsufsort.a" ]
}

# kvz_windows_archive: prints the prebuilt toolchain archive to unpack, if any:
# KVZ_WINDOWS_TOOLCHAIN_ARCHIVE when set (empty: none), else the nearest
# shared/windows/kvz-windows-toolchain.tar.xz in a folder above the checkout, where CI
# keeps it beside the checkout.
kvz_windows_archive() {
  if [ -n "${KVZ_WINDOWS_TOOLCHAIN_ARCHIVE+set}" ]; then
    [ -n "$KVZ_WINDOWS_TOOLCHAIN_ARCHIVE" ] && realpath -m "$KVZ_WINDOWS_TOOLCHAIN_ARCHIVE"
    return 0
  fi
  local folder=$KVZ_ROOT
  while [ "$folder" != / ]; do
    folder=$(dirname "$folder")
    if [ -f "$folder/shared/windows/kvz-windows-toolchain.tar.xz" ]; then
      echo "${folder%/}/shared/windows/kvz-windows-toolchain.tar.xz"
      return 0
    fi
  done
}

# kvz_windows_at_hand: true when the Windows build can be made without building its
# toolchain first: an archive of it is found (kvz_windows_archive), or the cache holds it.
kvz_windows_at_hand() {
  [ -n "$(kvz_windows_archive)" ] || { kvz_windows_qt_ready && kvz_windows_deps_ready; }
}
