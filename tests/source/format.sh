#!/bin/bash
# format.sh SOURCE_DIR: every C++ file of the tree is laid out as clang-format 14
# (Debian 12's, which scripts/common.sh installs) lays it out with the tree's
# .clang-format. Each file that differs is named, with the lines that would change.
set -u
source_dir=$1
# shellcheck source=tests/source/sources.sh
source "$(dirname "${BASH_SOURCE[0]}")/sources.sh"

if ! command -v clang-format >/dev/null; then
  echo "SKIP: no clang-format here (scripts/common.sh installs it)"
  exit 77
fi
version=$(clang-format --version | sed -nE 's/.*version ([0-9]+)\..*/\1/p')
if [ "$version" != 14 ]; then
  echo "SKIP: clang-format $version lays code out otherwise than 14, which the tree follows"
  exit 77
fi

cd "$source_dir" || exit 1
mapfile -t files < <(kvz_sources "$source_dir")
if [ ${#files[@]} -lt 50 ]; then
  echo "FAIL: found only ${#files[@]} C++ files in $source_dir"
  exit 1
fi
differing=()
for file in "${files[@]}"; do
  if ! clang-format --style=file "$file" | cmp -s - "$file"; then
    differing+=("$file")
  fi
done
if [ ${#differing[@]} -gt 0 ]; then
  for file in "${differing[@]}"; do
    echo "== $file"
    clang-format --style=file "$file" | diff -u "$file" - | head -40
  done
  echo "FAIL: ${#differing[@]} of ${#files[@]} files are not laid out as .clang-format says;" \
    "clang-format -i ${differing[*]}"
  exit 1
fi
echo "PASS: all ${#files[@]} C++ files are laid out as .clang-format says"
