#!/usr/bin/env bash
# Runs inside an X server of its own (xvfb-run): starts a program, waits for its
# window by title, and leaves the screen as OUT.png, the window's title in OUT.title
# and where its client area lies in OUT.geometry (xdotool's X, Y, WIDTH, HEIGHT).
# With KVZ_SHOOT_KEYS="Return Tab ...", it then presses each key in the window and
# leaves the screen after each as OUT-1.png, OUT-2.png, ...
# usage: shoot.sh TITLE_REGEX OUT COMMAND [ARGS...]
set -euo pipefail
title=$1 out=$2
shift 2
"$@" >"$out.log" 2>&1 &
pid=$!
id=""
for _ in $(seq 300); do
  id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) || true
  [ -n "$id" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    echo "the program ended (status $status) without a window: $(cat "$out.log")" >&2
    exit 1
  fi
  sleep 0.1
done
[ -n "$id" ] || { echo "no window titled $title within 30 s" >&2; kill "$pid"; exit 1; }
# Painted and settled: the window is mapped before its first paint is done.
sleep 2
xdotool getwindowname "$id" >"$out.title"
xdotool getwindowgeometry --shell "$id" >"$out.geometry"
import -window root -depth 8 "$out.png"
step=0
for key in ${KVZ_SHOOT_KEYS:-}; do
  step=$((step + 1))
  xdotool key --window "$id" "$key"
  sleep 1.5
  import -window root -depth 8 "$out-$step.png"
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
