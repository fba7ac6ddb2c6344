#!/usr/bin/env bash
# The editor from the packed folder under Wine, on an X server of its own, beside the
# Linux editor on another: the window opens with the right title, and its five-car
# picture is the Linux one's to the pixel, at the same place in the form. Leaves both
# screens and a side-by-side picture in SHOTS_DIR.
# usage: window.sh PACKED_FOLDER LINUX_EDITOR VERSION SHOTS_DIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

folder=$(realpath "$1") linux=$(realpath "$2") version=$3
shots=$(realpath -m "$4")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
title="KVZ [SMD] car color editor v$version"
screen=(-s "-screen 0 640x480x24")

# Wine's Tahoma (fonts-wine) stands in for Windows' own; no settings reach the editor
# from the user's home on either side.
(cd "$work" && HOME=$work KVZ_WINE_NO_DLL_PATH=1 QT_QPA_PLATFORM=windows xvfb-run -a "${screen[@]}" \
  bash "$here/shoot.sh" "^KVZ \\[SMD\\] car color editor v" "$shots/windows" \
  "$KVZ_WINE_RUN" "$folder/kvz-color-editor.exe") || fail "the Windows editor showed no window"
(cd "$work" && HOME=$work xvfb-run -a "${screen[@]}" \
  bash "$here/shoot.sh" "^KVZ \\[SMD\\] car color editor v" "$shots/linux" \
  env QT_QPA_PLATFORM=xcb "$linux") || fail "the Linux editor showed no window"

[ "$(cat "$shots/windows.title")" = "$title" ] ||
  fail "the Windows editor's title is \"$(cat "$shots/windows.title")\", not \"$title\""
pass "the editor opens under Wine titled \"$title\""

# The picture: 330 x 290 pixels at (8, 8) of the form, which fills the bottom 305
# pixels of the client area below the menu bar.
picture() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(cat "$1.geometry")"
  convert "$1.png" -crop "330x290+$((X + 8))+$((Y + HEIGHT - 305 + 8))" +repage "$2"
}
picture "$shots/windows" "$work/windows-picture.png"
picture "$shots/linux" "$work/linux-picture.png"
colours=$(identify -format '%k' "$work/linux-picture.png")
[ "$colours" -gt 8 ] || fail "the Linux picture area holds $colours colours: no picture there to compare with"
differing=$(compare -metric AE "$work/windows-picture.png" "$work/linux-picture.png" null: 2>&1) || true
convert "$shots/windows.png" "$shots/linux.png" -background white -splice 8x0 +append "$shots/side-by-side.png"
[ "$differing" = 0 ] ||
  fail "the Windows editor's picture differs from the Linux one's in $differing pixels (see $shots)"
pass "the five-car picture is the Linux editor's to the pixel (screens in $shots)"
