#!/bin/bash
# package_list.sh SOURCE_DIR: the Debian packages a build needs are listed once, in
# scripts/common.sh (KVZ_BUILD_PACKAGES); the README's and CONTRIBUTING.md's
# `apt install` lines name exactly those, and every package a configure error names
# (kvz_require_package in the CMake files) is one that scripts/common.sh installs.
set -u

source_dir=$1
# KVZ_BUILD_PACKAGES and KVZ_PACKAGES, read without running the rest of the script.
# shellcheck disable=SC1091
eval "$(sed -n '/^KVZ_BUILD_PACKAGES=(/,/^)/p; /^KVZ_PACKAGES=(/,/^)/p' "$source_dir/scripts/common.sh")"
if [ ${#KVZ_BUILD_PACKAGES[@]} -eq 0 ] || [ ${#KVZ_PACKAGES[@]} -eq 0 ]; then
  echo "FAIL: scripts/common.sh defines no KVZ_BUILD_PACKAGES or KVZ_PACKAGES"
  exit 1
fi
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
sorted() { tr ' ' '\n' | sed '/^$/d' | sort -u | paste -sd ' '; }
build_list=$(printf '%s\n' "${KVZ_BUILD_PACKAGES[@]}" | sorted)
all_list=$(printf '%s\n' "${KVZ_PACKAGES[@]}" | sorted)

# Each document shows the list as one `sudo apt install ...` line.
for document in README.md CONTRIBUTING.md; do
  lines=$(grep -E '^sudo apt install ' "$source_dir/$document" | grep -v '\./')
  if [ "$(grep -c . <<<"$lines")" -ne 1 ]; then
    fail "$document shows $(grep -c . <<<"$lines") 'sudo apt install' lines for the build, not one:"$'\n'"$lines"
    continue
  fi
  named=$(sed 's/^sudo apt install //' <<<"$lines" | sorted)
  [ "$named" = "$build_list" ] ||
    fail "$document installs '$named'; scripts/common.sh's KVZ_BUILD_PACKAGES is '$build_list'"
done

# The packages configure names when something is missing.
required=$(grep -rhoE --include=CMakeLists.txt --include='*.cmake' \
  --exclude-dir="build*" 'kvz_require_package\([A-Za-z0-9_]+ "[^"]*" [a-z0-9.+-]+' "$source_dir" | awk '{print $NF}' | sorted)
[ -n "$required" ] || fail "no kvz_require_package call found in the CMake files"
for package in $required; do
  grep -qw -- "$package" <<<"$all_list" || fail "configure names $package, which scripts/common.sh does not install"
done

[ $status -eq 0 ] && echo "PASS: one package list: $build_list"
exit $status
