#!/usr/bin/env bash
# scripts/windows.d/unpack-toolchain on small stand-in archives of the Windows toolchain
# cache: a sound one is unpacked and made to name the folder it lands in; a damaged one,
# one of other versions or one holding something else is refused, and leaves nothing in
# the cache. Then where scripts/common.sh finds the archive beside a checkout.
# Needs neither Wine nor MinGW: it runs with the Linux build's tests.
# usage: toolchain-archive.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
unpack=$root/scripts/windows.d/unpack-toolchain
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
built=$work/built/kvz-windows # where the stand-in archives say they were built

# tree FOLDER: what scripts/windows-toolchain leaves in its cache, reduced to the files
# that are checked or moved, as built in $built.
tree() {
  local t=$1
  mkdir -p "$t/qt-6.4.2/bin" "$t/qt-6.4.2/lib/cmake/Qt6" "$t/qt-6.4.2/lib/cmake/Qt6BuildInternals" \
    "$t/qt-6.4.2/lib/pkgconfig" "$t/deps/include" "$t/deps/lib/pkgconfig"
  printf '#!/bin/sh\nexec cmake -DCMAKE_TOOLCHAIN_FILE="$(dirname "$0")/../lib/cmake/Qt6/qt.toolchain.cmake" "$@"\n' \
    >"$t/qt-6.4.2/bin/qt-cmake"
  printf '[Paths]\nPrefix=../\nHostPrefix=../../../../usr\nHostData=..%s/qt-6.4.2\nTargetSpec=win32-g++\n' \
    "$built" >"$t/qt-6.4.2/bin/target_qt.conf"
  echo 'set(PACKAGE_VERSION "6.4.2")' >"$t/qt-6.4.2/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake"
  echo "    set(qtbi_orig_prefix \"$built/qt-6.4.2\")" \
    >"$t/qt-6.4.2/lib/cmake/Qt6BuildInternals/QtBuildInternalsExtra.cmake"
  printf 'prefix=%s/qt-6.4.2\nName: Qt6 Core\n' "$built" >"$t/qt-6.4.2/lib/pkgconfig/Qt6Core.pc"
  echo '#define PNG_LIBPNG_VER_STRING "1.6.39"' >"$t/deps/include/png.h"
  printf 'prefix=%s/deps\nVersion: 2.0.1\n' "$built" >"$t/deps/lib/pkgconfig/libdivsufsort.pc"
  echo '!<arch>' >"$t/deps/lib/libpng16.a"
  echo '!<arch>' >"$t/deps/lib/libdivsufsort.a"
}

# archive NAME CHANGE: a stand-in archive, with CHANGE (shell code run in its tree) made first.
archive() {
  local t=$work/tree-$1
  tree "$t"
  (cd "$t" && eval "$2")
  tar -cJf "$work/$1.tar.xz" -C "$t" .
  echo "$work/$1.tar.xz"
}

sha() { sha256sum "$1" | cut -d ' ' -f 1; }

# --- A sound archive: unpacked, each file naming the new cache folder. -------------------
sound=$(archive sound :)
cache=$work/cache/deeper/kvz-windows
KVZ_WINDOWS_CACHE=$cache KVZ_WINDOWS_TOOLCHAIN_SHA256=$(sha "$sound") "$unpack" "$sound" >/dev/null ||
  fail "a sound archive was refused"
[ -f "$cache/qt-6.4.2/bin/qt-cmake" ] && [ -f "$cache/deps/lib/libdivsufsort.a" ] ||
  fail "the sound archive's files are not in the cache"
grep -qx "prefix=$cache/qt-6.4.2" "$cache/qt-6.4.2/lib/pkgconfig/Qt6Core.pc" ||
  fail "Qt's pkg-config file still names $(sed -n 's/^prefix=//p' "$cache/qt-6.4.2/lib/pkgconfig/Qt6Core.pc")"
grep -qx "prefix=$cache/deps" "$cache/deps/lib/pkgconfig/libdivsufsort.pc" ||
  fail "libdivsufsort's pkg-config file does not name the cache"
