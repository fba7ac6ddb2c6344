#!/bin/bash
# validate.sh desktop|metainfo|man FILE...
# Checks the files the package installs for the desktop with the desktop's own
# validators; any remark, even a hint, fails, so the files stay clean.
# Exits 77 (skipped) when the validator is not installed.
set -u

kind=$1
shift
need() {
  if ! command -v "$1" >/dev/null; then
    echo "SKIP: $1 is not installed (package $2)"
    exit 77
  fi
}

status=0
case $kind in
  desktop)
    need desktop-file-validate desktop-file-utils
    for file in "$@"; do
      remarks=$(desktop-file-validate "$file" 2>&1)
      if [ $? -ne 0 ] || [ -n "$remarks" ]; then
        echo "FAIL: $file"$'\n'"$remarks"
        status=1
      fi
    done
    ;;
  metainfo)
    need appstreamcli appstream
    for file in "$@"; do
      report=$(appstreamcli validate --no-net --no-color "$file" 2>&1)
      if [ $? -ne 0 ] || grep -qE '^[EWI]: ' <<<"$report"; then
        echo "FAIL: $file"$'\n'"$report"
        status=1
      fi
    done
    ;;
  man)
    need man man-db
    for file in "$@"; do
      # Warnings only: groff's complaints about the page's markup.
      warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
      page=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man -l "$file" 2>/dev/null)
      if [ -n "$warnings" ]; then
        echo "FAIL: $file renders with warnings:"$'\n'"$warnings"
        status=1
      fi
      for section in NAME SYNOPSIS DESCRIPTION; do
        if ! grep -q "^$section\$" <<<"$page"; then
          echo "FAIL: $file renders without a $section section"
          status=1
        fi
      done
    done
    ;;
  *)
    echo "usage: validate.sh desktop|metainfo|man FILE..." >&2
    exit 2
    ;;
esac
[ $status -eq 0 ] && echo "PASS: $kind: $*"
exit $status
