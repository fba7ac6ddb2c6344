#!/bin/bash
# configure.sh SOURCE_DIR SCRATCH_DIR: configures the tree as a user building by hand
# does, in fresh build folders. With everything installed, configure speaks plainly: no
# warning, no raw generator expression, no "Could NOT find" about what the build does
# not use; with the default options the build makes the programs alone. With one dependency hidden from CMake, as if its package were not installed,
# configure stops with a line naming the Debian package that brings it, one that
# scripts/common.sh installs.
set -u

source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
eval "$(sed -n '/^KVZ_BUILD_PACKAGES=(/,/^)/p; /^KVZ_PACKAGES=(/,/^)/p' "$source_dir/scripts/common.sh")"
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# configure NAME [cmake options...]: configures into its own folder, output in NAME.log.
configure() {
  local name=$1
  shift
  cmake -S "$source_dir" -B "$scratch/$name" "$@" >"$scratch/$name.log" 2>&1
  echo $? >"$scratch/$name.status"
}

# Each dependency hidden in turn: the CMake package, the Debian package that brings it,
# and what else the build must be asked for to need it.
cases=(
  "Qt6 qt6-base-dev"
  "ZLIB zlib1g-dev"
  "PNG libpng-dev"
  "Divsufsort libdivsufsort-dev"
  "Qt6Test qt6-base-dev -DKVZ_BUILD_TESTS=ON"
  "benchmark libbenchmark-dev -DKVZ_BUILD_BENCHMARKS=ON"
)
# Every configuration at once: each mostly waits for the compiler checks.
configure plain -DKVZ_BUILD_TESTS=ON -DKVZ_BUILD_BENCHMARKS=ON -DKVZ_BUILD_TOOLS=ON &
configure defaults &
for case in "${cases[@]}"; do
  read -r package debian options <<<"$case"
  # shellcheck disable=SC2086
  configure "without-$package" -DCMAKE_DISABLE_FIND_PACKAGE_$package=ON $options &
done
wait

log=$scratch/plain.log
if [ "$(cat "$scratch/plain.status")" -eq 0 ]; then
  for remark in 'CMake Warning' 'Could NOT find' '\$<'; do
    grep -q -- "$remark" "$log" && fail "configure says '$remark':"$'\n'"$(grep -- "$remark" "$log")"
  done
else
  fail "configure fails with everything installed:"$'\n'"$(cat "$log")"
fi

# Unless asked, a build makes the programs and what they install, and the package
# targets wait for nothing else: no test, no benchmark, no generator.
if [ "$(cat "$scratch/defaults.status")" -eq 0 ]; then
  targets=$(cmake --build "$scratch/defaults" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
  for wanted in kvz-color-editor kvz-color package package_source uninstall; do
    grep -qxF "$wanted" <<<"$targets" || fail "a default build has no target $wanted"
  done
  extra=$(grep -E '^(tst_|e2e|kvz-bench|kvz-template-gen|kvz_test)' <<<"$targets" | paste -sd ' ')
  [ -z "$extra" ] || fail "a default build makes more than the programs: $extra"
else
  fail "configure fails with the default options:"$'\n'"$(cat "$scratch/defaults.log")"
fi

for case in "${cases[@]}"; do
  read -r package debian options <<<"$case"
  log=$scratch/without-$package.log
  if [ "$(cat "$scratch/without-$package.status")" -eq 0 ]; then
    fail "configure succeeds without $package"
    continue
  fi
  # CMake wraps its messages: the error's words on one line.
  error=$(sed -n '/^CMake Error/,/^Call Stack\|^$/p' "$log" | tr -s ' \n' ' ')
  grep -qF "install the Debian package $debian " <<<"$error" ||
    fail "configure without $package does not name $debian:"$'\n'"$(cat "$log")"
  printf '%s\n' "${KVZ_PACKAGES[@]}" | grep -qxF "$debian" ||
    fail "configure names $debian, which scripts/common.sh does not install"
done

[ $status -eq 0 ] && echo "PASS: configure names the Debian package of every missing dependency" && rm -rf "$scratch"
exit $status
