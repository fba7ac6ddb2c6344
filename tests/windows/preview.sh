#!/usr/bin/env bash
# Tools > "Console colours..." in the editor from the packed folder under Wine, driven
# from the keyboard, beside the Linux editor driven the same way: the dialog opens, the
# colour moved to in its grid is seen on the main window's five cars and swatches as
# the Linux editor shows it, to the pixel, and Escape puts back the cars as they were.
# Leaves the screens of both in SHOTS_DIR.
# usage: preview.sh PACKED_FOLDER LINUX_EDITOR SHOTS_DIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Inside an X server of its own (the script run with --drive): starts the editor, opens
# the dialog from the menu bar's keys, moves one cell down in the grid, then presses
# Escape. Leaves the screen as OUT-start.png, OUT-candidate.png and OUT-back.png, the
# client area in OUT.geometry, and in OUT.dialog whether the dialog was seen.
drive() { # OUT COMMAND [ARGS...]
  local out=$1
  shift
  "$@" >"$out.log" 2>&1 &
  local pid=$! id="" dialog=""
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^KVZ \[SMD\] car color editor v" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "the editor ended without a window: $(cat "$out.log")" >&2; return 1; }
    sleep 0.1
  done
  [ -n "$id" ] || { echo "no editor window within 30 s" >&2; kill "$pid"; return 1; }
  sleep 2
  # Both at the top left, where the screen has room for the dialog beside the window:
  # Wine centres the window on the screen, the X server leaves it at the top left.
  xdotool windowmove "$id" 0 0
  sleep 1
  xdotool getwindowgeometry --shell "$id" >"$out.geometry"
  import -window root -depth 8 "$out-start.png"
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  sleep 0.5
  # F10 opens the menu bar's first menu; Right the Tools menu, Down four times its fifth
  # item (separators are passed over).
  for key in F10 Right Down Down Down Down Return; do
    xdotool key "$key"
    sleep 0.5
  done
  for _ in $(seq 100); do
    dialog=$(xdotool search --onlyvisible --name "^Console colours" 2>/dev/null | head -n 1) || true
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  echo "${dialog:+seen}" >"$out.dialog"
  sleep 1
  xdotool key Down
  sleep 1.5
  import -window root -depth 8 "$out-candidate.png"
  xdotool key Escape
  # Until the dialog has gone (Wine can take a while under load).
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^Console colours" >/dev/null 2>&1 || break
    sleep 0.1
  done
  sleep 1
  import -window root -depth 8 "$out-back.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
if [ "${1:-}" = --drive ]; then
  shift
  drive "$@"
  exit
fi

folder=$(realpath "$1") linux=$(realpath "$2")
shots=$(realpath -m "$3")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Room beside the main window, where the dialog stands clear of the cars.
screen=(-s "-screen 0 1024x768x24")

(cd "$work" && HOME=$work KVZ_WINE_NO_DLL_PATH=1 QT_QPA_PLATFORM=windows xvfb-run -a "${screen[@]}" \
  bash "$here/preview.sh" --drive "$shots/windows" "$KVZ_WINE_RUN" "$folder/kvz-color-editor.exe") ||
  fail "the Windows editor could not be driven"
(cd "$work" && HOME=$work xvfb-run -a "${screen[@]}" \
  bash "$here/preview.sh" --drive "$shots/linux" env QT_QPA_PLATFORM=xcb "$linux") ||
  fail "the Linux editor could not be driven"
[ "$(cat "$shots/windows.dialog")" = seen ] || fail "Console colours did not open under Wine (see $shots)"
[ "$(cat "$shots/linux.dialog")" = seen ] || fail "Console colours did not open in the Linux editor (see $shots)"

# The cars, 330 x 290 at (8, 8) of the form, which fills the bottom 305 pixels of the
# client area, and the swatch of colour 1, 26 x 13 at (393, 8), side by side.
crop() { # SHOT_BASE STEP OUT
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(cat "$1.geometry")"
  local top=$((Y + HEIGHT - 305))
  convert "$1-$2.png" \( -clone 0 -crop "330x290+$((X + 8))+$((top + 8))" +repage \) \
    \( -clone 0 -crop "26x13+$((X + 393))+$((top + 8))" +repage \) -delete 0 +append "$3"
}
for step in start candidate back; do
  crop "$shots/windows" "$step" "$work/windows-$step.png"
  crop "$shots/linux" "$step" "$work/linux-$step.png"
done
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }
! same "$work/linux-start.png" "$work/linux-candidate.png" ||
  fail "the Linux editor's cars did not change with the colour moved to (see $shots)"
same "$work/windows-candidate.png" "$work/linux-candidate.png" ||
  fail "under Wine the cars with the colour moved to differ from the Linux editor's (see $shots)"
same "$work/windows-back.png" "$work/windows-start.png" ||
  fail "under Wine Escape did not put the cars back as they were (see $shots)"
pass "Console colours opens under Wine, its candidate is seen on the cars as on Linux, and Escape puts them back"