conf=$cache/qt-6.4.2/bin/target_qt.conf
host_prefix=$(realpath -m "$cache/qt-6.4.2/bin/$(sed -n 's/^HostPrefix=//p' "$conf")")
host_data=$(realpath -m "$host_prefix/$(sed -n 's/^HostData=//p' "$conf")")
[ "$host_prefix" = /usr ] || fail "qmake's HostPrefix leads to $host_prefix, not /usr"
[ "$host_data" = "$cache/qt-6.4.2" ] || fail "qmake's HostData leads to $host_data, not $cache/qt-6.4.2"
[ "$(cd "$cache" && ls -A | tr '\n' ' ')" = "deps qt-6.4.2 " ] || fail "the unpacking left $(ls -A "$cache")"
pass "a sound archive is unpacked, and names the folder it is unpacked in"

# Unpacked where it was built, it is left as it was.
KVZ_WINDOWS_CACHE=$built KVZ_WINDOWS_TOOLCHAIN_SHA256=$(sha "$sound") "$unpack" "$sound" >/dev/null ||
  fail "a sound archive was refused for the folder it was built in"
diff -r "$work/tree-sound" "$built" >/dev/null || fail "unpacked where it was built, the archive's files were changed"
pass "unpacked in the folder it was built in, the archive is left as it is"

# Only what the cache lacks: libraries already there are kept, a Qt cut short is replaced.
cache=$work/partial/kvz-windows
mkdir -p "$cache/deps/lib" "$cache/qt-6.4.2/lib"
echo kept >"$cache/deps/lib/libpng16.a"
echo kept >"$cache/deps/lib/libdivsufsort.a"
echo partial >"$cache/qt-6.4.2/lib/half-installed"
KVZ_WINDOWS_CACHE=$cache KVZ_WINDOWS_TOOLCHAIN_SHA256=$(sha "$sound") "$unpack" "$sound" >/dev/null ||
  fail "a sound archive was refused for a cache holding part of the toolchain"
[ "$(cat "$cache/deps/lib/libpng16.a")" = kept ] || fail "the libraries already in the cache were replaced"
[ -f "$cache/qt-6.4.2/bin/qt-cmake" ] && [ ! -e "$cache/qt-6.4.2/lib/half-installed" ] ||
  fail "the Qt cut short was not replaced by the archive's"
pass "only what the cache lacks is unpacked"

# --- Archives that are refused, each leaving the cache without a toolchain. ---------------
# name | change to the sound tree | sha256 given ("own": the archive's) | words of the refusal
refusals=(
  "unknown|:|known|not 95ae31a7325394da7c03800753dafe058dae6d00d9d0d2b39b4c158d27d964e1"
  "damaged|:|damaged|it is damaged, or another build"
  "qt-version|sed -i 's/6.4.2/6.5.0/' qt-6.4.2/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake|own|Qt is 6.5.0, not 6.4.2"
  "qt-folder|mv qt-6.4.2 qt-6.5.0|own|holds deps qt-6.5.0 where deps/ and qt-6.4.2/ alone were expected"
  "extra|mkdir wine|own|holds deps qt-6.4.2 wine where"
  "linux-qt|sed -i 's/win32-g++/linux-g++/' qt-6.4.2/bin/target_qt.conf|own|not built for Windows"
  "png-version|sed -i 's/1.6.39/1.6.40/' deps/include/png.h|own|libpng is 1.6.40, not 1.6.39"
  "divsufsort-version|sed -i 's/2.0.1/2.0.2/' deps/lib/pkgconfig/libdivsufsort.pc|own|libdivsufsort is 2.0.2, not 2.0.1"
  "no-divsufsort|rm deps/lib/libdivsufsort.a|own|lacks deps/lib/libdivsufsort.a"
  "no-prefix|rm qt-6.4.2/lib/cmake/Qt6BuildInternals/QtBuildInternalsExtra.cmake|own|which folder it was built in"
  "missing|:|own|no toolchain archive at"
)
for row in "${refusals[@]}"; do
  IFS='|' read -r name change given words <<<"$row"
  file=$(archive "$name" "$change")
  case $given in
    own) sha256=$(sha "$file") ;;
    known) sha256= ;;
    damaged)
      sha256=$(sha "$file")
      printf '\x01' | dd of="$file" bs=1 seek=100 conv=notrunc status=none ;;
  esac
  [ "$name" = missing ] && rm "$file"
  cache=$work/refused-$name/kvz-windows
  status=0
  KVZ_WINDOWS_CACHE=$cache KVZ_WINDOWS_TOOLCHAIN_SHA256=$sha256 "$unpack" "$file" >/dev/null 2>"$work/err" ||
    status=$?
  [ "$status" = 1 ] || fail "$name: unpack-toolchain ended with status $status, not 1"
  grep -qF -- "$words" "$work/err" || fail "$name: the refusal does not say \"$words\": $(cat "$work/err")"
  if [ -d "$cache" ] && [ -n "$(ls -A "$cache")" ]; then
    fail "$name: the refused archive left $(ls -A "$cache") in the cache"
  fi
