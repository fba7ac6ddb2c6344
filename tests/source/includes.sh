#!/bin/bash
# includes.sh SOURCE_DIR: every include of the tree's own headers names them from the
# top of the tree ("rom/RomImage.h"), never by climbing out of a folder ("../rom/..."):
# a folder sees only the headers of the libraries it links, and a climbing include
# would get past that.
set -u
source_dir=$1
# shellcheck source=tests/source/sources.sh
source "$(dirname "${BASH_SOURCE[0]}")/sources.sh"

cd "$source_dir" || exit 1
mapfile -t files < <(kvz_sources "$source_dir")
if [ ${#files[@]} -lt 50 ]; then
  echo "FAIL: found only ${#files[@]} C++ files in $source_dir"
  exit 1
fi
if climbing=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\.\./' -- "${files[@]}"); then
  echo "$climbing"
  echo "FAIL: these includes climb out of their folder; name the header from the top of the tree"
  exit 1
fi
echo "PASS: no include in ${#files[@]} C++ files climbs out of its folder"
