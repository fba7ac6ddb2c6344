#!/usr/bin/env bash
# The real editor on a real X server, driven from outside as a user would drive it:
# "Yellow palette", "Undo", then Menu > Apply new color to ROM > Black palette into a
# scratch ROM through the real file dialog, OK on the message, then Tools > Load colours
# from ROM... from a second ROM whose first palette is yellow's; then colours seen on the
# cars before they are taken: Tools > Console colours... left with Escape and taken with
# Enter, Ctrl+Z and Ctrl+Y, the next palette of that ROM and one colour of it taken alone
# from the keyboard; Tools > Copy and Paste colour codes; Tools > Create patch... from the
# scratch ROM as it was to the patched one and Tools > Apply patch... with that patch,
# each held against kvz-color's; a ROM and then a patch dragged onto the window from
# another program; and the window closed. The picture on screen is held against the
# core's own rendering at each step, dialogs open or not.
#
# usage: editor_session.sh EDITOR RENDER_PREVIEW CLOSE_WINDOW KVZ_COLOR DRAG_FILES
# Exit 77 (skipped) only when no X server can be started.
set -euo pipefail

editor=$1 render=$2 close_window=$3 kvz_color=$4 drag_files=$5
work=$(mktemp -d)
xvfb_pid=''
editor_pid=''
drag_pid=''
cleanup() {
  [ -n "$drag_pid" ] && kill "$drag_pid" 2>/dev/null || true
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/editor.log" ]; then
    echo "--- the editor's output:" >&2
    tail -n 40 "$work/editor.log" >&2
  fi
  exit 1
}
skip() { echo "SKIP: $*" >&2; exit 77; }

for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || skip "no X server can be started here: $tool is not installed"
done

# A private X server on the first free display number.
source "$(dirname "${BASH_SOURCE[0]}")/private_x_server.sh"
start_private_x "$work/xvfb.log" || skip "no X server can be started here: $(tail -n 1 "$work/xvfb.log" 2>/dev/null)"

