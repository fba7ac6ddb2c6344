#!/usr/bin/env bash
# The packed Windows folder and its zip: every DLL the programs load is in the folder
# or is part of Windows, the editor is a windowed program and kvz-color a console one,
# both carry the project's icon at every size and the version, and the zip, unpacked
# anywhere, runs with nothing but its own files.
# usage: package.sh PACKED_FOLDER ZIP VERSION
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

folder=$(realpath "$1") zip=$(realpath "$2") version=$3
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
objdump=x86_64-w64-mingw32-objdump

for file in kvz-color-editor.exe kvz-color.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
            platforms/qwindows.dll styles/qwindowsvistastyle.dll \
            libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll README.md LICENSE.txt; do
  [ -f "$folder/$file" ] || fail "the folder lacks $file"
done

# Every import of every program and library: one of the folder's own DLLs, or a DLL
# that Windows has (Wine's system folder holds the same names; api-ms-win-* are
# Windows' API set names, which its loader resolves without a file).
system32="${WINEPREFIX:-$HOME/.cache/kvz-windows/wine}/drive_c/windows/system32"
[ -d "$system32" ] || fail "no Wine prefix at ${system32%/drive_c/*}"
shipped=$(find "$folder" -iname '*.dll' -printf '%f\n' | tr 'A-Z' 'a-z')
while IFS= read -r binary; do
  for dll in $("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    grep -qxF "$dll" <<<"$shipped" && continue
    [[ $dll == api-ms-win-* ]] && continue
    [ -n "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
    fail "${binary#"$folder"/} loads $dll, which is neither in the folder nor part of Windows"
  done
done < <(find "$folder" -iname '*.exe' -o -iname '*.dll')
pass "every DLL the programs load is in the folder or part of Windows"

subsystem() { "$objdump" -p "$1" | sed -n 's/^Subsystem\s*[0-9a-f]*\s*//p'; }
[ "$(subsystem "$folder/kvz-color-editor.exe")" = "(Windows GUI)" ] || fail "the editor is not a windowed program"
[ "$(subsystem "$folder/kvz-color.exe")" = "(Windows CUI)" ] || fail "kvz-color is not a console program"
pass "the editor is a windowed program, kvz-color a console one"

# The icon inside each program, every size against the picture it was made from.
declare -A source_of=(
  [16]=resources/icons/kvz-color-editor-16.png [24]=resources/icons/kvz-color-editor-24.png
  [32]=resources/MAINICON.png [48]=resources/icons/kvz-color-editor-48.png
  [64]=resources/icons/kvz-color-editor-64.png [128]=resources/icons/kvz-color-editor-128.png
  [256]=resources/icons/kvz-color-editor-256.png)
for program in kvz-color-editor kvz-color; do
  mkdir "$work/$program"
  wrestool --extract --type=14 --output="$work/$program/icon.ico" "$folder/$program.exe"
  [ -s "$work/$program/icon.ico" ] || fail "$program.exe carries no icon"
  icotool --extract --output="$work/$program" "$work/$program/icon.ico"
  for size in "${!source_of[@]}"; do
    picture=$(find "$work/$program" -name "*_${size}x${size}x*.png" -print -quit)
    [ -n "$picture" ] || fail "$program.exe's icon has no ${size}x${size} picture"
    differing=$(compare -metric AE "$picture" "$root/${source_of[$size]}" null: 2>&1) || true
    [ "$differing" = 0 ] || fail "$program.exe's ${size}x${size} icon differs from ${source_of[$size]} in $differing pixels"
  done
  wrestool --extract --raw --type=16 "$folder/$program.exe" >"$work/$program/version.bin"
  strings -el "$work/$program/version.bin" | grep -qxF "$version" ||
    fail "$program.exe's version information does not say $version"
  strings -el "$work/$program/version.bin" | grep -qxF "$program.exe" ||
    fail "$program.exe's version information does not name it"
done
pass "both programs carry the icon at 16 to 256 pixels and version $version"

# The zip: one folder of the packed folder's name holding the same files, which run
# from wherever it is unpacked (here a folder with a space and a non-ASCII letter).
name=$(basename "$folder")
diff <(unzip -Z1 "$zip" | grep -v '/$' | sort) <(cd "$(dirname "$folder")" && find "$name" -type f | sort) >/dev/null ||
  fail "the zip does not hold exactly the packed folder"
mkdir "$work/Programme für Spiele"
unzip -q "$zip" -d "$work/Programme für Spiele"
unpacked="$work/Programme für Spiele/$name"
printed=$(cd "$work" && KVZ_WINE_NO_DLL_PATH=1 "$KVZ_WINE_RUN" "$unpacked/kvz-color.exe" --version | tr -d '\r')
[ "$printed" = "kvz-color $version" ] || fail "the unpacked kvz-color.exe printed \"$printed\""
pass "the zip unpacks into $name/ and runs from there on its own DLLs"
