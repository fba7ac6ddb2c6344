# Sourced by the end-to-end tests. start_private_x LOG: starts an Xvfb of the test's
# own, exports DISPLAY and sets xvfb_pid; returns 1, with xvfb_pid empty, when none
# starts (its output is in LOG). Xvfb takes the display number itself (-displayfd),
# holding its lock as it does: two tests started together never share a server, as
# they could when each looked for a free number and then started a server on it.
start_private_x() {
  local log=$1 number_file number
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    number=$(head -n 1 "$number_file")
    if [ -n "$number" ]; then
      export DISPLAY=":$number"
      if xdotool getdisplaygeometry >/dev/null 2>&1; then
        rm -f "$number_file"
        return 0
      fi
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=''
  return 1
}
