# Sourced by the checks in this folder: kvz_sources SOURCE_DIR lists the tree's C++
# files, one per line, relative to SOURCE_DIR: git's list in a checkout, else every
# .cpp and .h outside build folders (an unpacked source tarball).
kvz_sources() {
  if git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$1" ls-files -- '*.cpp' '*.h'
  else
    (cd "$1" && find . \( -name 'build*' -o -name '.*' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print |
      sed 's|^\./||' | sort)
  fi
}
