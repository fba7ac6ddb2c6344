#!/usr/bin/env bash
# kvz-color.exe from the packed folder, run under Wine with only that folder's DLLs,
# beside the Linux build's kvz-color: the same pictures to the byte, a ROM whose name
# is not ASCII patched in place to the same bytes, and the same message and exit
# status for bad input.
# usage: cli.sh PACKED_FOLDER LINUX_KVZ_COLOR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

folder=$(realpath "$1") linux=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
windows() { KVZ_WINE_NO_DLL_PATH=1 "$KVZ_WINE_RUN" "$folder/kvz-color.exe" "$@"; }

# export: presets and colours in each of the notations, each picture as Linux writes it.
for colours in "--preset opp3" "--preset 'Yellow palette'" "042C '#DB2449' 0x4924DB" "0EEE 0000 0222"; do
  eval "args=($colours)"
  windows export windows.png "${args[@]}" >/dev/null
  "$linux" export linux.png "${args[@]}" >/dev/null
  cmp -s windows.png linux.png || fail "export $colours: the Windows picture differs from the Linux one"
  rm windows.png linux.png
done
pass "export writes the Linux program's PNG, byte for byte"

# patch: a 2 MiB ROM of bytes that are no console colour (taken as raw, with a warning),
# under a name with letters from three scripts; by a Unix path and by a Windows one.
rom="Kavazör ß 車.bin"
head -c 2097152 /dev/zero | tr '\0' '\365' >"$rom"
cp "$rom" original.bin
cp "$rom" linux.bin
windows patch "$rom" red --preset blue >/dev/null 2>>warnings.txt
"$linux" patch linux.bin red --preset blue >/dev/null 2>>warnings.txt
cmp -s "$rom" original.bin && fail "patch left \"$rom\" as it was"
cmp -s "$rom" linux.bin || fail "patch wrote other bytes into \"$rom\" than the Linux program"
windows patch "$(windows_path "$rom")" green 042C 0EEE 0000 >/dev/null 2>>warnings.txt
"$linux" patch linux.bin green 042C 0EEE 0000 >/dev/null 2>>warnings.txt
cmp -s "$rom" linux.bin || fail "patch by the Windows path wrote other bytes than the Linux program"
[ "$(ls | wc -l)" -eq 4 ] || fail "patch left files behind: $(ls)"
pass "patch writes \"$rom\" in place, as the Linux program does"

mkdir folder.bin
# Bad input: the same message on the error output and the same exit status. Where the
# message ends in the system's own reason (after a file's quoted name), each system
# words that reason its own way: only that there is one is compared.
reasonless() { tr -d '\r' | sed -E 's/(": ).+$/\1(reason)/'; }
while IFS='|' read -r what command; do
  read -r -a args <<<"$command"
  set +e
  windows "${args[@]}" >windows.out 2>windows.err
  windows_status=$?
  "$linux" "${args[@]}" >linux.out 2>linux.err
  linux_status=$?
  set -e
  [ "$linux_status" -ne 0 ] || fail "$what: the Linux program succeeded, the case is wrong"
  [ "$windows_status" -eq "$linux_status" ] ||
    fail "$what: exit status $windows_status on Windows, $linux_status on Linux"
  [ -s linux.err ] || fail "$what: no message"
  cmp -s <(reasonless <windows.err) <(reasonless <linux.err) ||
    fail "$what: the messages differ: $(diff <(tr -d '\r' <windows.err) linux.err | head -n 6)"
done <<'CASES'
an unknown command|frobnicate x.bin
an odd colour digit|export x.png 0431 0000 0000
an unknown slot|patch original.bin magenta --preset blue
an unknown preset|export x.png --preset purple
a missing ROM|patch missing.bin red --preset blue
a folder given as the ROM|patch folder.bin red --preset blue
two colours instead of three|export x.png 042C 000A
CASES
pass "bad input gets the Linux program's message and exit status"
