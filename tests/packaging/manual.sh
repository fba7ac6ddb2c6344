#!/bin/bash
# manual.sh SOURCE_DIR MAN_DIR: the built man pages are dated with the newest entry of
# the package's changelog, and their ENVIRONMENT sections name exactly the KVZ_
# variables the programs read (found in the code of the programs' folders): none missing,
# none the programs no longer read.
set -u

source_dir=$1
man_dir=$2
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
signed=$(sed -n 's/^ -- .*  \([A-Z][a-z][a-z], .*\)$/\1/p' "$source_dir/resources/debian/changelog.in" | head -n 1)
released=$(date -u -d "$signed" +%F) || { echo "FAIL: no date in the changelog's newest entry"; exit 1; }
folders=("$source_dir"/{platform,model,rom,editor,widgets,ui,cli,app})
[ -n "$(find "${folders[@]}" -name '*.cpp' | head -n 1)" ] || { echo "FAIL: no code found under $source_dir"; exit 1; }
read_variables=$(grep -rhoE '"KVZ_[A-Z0-9_]+"' "${folders[@]}" | tr -d '"' | sort -u)

for page in kvz-color kvz-color-editor; do
  file=$man_dir/$page.1
  dated=$(sed -nE 's/^\.TH [^ ]+ [0-9] "([^"]*)".*/\1/p' "$file")
  [ "$dated" = "$released" ] || fail "$page.1 is dated '$dated', the changelog's newest entry $released"
  environment=$(awk '/^\.SH/ { inside = ($0 == ".SH ENVIRONMENT"); next } inside' "$file")
  for variable in $read_variables; do
    grep -qE "^\.B $variable\$" <<<"$environment" || fail "$page.1 does not describe $variable under ENVIRONMENT"
  done
  for variable in $(sed -nE 's/^\.B (KVZ_[A-Z0-9_]+)$/\1/p' "$file"); do
    grep -qx "$variable" <<<"$read_variables" || fail "$page.1 describes $variable, which the programs do not read"
  done
done
[ $status -eq 0 ] && echo "PASS: the man pages are dated $released and describe the KVZ_ variables the programs read: ${read_variables:-none}"
exit $status
