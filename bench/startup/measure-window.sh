#!/usr/bin/env bash
# Whole-process figures in a window: Xvfb at 1920x1080 without a window manager, keys sent
# as X key events by xdotool with 150 ms between them, times read from the present trace
# (PORTAL_TRACE_PRESENT): key -> present runs from the moment SDL hands the key-down over
# to the return of the present that shows its answer.
#   home   the portal full screen on the recommend page of the demo catalogue, 200 focus moves
#   grid   the harness page of 160 poster tiles (bench/toolkit/poster_grid_window), full
#          screen, the 200-key sequence that scrolls it: Down x31, Right x4, Up x31, Left x4,
#          8 x (Down Right Down Right Down Left Down Left), Right x3, 15 x (Up Right Up Left),
#          Up Left Left
#   movie  the portal full screen on the movies page of the demo catalogue, filled to 160
#          posters by a warm-up pass down the grid and back, then the same 200-key sequence
#   start  full-screen start-up of the portal to its first frame shown, five times
# home and grid print CPU per key (the program and the X server together, less an idle
# stretch of the same length), key -> present median and p99, and the program's PSS and
# private memory (pages no other process maps: Private_Clean + Private_Dirty; beside it the
# written ones alone, Private_Dirty).
# Usage: bench/startup/measure-window.sh [BUILD_DIR] [home|grid|movie|start]
#        (PORTAL_PRESENT=auto|surface|renderer chooses the presentation path; GRID_POSTER=FILE
#        gives the grid an opaque poster instead of the translucent placeholder)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
mode=${2:-home}
portal=$PWD/$build/src/app/portal
catalog=$PWD/$build/src/catalog/portal-catalog
grid=$PWD/$build/bench/toolkit/poster_grid_window
# A program just linked sits in the page cache unwritten, and smaps counts those pages as
# the process's own written memory until they reach the disk: written out first.
sync "$portal" "$grid" 2>/dev/null || true
source bench/startup/processes.sh
start_xvfb
xdotool mousemove 960 540

if [ "$mode" = start ]; then
  start_catalog
  times=()
  for i in 1 2 3 4 5; do
    "$portal" --fullscreen --service "http://127.0.0.1:$port" --data "$work/data$i" --log "$work/log$i" \
      >/dev/null 2>&1 &
    app=$!
    for _ in $(seq 100); do grep -q 'first frame' "$work/log$i" 2>/dev/null && break; sleep 0.05; done
    kill "$app"; wait "$app" 2>/dev/null || true
    t=$(grep -o 'first frame shown [0-9.]* ms after start' "$work/log$i" | grep -o '[0-9.]*' | head -1 || true)
    [ -n "$t" ] || t=$(grep -o 'first frame drawn [0-9.]* ms after start' "$work/log$i" | grep -o '[0-9.]*' | head -1)
    times+=("$t")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END {
    printf "full-screen start-up to the first frame shown: median %.1f ms (runs:", v[3];
    for (i = 1; i <= NR; ++i) printf " %.1f", v[i]; print ")" }'
  exit 0
fi

if [ "$mode" = home ] || [ "$mode" = movie ]; then
  start_catalog
  "$portal" --fullscreen --service "http://127.0.0.1:$port" --data "$work/data" --log "$work/log" >/dev/null 2>&1 &
  app=$!
  sleep 7 # the home scene is up and its pictures are in
  if [ "$mode" = home ]; then
    xdotool key Down
    sleep 1
    keys=()
    for _ in $(seq 25); do keys+=(Right Right Right Right Left Left Left Left); done
  else
    to_filled_movie_grid
    grid_keys
  fi
else
  "$grid" --fullscreen --idle-quit 600 ${GRID_POSTER:+--poster "$GRID_POSTER"} 2>"$work/log" &
  app=$!
  sleep 3
  grid_keys
fi
pids+=("$app")
[ "${#keys[@]}" -eq 200 ] || { echo "the key sequence has ${#keys[@]} keys, not 200" >&2; exit 1; }

both() { echo $(($(cpu "$app") + $(cpu "$xvfb"))); }
x0=$(cpu "$xvfb")
mark=$(grep -c 'key to present' "$work/log" || true)

c0=$(both); s0=$(date +%s%N)
xdotool key --delay 150 "${keys[@]}"
sleep 0.5 # the last scroll ends
c1=$(both); s1=$(date +%s%N)
x1=$(cpu "$xvfb")
sleep $(awk -v a="$s0" -v b="$s1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }') # idle, as long as the keys took
c2=$(both); s2=$(date +%s%N)
pss=$(awk '/^Pss:/ { print $2 }' "/proc/$app/smaps_rollup")
private=$(awk '/^Private_(Clean|Dirty):/ { t += $2 } END { print t }' "/proc/$app/smaps_rollup")
written=$(awk '/^Private_Dirty:/ { print $2 }' "/proc/$app/smaps_rollup")

grep -o 'key to present [0-9.]* ms' "$work/log" | tail -n +$((mark + 1)) | grep -o '[0-9.]*' | sort -g >"$work/lat"
frames=$(grep -c '^present:' "$work/log" || true)
awk -v c0="$c0" -v c1="$c1" -v c2="$c2" -v s0="$s0" -v s1="$s1" -v s2="$s2" -v keys=200 -v pss="$pss" \
    -v page="$mode" -v frames="$frames" -v x0="$x0" -v x1="$x1" -v private="$private" -v written="$written" '
  { v[NR] = $1 }
  END {
    busy = (c1 - c0) / 1e6; idle = (c2 - c1) / 1e6 * (s1 - s0) / (s2 - s1);
    printf "%s: CPU per key %.2f ms (program and X server: %.0f ms with keys, of which X server %.0f ms; %.0f ms idle over %.1f s)\n",
           page, (busy - idle) / keys, busy, (x1 - x0) / 1e6, idle, (s1 - s0) / 1e9;
    if (NR > 0) {
      p99 = int(NR * 0.99 + 0.999); if (p99 > NR) p99 = NR;
      printf "%s: key -> present median %.2f ms, p99 %.2f ms (%d keys answered, %d presents in all)\n",
             page, (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[p99], NR, frames;
    }
    printf "%s: PSS %.1f MB, private %.1f MB, of it written %.1f MB\n", page, pss / 1024, private / 1024,
           written / 1024;
  }' "$work/lat"
