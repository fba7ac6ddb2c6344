#!/bin/bash
# source-tarball.sh SOURCE_DIR OUTPUT NAME EPOCH: packs the files Git tracks in
# SOURCE_DIR, as they are in the working tree, into OUTPUT (.tar.xz) under the folder
# NAME/: nothing untracked (a ROM dump kept beside the sources, a build folder) and no
# Git data. Every file is dated EPOCH (SOURCE_DATE_EPOCH when set), owned by root,
# in Git's order, so the same tree gives the same bytes. The `package_source` target
# runs it.
set -euo pipefail

source_dir=$1
output=$2
name=$3
epoch=${SOURCE_DATE_EPOCH:-$4}

refuse() {
  echo "package_source: $*" >&2
  exit 1
}

command -v git >/dev/null || refuse "git is not installed: the source tarball holds the files Git tracks"
top=$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null) || top=
if [ -z "$top" ] || [ "$(cd "$top" && pwd -P)" != "$(cd "$source_dir" && pwd -P)" ]; then
  refuse "$source_dir is not a Git checkout: the source tarball holds the files Git tracks, so make it from a clone"
fi
missing=$(git -C "$source_dir" ls-files --deleted)
[ -z "$missing" ] || refuse "tracked files are missing from $source_dir (git checkout -- FILE restores them): $(head -n 3 <<<"$missing" | paste -sd ' ')"

list=$(mktemp)
partial=$output.part
trap 'rm -f "$list" "$partial"' EXIT
git -C "$source_dir" ls-files -z >"$list"
tar --create --file=- --directory="$source_dir" --format=gnu --owner=0 --group=0 --numeric-owner \
  --mode=a+rX,u+w,go-w --mtime="@$epoch" --transform="s|^|$name/|" \
  --no-recursion --null --verbatim-files-from --files-from="$list" |
  xz --compress --stdout -6 --threads=1 >"$partial"
mv "$partial" "$output"
echo "Wrote $output: $(tr -cd '\0' <"$list" | wc -c) files tracked by Git"
