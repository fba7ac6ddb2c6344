#!/usr/bin/env bash
# The installer under Wine, in a Wine prefix of its own: an unattended install with
# kvz-color put on PATH lands every file, the Start-menu entry and the PATH entry
# (after the user's own), the installed kvz-color runs; the uninstaller takes all of
# it away again and leaves the user's PATH as it was. Then its first pages on an X
# server, as pictures in SHOTS_DIR.
# usage: installer.sh SETUP.exe VERSION SHOTS_DIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

setup=$(realpath "$1") version=$2
shots=$(realpath -m "$3")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$shots"
work=$(mktemp -d)
export KVZ_WINEPREFIX=$work/prefix
trap 'WINEPREFIX=$KVZ_WINEPREFIX "$KVZ_WINESERVER" -k 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
wine() { KVZ_WINE_NO_DLL_PATH=1 "$KVZ_WINE_RUN" "$@"; }
# reg prints in the console's code page, 437 under Wine in a C or English locale.
user_path() {
  wine reg query 'HKCU\Environment' /v Path 2>/dev/null | iconv -f CP437 -t UTF-8 | tr -d '\r' |
    sed -n 's/^ *Path *REG_[A-Z_]* *//p'
}

wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\Some Tools' /f >/dev/null
# No space in the folder's name: the installer takes /D= only unquoted, and Wine quotes
# an argument that has one.
target="$work/Installierte_Programme_ü"
wine "$setup" /S /PATH "/D=$(windows_path "$target")"
for file in kvz-color-editor.exe kvz-color.exe Qt6Widgets.dll platforms/qwindows.dll \
            styles/qwindowsvistastyle.dll libwinpthread-1.dll README.md LICENSE.txt uninstall.exe; do
  [ -f "$target/$file" ] || fail "the install lacks $file"
done
shortcut=$(find "$KVZ_WINEPREFIX/drive_c/users" -path '*Start Menu/Programs/KVZ car colour editor.lnk' -print -quit)
[ -n "$shortcut" ] || fail "the install made no Start-menu entry"
[ "$(user_path)" = "C:\\Some Tools;$(windows_path "$target")" ] ||
  fail "after the install the user's PATH is \"$(user_path)\""
printed=$(wine "$target/kvz-color.exe" --version | tr -d '\r')
[ "$printed" = "kvz-color $version" ] || fail "the installed kvz-color.exe printed \"$printed\""
pass "the installer lands the programs, the Start-menu entry and kvz-color on PATH"

# _?= runs the uninstaller where it lies and waits for it; it cannot delete itself then.
wine "$target/uninstall.exe" /S "_?=$(windows_path "$target")"
left=$(cd "$target" && find . -mindepth 1 ! -name uninstall.exe)
[ -z "$left" ] || fail "the uninstaller left $left"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu entry"
[ "$(user_path)" = 'C:\Some Tools' ] || fail "after the uninstall the user's PATH is \"$(user_path)\""
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\kvz-color-editor' >/dev/null 2>&1 &&
  fail "the uninstaller left its entry in the list of installed programs"
pass "the uninstaller takes it all away and gives the user's PATH back"

# The welcome page, then the licence and the choice of components. The prefix's Wine
# server first ends, so the installer starts one on the X server it is to show on.
WINEPREFIX=$KVZ_WINEPREFIX "$KVZ_WINESERVER" -w
KVZ_SHOOT_KEYS="Return Return" xvfb-run -a -s "-screen 0 640x480x24" \
  bash "$here/shoot.sh" "Setup$" "$shots/installer" "$KVZ_WINE_RUN" "$setup" || fail "the installer showed no window"
pass "the installer's pages: $shots/installer.png, installer-1.png, installer-2.png"