done
pass "damaged archives, other versions and other contents are refused with the reason, leaving nothing"

# --- Where the archive is found: KVZ_WINDOWS_TOOLCHAIN_ARCHIVE, else beside the checkout. ---
# (A checkout is a link to this one; common.sh takes the checkout's folder as it is named.)
mkdir -p "$work/ci/jobs" "$work/ci/shared/windows" "$work/lone"
touch "$work/ci/shared/windows/kvz-windows-toolchain.tar.xz"
ln -s "$root" "$work/ci/jobs/checkout"
ln -s "$root" "$work/lone/checkout"
lookup() { (unset KVZ_WINDOWS_TOOLCHAIN_ARCHIVE; eval "$2" && source "$1/scripts/common.sh" && kvz_windows_archive); }
lookups=(
  "$work/ci/jobs/checkout||$work/ci/shared/windows/kvz-windows-toolchain.tar.xz"
  "$work/lone/checkout||"
  "$work/ci/jobs/checkout|export KVZ_WINDOWS_TOOLCHAIN_ARCHIVE=|"
  "$work/lone/checkout|export KVZ_WINDOWS_TOOLCHAIN_ARCHIVE=$work/elsewhere.tar.xz|$work/elsewhere.tar.xz"
)
for row in "${lookups[@]}"; do
  IFS='|' read -r checkout setting expected <<<"$row"
  found=$(lookup "$checkout" "${setting:-:}") || fail "the archive could not be looked for from $checkout"
  [ "$found" = "$expected" ] ||
    fail "from $checkout${setting:+ with $setting} the archive found is \"$found\", not \"$expected\""
done
pass "the archive is the one named, else the nearest shared/windows/ above the checkout"

# --- Whether scripts/test makes the Windows build: an archive found, or a cache that holds
# the toolchain whole. A machine with neither (a fresh one outside CI) makes none.
tree "$work/whole-cache"
tree "$work/half-cache"
rm "$work/half-cache/deps/lib/libdivsufsort.a"
at_hand() {
  (unset KVZ_WINDOWS_TOOLCHAIN_ARCHIVE; eval "$2" && source "$1/scripts/common.sh" && kvz_windows_at_hand)
}
# checkout | settings | at hand (yes/no)
decisions=(
  "$work/lone/checkout|export KVZ_WINDOWS_CACHE=$work/empty-cache|no"
  "$work/lone/checkout|export KVZ_WINDOWS_CACHE=$work/half-cache|no"
  "$work/lone/checkout|export KVZ_WINDOWS_CACHE=$work/whole-cache|yes"
  "$work/ci/jobs/checkout|export KVZ_WINDOWS_CACHE=$work/empty-cache|yes"
  "$work/ci/jobs/checkout|export KVZ_WINDOWS_CACHE=$work/empty-cache KVZ_WINDOWS_TOOLCHAIN_ARCHIVE=|no"
  "$work/lone/checkout|export KVZ_WINDOWS_CACHE=$work/empty-cache KVZ_WINDOWS_TOOLCHAIN_ARCHIVE=$work/elsewhere.tar.xz|yes"
)
for row in "${decisions[@]}"; do
  IFS='|' read -r checkout setting expected <<<"$row"
  if at_hand "$checkout" "$setting"; then found=yes; else found=no; fi
  [ "$found" = "$expected" ] ||
    fail "from $checkout with $setting the Windows build is at hand: $found, not $expected"
done
pass "the Windows build is made where an archive is found or the cache holds the toolchain whole, else not"