# A 2 MiB scratch ROM of 0xF5 bytes, and what it must read after the patch.
rom="$work/game.bin"
head -c 2097152 /dev/zero | tr '\0' '\365' >"$rom"
cp "$rom" "$work/original.bin"
cp "$rom" "$work/expected.bin"
printf '\x04\x2c\x00\x0a\x00\x08' | dd of="$work/expected.bin" bs=1 seek=$((0x67B8)) conv=notrunc status=none

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The editor keeps no settings: its configuration folder (here one of its own, holding
# what another Qt program left) must read the same after the run, file dialogs and all.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
printf '[FileDialog]\nlastVisited=file:///seed-place\n' >"$XDG_CONFIG_HOME/QtProject.conf"
config_before=$(cd "$XDG_CONFIG_HOME" && find . -exec ls -ld --time-style=+%s.%N {} + | sort; find . -type f -exec sha256sum {} + | sort)
cd "$work"
"$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!

# Polls for a visible window whose title matches; xdotool's own --sync gives up
# when a menu closes under it while it searches.
wait_for_window() { # title regex, seconds
  for _ in $(seq $(($2 * 10))); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

window=$(wait_for_window '^KVZ \[SMD\] car color editor v1\.3\.0\.4$' 30) || fail "the editor's window did not appear"
eval "$(xdotool getwindowgeometry --shell "$window")"

# ulimit -f must fail a write with EFBIG, so that a patch is rolled back and reported,
# not end the editor halfway: SIGXFSZ (25) is ignored.
ignored=$(awk '/^SigIgn:/ {print $2}' "/proc/$editor_pid/status")
(( (16#$ignored >> 24) & 1 )) || fail "the editor does not ignore SIGXFSZ (SigIgn $ignored)"
client_y=$((Y + HEIGHT - 305)) # the client area lies below the menu bar
menu_height=$((HEIGHT - 305))

click_at() { # x y inside the client area
  xdotool mousemove $((X + $1)) $((client_y + $2)) click 1
}

# Waits until the picture area shows exactly what the core renders for a preset.
expect_picture() { # preset (0-8) or colour codes, name
  "$render" "$1" "$work/core.png" || fail "the core could not render $1"
  for _ in $(seq 50); do
    import -window root -crop "330x290+$((X + 8))+$((client_y + 8))" +repage "$work/shown.png"
    differing=$(compare -metric AE "$work/shown.png" "$work/core.png" null: 2>&1 || true)
    [ "$differing" = "0" ] && return 0
    sleep 0.1
  done
  fail "after $2 the picture differs from the core's rendering in $differing pixels"
}

# Opens the Tools menu with the mouse and activates its item after downs presses of Down.
tools_item() { # downs
  xdotool mousemove $((X + 20)) $((Y + menu_height / 2)) click 1
  sleep 0.3
  xdotool key Right
  sleep 0.3
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}

# Answers the ROM chooser of Load colours from ROM with a ROM and waits for its palettes.
choose_rom() { # path
  wait_for_window '^Load colours from ROM$' 15 >/dev/null || fail "the ROM chooser of Load colours from ROM did not open"
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 15 "$1"
  xdotool key Return
  wait_for_window '^ROM palettes$' 15 >/dev/null || fail "the ROM palettes dialog did not open"
  sleep 0.3
}

expect_picture 0 "start-up"
click_at $((349 + 3 + 48)) $((60 + 100 + 10)) # "Yellow palette" in the group box
expect_picture 5 "Yellow palette"
click_at $((408 + 20)) $((281 + 8)) # "Undo"
expect_picture 0 "Undo"

# Menu > Apply new color to ROM > Black palette, by mouse then keyboard.
xdotool mousemove $((X + 20)) $((Y + menu_height / 2)) click 1
sleep 0.3
xdotool key Down Return
sleep 0.3
xdotool key Return

dialog=$(wait_for_window '^Save As$' 15) || fail "the ROM file dialog did not open"
# On a busy machine keys typed before the dialog has the focus go nowhere: type the
# name again while the dialog is still open and no message has come.
message=''
for _ in 1 2 3; do
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 15 "$rom"
  xdotool key Return
  message=$(wait_for_window '^KVZ \[SMD\] car color editor$' 15) && break
  xdotool search --onlyvisible --name '^Save As$' >/dev/null 2>&1 || break
done
[ -n "$message" ] || fail "no message box followed the patch"
sleep 0.3
import -window "$message" "$work/message.png"
xdotool key Return

cmp -s "$rom" "$work/expected.bin" || fail "the ROM does not read 04 2C 00 0A 00 08 at 0x67B8 with every other byte kept: $(cmp "$rom" "$work/expected.bin" 2>&1 | head -n 1)"

# A ROM with a console header whose only console-colour palettes are Yellow's record
# (00CE 006A 0028), the one the ROM palettes dialog offers first, and after it
# Opponent 1's (0608 0406 0204).
colours="$work/colours.bin"
head -c 2097152 /dev/zero | tr '\0' '\365' >"$colours"
printf 'SEGA MEGA DRIVE ' | dd of="$colours" bs=1 seek=$((0x100)) conv=notrunc status=none
printf '\x00\xce\x00\x6a\x00\x28' | dd of="$colours" bs=1 seek=$((0x67D8)) conv=notrunc status=none
printf '\x06\x08\x04\x06\x02\x04' | dd of="$colours" bs=1 seek=$((0x6878)) conv=notrunc status=none
cp "$colours" "$work/colours.expected"

# Tools > Load colours from ROM...: the menu bar's second menu, its first item.
tools_item 0
choose_rom "$colours"
xdotool key Return
expect_picture 5 "Load colours from ROM"
cmp -s "$colours" "$work/colours.expected" || fail "loading colours changed the ROM they came from"

# Tools > Console colours...: Down in the grid shows 00EE on the cars while the dialog is
# open; Escape puts yellow back. Again, and Enter takes it.
for taken in no yes; do
  tools_item 4
  wait_for_window '^Console colours$' 15 >/dev/null || fail "the Console colours dialog did not open"
  sleep 0.3
  xdotool key Down
  expect_picture 00EE,006A,0028 "Down in the Console colours grid"
  if [ "$taken" = no ]; then
    xdotool key Escape
    expect_picture 5 "Escape in Console colours"
  else
    xdotool key Return
    expect_picture 00EE,006A,0028 "Enter in Console colours"
  fi
done
# Ctrl+Z undoes as the Undo button does; Ctrl+Y takes that back. (No window manager
# gives the focus back to the window when the dialog closes: it is given here.)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.3
xdotool key ctrl+z
expect_picture 5 "Ctrl+Z"
xdotool key ctrl+y
expect_picture 00EE,006A,0028 "Ctrl+Y"

# The ROM palettes dialog: Down to Opponent 1's palette shows it; then Right to its first
# colour, Shift+F10 and 3 take that colour alone as colour 3.
tools_item 0
choose_rom "$colours"
expect_picture 5 "the ROM palettes dialog opened on Yellow"
xdotool key Down
expect_picture 6 "Down to Opponent 1 in the ROM palettes"
xdotool key Right
sleep 0.2
xdotool key shift+F10
sleep 0.5
xdotool key 3
expect_picture 00EE,006A,0608 "one colour taken alone"

# Tools > Copy colour codes, "Black palette", Tools > Paste colour codes.
tools_item 6
sleep 0.3
click_at $((349 + 3 + 48)) $((60 + 18 + 10)) # "Black palette"
expect_picture 1 "Black palette"
tools_item 7
expect_picture 00EE,006A,0608 "Paste colour codes"

# Replaces what the field with the focus holds.
type_field() { # text
  xdotool key ctrl+a
  xdotool type --delay 15 "$1"
}
# Return on the message box that follows the dialog's work.
answer_message() { # what was done
  local box
  box=$(wait_for_window '^KVZ \[SMD\] car color editor$' 30) || fail "no message box followed $1"
  sleep 0.3
  xdotool key Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^KVZ \[SMD\] car color editor$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the message box after $1 did not close"
}

# Tools > Create patch...: the scratch ROM as it was, the ROM patched above, a BPS patch.
tools_item 2
wait_for_window '^Create patch$' 15 >/dev/null || fail "the Create patch dialog did not open"
sleep 0.5
type_field "$work/original.bin"
xdotool key Tab Tab
type_field "$rom"
xdotool key Tab Tab
type_field "$work/hack.bps"
xdotool key Return
answer_message "Create patch"
"$kvz_color" diff "$work/original.bin" "$rom" "$work/cli.bps" >/dev/null || fail "kvz-color diff failed"
cmp -s "$work/hack.bps" "$work/cli.bps" || fail "the patch made in the window is not kvz-color diff's"

# Tools > Apply patch...: that patch to the ROM as it was, into the file proposed for it.
tools_item 3
wait_for_window '^Apply patch$' 15 >/dev/null || fail "the Apply patch dialog did not open"
sleep 0.5
type_field "$work/original.bin"
xdotool key Tab Tab
type_field "$work/hack.bps"
xdotool key Return
answer_message "Apply patch"
[ -f "$work/original-patched.bin" ] || fail "Apply patch did not write the file it proposes, original-patched.bin"
"$kvz_color" apply "$work/original.bin" "$work/hack.bps" "$work/cli.bin" >/dev/null || fail "kvz-color apply failed"
cmp -s "$work/original-patched.bin" "$work/cli.bin" || fail "the ROM patched in the window is not kvz-color apply's"
cmp -s "$work/original-patched.bin" "$rom" || fail "the patch applied in the window does not give the patched ROM"

# Files dragged from another program onto the window, by the desktop's drag and drop.
drag_onto_window() { # file...
  "$drag_files" "$@" >"$work/drag.log" 2>&1 &
  drag_pid=$!
  local source S_X S_Y
  source=$(wait_for_window '^kvz-drag-files$' 15) || fail "the drag source did not appear"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$source" | sed -n 's/^\([XY]\)=/S_\1=/p')"
  xdotool mousemove $((S_X + 60)) $((S_Y + 40)) mousedown 1
  sleep 0.3
  for step in 1 2 3 4 5 6; do
    xdotool mousemove $((X + 60 + step * 20)) $((client_y + 100 + step * 10))
    sleep 0.15
  done
  xdotool mouseup 1
  local status=0
  wait "$drag_pid" || status=$?
  drag_pid=''
  [ "$status" -eq 0 ] || fail "the window did not take the drop of $* (drag source status $status: $(cat "$work/drag.log"))"
}

# A ROM whose Black palette holds Green's record: the ROM palettes dialog opens for it.
green="$work/green.bin"
head -c 2097152 /dev/zero | tr '\0' '\365' >"$green"
printf '\x00\xa0\x00\x60\x00\x20' | dd of="$green" bs=1 seek=$((0x67B8)) conv=notrunc status=none
drag_onto_window "$green"
wait_for_window '^ROM palettes$' 15 >/dev/null || fail "a dropped ROM did not open the ROM palettes dialog"
sleep 0.3
xdotool key Return
expect_picture 4 "a ROM dropped on the window"
# A patch: Apply patch opens with it.
drag_onto_window "$work/hack.bps"
wait_for_window '^Apply patch$' 15 >/dev/null || fail "a dropped patch did not open the Apply patch dialog"
sleep 0.3
xdotool key Escape
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Apply patch$' >/dev/null 2>&1 || break
  sleep 0.1
done

"$close_window" "$window" || fail "could not ask the window to close"
for _ in $(seq 100); do
  kill -0 "$editor_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor did not end after its window was closed"
status=0
wait "$editor_pid" || status=$?
editor_pid=''
[ "$status" -eq 0 ] || fail "the editor ended with exit status $status"
config_after=$(cd "$XDG_CONFIG_HOME" && find . -exec ls -ld --time-style=+%s.%N {} + | sort; find . -type f -exec sha256sum {} + | sort)
[ "$config_after" = "$config_before" ] || fail "the editor changed its configuration folder: $(diff <(echo "$config_before") <(echo "$config_after"))"
echo "PASS: the editor patched the ROM, showed the core's pictures (candidates included), made and applied a patch as kvz-color does, took dropped files, left its configuration folder as it was, and closed with status 0"
