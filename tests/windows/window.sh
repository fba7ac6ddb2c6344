#!/usr/bin/env bash
# The editor from the packed folder under Wine, on an X server of its own, beside the
# Linux editor on another: the window opens with the right title, and its five-car
# picture is the Linux one's to the pixel, at the same place in the form. Then Tools >
# Create patch... in each, driven by the keyboard: the patch the Windows editor writes
# is the Linux editor's and kvz-color diff's to the byte. Leaves the screens and
# side-by-side pictures in SHOTS_DIR.
# usage: window.sh PACKED_FOLDER LINUX_EDITOR VERSION SHOTS_DIR LINUX_KVZ_COLOR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

folder=$(realpath "$1") linux=$(realpath "$2") version=$3
shots=$(realpath -m "$4")
linux_cli=$(realpath "$5")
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

# The form fills the bottom 305 pixels of the client area, below the menu bar. Its
# pictures, drawn by the program and not by the system: the five cars, 330 x 290 at
# (8, 8), and the three colour swatches, 26 x 13 at (393, 8), (393, 23) and (393, 38).
crop() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(cat "$1.geometry")"
  convert "$1.png" -crop "$3x$4+$((X + $2))+$((Y + HEIGHT - 305 + $5))" +repage "$6"
}
convert "$shots/windows.png" "$shots/linux.png" -background white -splice 8x0 +append "$shots/side-by-side.png"
while read -r what x y width height; do
  crop "$shots/windows" "$x" "$width" "$height" "$y" "$work/windows-$what.png"
  crop "$shots/linux" "$x" "$width" "$height" "$y" "$work/linux-$what.png"
  differing=$(compare -metric AE "$work/windows-$what.png" "$work/linux-$what.png" null: 2>&1) || true
  [ "$differing" = 0 ] ||
    fail "the Windows editor's picture $what (0 the cars, 1-3 the swatches) differs from the Linux one's in $differing pixels (see $shots)"
done <<'PARTS'
0 8 8 330 290
1 393 8 26 13
2 393 23 26 13
3 393 38 26 13
PARTS
# The cars hold dozens of colours: a blank or misplaced crop on both sides would not.
colours=$(identify -format '%k' "$work/linux-0.png")
[ "$colours" -gt 8 ] || fail "the Linux window shows $colours colours where the cars should be"
pass "the five cars and the three swatches are the Linux editor's to the pixel, in the same places (screens in $shots)"

# Tools > Create patch...: a 1 MiB ROM with a palette changed and 16 KiB added, made into
# a BPS patch by each editor. The files lie in the work folder, which Wine reaches as Z:.
head -c 1048576 /dev/zero | tr '\0' '\365' >"$work/original.bin"
cp "$work/original.bin" "$work/modified.bin"
printf '\x04\x2c\x00\x0a\x00\x08' | dd of="$work/modified.bin" bs=1 seek=$((0x67B8)) conv=notrunc status=none
head -c 16384 /dev/urandom >>"$work/modified.bin"
(cd "$work" && HOME=$work KVZ_WINE_NO_DLL_PATH=1 QT_QPA_PLATFORM=windows xvfb-run -a "${screen[@]}" \
  bash "$here/create_patch.sh" "$shots/create-patch-windows" "$(windows_path "$work/original.bin")" \
  "$(windows_path "$work/modified.bin")" "$(windows_path "$work/windows.bps")" \
  "$KVZ_WINE_RUN" "$folder/kvz-color-editor.exe") || fail "the Windows editor's Create patch dialog could not be driven"
(cd "$work" && HOME=$work xvfb-run -a "${screen[@]}" \
  bash "$here/create_patch.sh" "$shots/create-patch-linux" "$work/original.bin" "$work/modified.bin" \
  "$work/linux.bps" env QT_QPA_PLATFORM=xcb "$linux") || fail "the Linux editor's Create patch dialog could not be driven"
[ "$(cat "$shots/create-patch-windows.title")" = "Create patch" ] || fail "the Windows editor's dialog is titled \"$(cat "$shots/create-patch-windows.title")\""
convert "$shots/create-patch-windows.png" "$shots/create-patch-linux.png" -background white -splice 8x0 +append \
  "$shots/create-patch-side-by-side.png"
"$linux_cli" diff "$work/original.bin" "$work/modified.bin" "$work/cli.bps" >/dev/null || fail "kvz-color diff failed"
[ -s "$work/windows.bps" ] || fail "the Windows editor wrote no patch (see $shots/create-patch-windows-message.png)"
cmp -s "$work/windows.bps" "$work/cli.bps" || fail "the Windows editor's patch is not kvz-color diff's"
cmp -s "$work/linux.bps" "$work/cli.bps" || fail "the Linux editor's patch is not kvz-color diff's"
pass "Tools > Create patch... opens under Wine and writes kvz-color diff's patch to the byte, as the Linux editor does (screens in $shots)"
