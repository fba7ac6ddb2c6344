#!/usr/bin/env bash
# The editor's ways out, and what each leaves behind: nothing. --help and --version are
# answered without a display; a start without one ends with one line saying so and
# status 1, no abort; on an X server, the editor killed with SIGTERM or SIGKILL, or
# losing its X server, ends. After every run the scratch home folder, with the
# temporary and XDG folders inside it, holds exactly what it held before: Qt's settings
# of the run were never written anywhere.
#
# usage: editor_lifetime.sh EDITOR VERSION
# Exit 77 (skipped) when no X server can be started, once the runs without one passed.
set -uo pipefail

editor=$1 version=$2
work=$(mktemp -d)
xvfb_pid=''
editor_pid=''
cleanup() {
  [ -n "$editor_pid" ] && kill -KILL "$editor_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# A home of the run's own: every folder a run could leave something in.
home=$work/home
mkdir -p "$home"/{tmp,config,cache,data}
mkdir -m 700 "$work/runtime"
export HOME=$home TMPDIR=$home/tmp XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
export XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$work/runtime
printf '[FileDialog]\nlastVisited=file:///seed-place\n' >"$XDG_CONFIG_HOME/QtProject.conf"
snapshot() { (cd "$home" && find . -printf '%p %y %s\n' | sort); }
before=$(snapshot)
expect_nothing_left() { # how the run ended
  local after
  after=$(snapshot)
  [ "$after" = "$before" ] || fail "$1 left this behind:"$'\n'"$(diff <(echo "$before") <(echo "$after") | grep '^[<>]')"
}

# Without a display: the arguments, DISPLAY, the exit status, the first line of
# standard output (a pattern) and standard error, word for word.
no_display=(
  "--help||0|^Usage: kvz-color-editor |"
  "-h||0|^Usage: kvz-color-editor |"
  "--version||0|^kvz-color-editor $version\$|"
  "-v|:4242|0|^kvz-color-editor $version\$|"
  "||1|^\$|kvz-color-editor: no display to open the window on (DISPLAY is not set)"
  "|:4242|1|^\$|kvz-color-editor: no display to open the window on (cannot connect to \":4242\")"
)
for case in "${no_display[@]}"; do
  IFS='|' read -r arguments display expected_status stdout_pattern expected_stderr <<<"$case"
  # shellcheck disable=SC2086
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$editor" $arguments \
    >"$work/out" 2>"$work/err" </dev/null
  actual=$?
  what="'kvz-color-editor $arguments' with DISPLAY='$display'"
  [ "$actual" -eq "$expected_status" ] || fail "$what ends with status $actual, not $expected_status"
  first_line=$(head -n 1 "$work/out")
  [[ $first_line =~ $stdout_pattern ]] || fail "$what prints '$first_line'"
  [ "$(cat "$work/err")" = "$expected_stderr" ] || fail "$what says on standard error:"$'\n'"$(cat "$work/err")"
  expect_nothing_left "$what"
done

# A private X server on the first free display number.
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
  echo "SKIP: Xvfb and xdotool are needed for the runs on an X server"
  [ $status -eq 0 ] && exit 77
  exit $status
}
source "$(dirname "${BASH_SOURCE[0]}")/private_x_server.sh"

# Starts the editor and waits for its window.
start_editor() {
  QT_QPA_PLATFORM=xcb "$editor" >"$work/editor.log" 2>&1 </dev/null &
  editor_pid=$!
  for _ in $(seq 300); do
    xdotool search --onlyvisible --pid "$editor_pid" >/dev/null 2>&1 && return 0
    kill -0 "$editor_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "the editor's window did not appear:"$'\n'"$(tail -n 20 "$work/editor.log")"
  return 1
}

# Waits up to 30 seconds for the editor to end.
expect_end() { # how
  for _ in $(seq 300); do
    kill -0 "$editor_pid" 2>/dev/null || { wait "$editor_pid" 2>/dev/null; editor_pid=''; return 0; }
    sleep 0.1
  done
  fail "the editor did not end after $1"
  kill -KILL "$editor_pid"
  wait "$editor_pid" 2>/dev/null
  editor_pid=''
}

# Each way out: how the editor is ended while its window is open.
for way in SIGTERM SIGKILL "the X server ending"; do
  if [ -z "$xvfb_pid" ] && ! start_private_x "$work/xvfb.log"; then
    echo "SKIP: no X server can be started here: $(tail -n 1 "$work/xvfb.log" 2>/dev/null)"
    [ $status -eq 0 ] && exit 77
    exit $status
  fi
  start_editor || continue
  case $way in
    SIGTERM) kill -TERM "$editor_pid" ;;
    SIGKILL) kill -KILL "$editor_pid" ;;
    *) kill "$xvfb_pid"; wait "$xvfb_pid"; xvfb_pid='' ;;
  esac
  expect_end "$way"
  expect_nothing_left "the editor ended by $way"
done

[ $status -eq 0 ] && echo "PASS: the editor answers without a display, and leaves nothing behind however it ends"
exit $status
