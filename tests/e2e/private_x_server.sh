# Sourced by the end-to-end tests. start_private_x LOG: starts Xvfb on the first free
# display number from 90 on, exports DISPLAY and sets xvfb_pid; returns 1, with xvfb_pid
# empty, when none starts (the last attempt's output is in LOG).
start_private_x() {
  local log=$1 n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
      xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=''
  done
  return 1
}
