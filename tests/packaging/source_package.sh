#!/bin/bash
# source_package.sh SOURCE_DIR BUILD_DIR VERSION: the package_source target packs the
# files Git tracks, and only those, and refuses outside a Git checkout.
# - From a clone under a folder named build-x (the kind of path a pattern over whole
#   paths mistakes for a build tree), holding an untracked ROM dump and a build
#   folder: the tarball lists exactly the tracked files, under kvz-color-editor-VERSION/,
#   each dated from the changelog; made again after every file was touched, it is the
#   same to the byte.
# - The same clone without its Git data (inside another checkout, as an unpacked
#   tarball may be): the target fails with one line saying why, and writes nothing.
# - From this tree: the tarball unpacks, configures without a warning and builds
#   kvz-color, which runs. kvz-color stands for the rest, built from the same CMake
#   files; building it alone keeps the test short.
# Exits 77 (skipped) when git, tar or xz is not installed.
set -u

source=$1
build=$2
version=$3
for tool in git tar xz; do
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
top=kvz-color-editor-$version
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The newest changelog entry's moment, which every file in the tarball carries.
signed=$(sed -n 's/^ -- .*  \([A-Z][a-z][a-z], .*\)$/\1/p' "$source/resources/debian/changelog.in" | head -n 1)
epoch=$(date -d "$signed" +%s)

# tracked_listing DIR: what the tarball of a checkout must list.
tracked_listing() { git -C "$1" ls-files | sed "s|^|$top/|" | sort; }
tarball_listing() { tar -tJf "$1" | sort; }

# Sources that are no Git checkout of their own (an unpacked tarball) make no tarball.
source_top=$(git -C "$source" rev-parse --show-toplevel 2>/dev/null) || source_top=
if [ -z "$source_top" ] || [ "$(cd "$source_top" && pwd -P)" != "$(cd "$source" && pwd -P)" ]; then
  if cmake --build "$build" --target package_source >"$scratch/refused.log" 2>&1; then
    fail "package_source succeeds in $source, which is no Git checkout"
  elif ! grep -q "^package_source: .* is not a Git checkout" "$scratch/refused.log"; then
    fail "package_source does not say why it refuses:"$'\n'"$(cat "$scratch/refused.log")"
  fi
  [ $status -eq 0 ] && echo "PASS: $source is no Git checkout, and package_source says so"
  exit $status
fi

# The clone, with what must stay out of the tarball beside the tracked files.
clone=$scratch/build-x/kvz
if ! git clone --quiet --no-hardlinks "$source" "$clone" 2>"$scratch/clone.log"; then
  echo "FAIL: cannot clone $source:"
  cat "$scratch/clone.log"
  exit 1
fi
head -c 4096 /dev/zero >"$clone/Kavazor.bin"
mkdir -p "$clone/roms" && head -c 512 /dev/zero >"$clone/roms/Kavazor.smd"
clone_build=$clone/build
if ! cmake -S "$clone" -B "$clone_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$scratch/clone-configure.log" 2>&1; then
  echo "FAIL: the clone does not configure:"
  cat "$scratch/clone-configure.log"
  exit 1
fi
clone_tarball=$clone_build/$top.tar.xz
if cmake --build "$clone_build" --target package_source >"$scratch/clone-package.log" 2>&1 && [ -f "$clone_tarball" ]; then
  listed=$(tarball_listing "$clone_tarball")
  tracked=$(tracked_listing "$clone")
  [ "$listed" = "$tracked" ] ||
    fail "the tarball is not the tracked files:"$'\n'"$(diff <(echo "$tracked") <(echo "$listed") | grep '^[<>]' | head -n 10)"
  dates=$(tar --list --verbose --full-time --utc -Jf "$clone_tarball" | awk '{print $4 " " $5}' | sort -u)
  [ "$dates" = "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" ] ||
    fail "the tarball's files are not dated $signed: $(head -n 3 <<<"$dates" | paste -sd ' ')"
  # Touched files, a second tarball: the same bytes.
  cp "$clone_tarball" "$scratch/first.tar.xz"
  git -C "$clone" ls-files -z | (cd "$clone" && xargs -0 touch)
  if cmake --build "$clone_build" --target package_source >>"$scratch/clone-package.log" 2>&1; then
    cmp -s "$scratch/first.tar.xz" "$clone_tarball" || fail "the tarball made again after touching the files differs"
  else
    fail "package_source fails the second time:"$'\n'"$(cat "$scratch/clone-package.log")"
  fi
else
  fail "package_source fails in the clone:"$'\n'"$(cat "$scratch/clone-package.log")"
fi

# Without its Git data, the clone lies inside this tree's checkout, not one of its own.
rm -f "$clone_tarball"
mv "$clone/.git" "$scratch/clone-git"
if cmake --build "$clone_build" --target package_source >"$scratch/refused.log" 2>&1; then
  fail "package_source succeeds outside a Git checkout"
fi
said=$(grep -c '^package_source: ' "$scratch/refused.log")
[ "$said" -eq 1 ] && grep -q "^package_source: $clone is not a Git checkout" "$scratch/refused.log" ||
  fail "package_source outside a Git checkout does not say so in one line:"$'\n'"$(cat "$scratch/refused.log")"
[ -e "$clone_tarball" ] && fail "package_source outside a Git checkout wrote $clone_tarball"
mv "$scratch/clone-git" "$clone/.git"

# This tree's own tarball, unpacked and built.
tarball=$build/$top.tar.xz
rm -f "$tarball"
if ! cmake --build "$build" --target package_source >"$scratch/package.log" 2>&1 || [ ! -f "$tarball" ]; then
  echo "FAIL: package_source fails in $build:"
  cat "$scratch/package.log"
  exit 1
fi
[ "$(tarball_listing "$tarball")" = "$(tracked_listing "$source")" ] || fail "this tree's tarball is not its tracked files"
tar -xJf "$tarball" -C "$scratch"
tree=$scratch/$top
tree_build=$tree/build
export CCACHE_BASEDIR=$tree
if ! cmake -S "$tree" -B "$tree_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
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

[ $status -eq 0 ] && echo "PASS: $top.tar.xz holds the tracked files, made twice the same, and builds kvz-color"
[ $status -eq 0 ] && rm -rf "$scratch"
exit $status
