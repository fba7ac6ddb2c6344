#!/usr/bin/env bash
# Runs inside an X server of its own (xvfb-run): starts the editor, opens Tools >
# Create patch... with the keyboard (F10, Right, Down, Down, Enter), types ORIGINAL,
# MODIFIED and PATCH into its fields and presses Enter. Leaves the screen with the
# dialog filled in as OUT.png, the dialog's title in OUT.title, and the screen with
# the message that follows as OUT-message.png.
# usage: create_patch.sh OUT ORIGINAL MODIFIED PATCH COMMAND [ARGS...]
set -euo pipefail
out=$1 original=$2 modified=$3 patch=$4
shift 4
"$@" >"$out.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

find_window() { # title regex, seconds
  local id=""
  for _ in $(seq $(($2 * 10))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

main=$(find_window '^KVZ \[SMD\] car color editor v' 60) || { echo "no editor window: $(cat "$out.log")" >&2; exit 1; }
sleep 2
# A click on the picture, which does nothing, gives the window the keyboard.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 100)) $((Y + HEIGHT - 200)) click 1
sleep 0.5
xdotool key F10
sleep 0.5
xdotool key Right
sleep 0.5
xdotool key Down Down Return
dialog=$(find_window '^Create patch$' 30) || { echo "the Create patch dialog did not open" >&2; exit 1; }
sleep 1.5
xdotool getwindowname "$dialog" >"$out.title"
for field in "$original" "$modified"; do
  xdotool key ctrl+a
  xdotool type --delay 20 "$field"
  xdotool key Tab Tab
  sleep 0.3
done
xdotool key ctrl+a
xdotool type --delay 20 "$patch"
sleep 1
import -window root -depth 8 "$out.png"
xdotool key Return
find_window '^KVZ \[SMD\] car color editor$' 60 >/dev/null || { echo "no message followed Create" >&2; exit 1; }
sleep 1.5
import -window root -depth 8 "$out-message.png"
xdotool key Return
sleep 1
