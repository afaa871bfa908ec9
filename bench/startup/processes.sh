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

# Sets $keys to the 200 keys that scroll a grid of 160 posters up and down and across:
# Down x31, Right x4, Up x31, Left x4, 8 x (Down Right Down Right Down Left Down Left),
# Right x3, 15 x (Up Right Up Left), Up Left Left.
grid_keys() {
  keys=()
  for _ in $(seq 31); do keys+=(Down); done
  keys+=(Right Right Right Right)
  for _ in $(seq 31); do keys+=(Up); done
  keys+=(Left Left Left Left)
  for _ in $(seq 8); do keys+=(Down Right Down Right Down Left Down Left); done
  keys+=(Right Right Right)
  for _ in $(seq 15); do keys+=(Up Right Up Left); done
  keys+=(Up Left Left)
}

# From the recommend page of a portal that has just come up: to the movies page (电影), onto
# its grid's first poster, and down the grid and back so that it fills to 160 posters and
# every poster is in.
to_filled_movie_grid() {
  xdotool key Right # 电影
  sleep 2
  xdotool key Down Right # the grid's first poster
  sleep 1
  local warm=()
  for _ in $(seq 31); do warm+=(Down); done
  xdotool key --delay 300 "${warm[@]}" # the grid fills to 160 posters
  sleep 3
  warm=()
  for _ in $(seq 31); do warm+=(Up); done
  xdotool key --delay 200 "${warm[@]}"
  sleep 3
}
