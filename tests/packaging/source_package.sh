#!/bin/bash
# source_package.sh SOURCE_DIR BUILD_DIR VERSION: builds the source tarball with CPack
# (the package_source target), checks it holds every file Git tracks and no build
# tree or Git data, then configures the unpacked tree and builds kvz-color from it:
# the tarball alone is enough to build the programs. kvz-color stands for the rest,
# which builds from the same CMake files; building it alone keeps the test short.
# Exits 77 (skipped) when xz or tar is not installed.
set -u

source=$1
build=$2
version=$3
for tool in cpack tar xz; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

scratch=$build/source-package-test
rm -rf "$scratch"
mkdir -p "$scratch"
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

if ! cpack --config "$build/CPackSourceConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  echo "FAIL: cpack could not build the source tarball:"
  cat "$scratch/cpack.log"
  exit 1
fi
grep -q "CMake Warning" "$scratch/cpack.log" && fail "cpack warns:"$'\n'"$(cat "$scratch/cpack.log")"
tarball=$scratch/out/kvz-color-editor-$version.tar.xz
if [ ! -f "$tarball" ]; then
  echo "FAIL: no kvz-color-editor-$version.tar.xz in $scratch/out:"
  ls -l "$scratch/out"
  exit 1
fi

# Everything under one folder named after the version; the tracked files all there,
# no Git data and no build tree.
listing=$(tar -tJf "$tarball" | sed 's|/$||')
top=kvz-color-editor-$version
outside=$(grep -v -e "^$top\$" -e "^$top/" <<<"$listing" | head -n 3)
[ -n "$outside" ] && fail "files outside $top/: $outside"
junk=$(grep -E "^$top/(\.git|build[^/]*|\.cache)(/|$)" <<<"$listing" | head -n 3)
[ -n "$junk" ] && fail "the tarball carries $junk"
if command -v git >/dev/null && git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  missing=$(git -C "$source" ls-files | while read -r file; do
    grep -qxF "$top/$file" <<<"$listing" || echo "$file"
  done | head -n 5)
  [ -n "$missing" ] && fail "the tarball lacks tracked files: $missing"
fi
for file in CMakeLists.txt LICENSE README.md resources/BITMAP_1.bmp resources/debian/copyright.in; do
  grep -qxF "$top/$file" <<<"$listing" || fail "the tarball lacks $file"
done

# The unpacked tree configures without a warning and builds kvz-color, which runs.
# Built in its own build/ with the options scripts/ use, so ccache, where installed,
# finds the objects this tree was built from.
tar -xJf "$tarball" -C "$scratch"
tree=$scratch/$top
tree_build=$tree/build
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$tree CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if ! cmake -S "$tree" -B "$tree_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVZ_BUILD_TESTS=OFF "${launcher[@]}" \
     >"$scratch/configure.log" 2>&1; then
  echo "FAIL: the unpacked tree does not configure:"
  cat "$scratch/configure.log"
  exit 1
fi
grep -q "CMake Warning" "$scratch/configure.log" && fail "configuring the unpacked tree warns:"$'\n'"$(cat "$scratch/configure.log")"
if ! cmake --build "$tree_build" --target kvz-color -j "$(nproc)" >"$scratch/build.log" 2>&1; then
  echo "FAIL: kvz-color does not build from the unpacked tree:"
  tail -n 40 "$scratch/build.log"
  exit 1
fi
said=$("$tree_build/kvz-color" --version 2>&1)
[ "$said" = "kvz-color $version" ] || fail "kvz-color built from the tarball says '$said'"

[ $status -eq 0 ] && echo "PASS: $(basename "$tarball") unpacks and builds kvz-color"
[ $status -eq 0 ] && rm -rf "$scratch"
exit $status
