# What the whole-process measuring scripts share; sourced, with $catalog set to the demo
# catalogue's executable. A folder for the run, and everything started in it ended with it.
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Sets $port to that of a demo catalogue started on a free one.
start_catalog() {
  "$catalog" --port 0 --port-file "$work/port" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
  port=$(cat "$work/port")
}

# Starts Xvfb at 1920x1080 without a window manager, sets $xvfb and DISPLAY, and asks the
# portal for its present trace.
start_xvfb() {
  local n=90
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb :$n -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.05; done
  export DISPLAY=:$n PORTAL_TRACE_PRESENT=1
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# Nanoseconds on a CPU, every thread of the process together (a present thread, a GL
# driver's workers, a server's).
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ t += $1 } END { printf "%.0f\n", t }'; }
