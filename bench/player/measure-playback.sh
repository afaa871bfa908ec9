#!/usr/bin/env bash
# The built-in player in a window: Xvfb at 1920x1080 without a window manager, the portal
# full screen on the surface path (PORTAL_PRESENT), playing a 1280x720 H.264 clip at 25
# frames a second with AAC sound (made here with ffmpeg; no sound device, so mpv's sound
# goes nowhere) that the demo catalogue serves at every clip address. Prints:
#   - CPU per second of playback, the portal and the X server together, over 10 s, and
#     the pictures presented in that time
#   - the time from a key (menu, sent by xdotool while the bar is hidden) to the present
#     that shows the bar, from the present trace: median and worst of 8
#   - the portal's PSS while playing, and the CPU per second while paused (the main loop
#     must sleep then)
#   - mpv's own counts of pictures dropped and shown late, from the portal's log
# Usage: bench/player/measure-playback.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
portal=$PWD/$build/src/app/portal
catalog=$PWD/$build/src/catalog/portal-catalog
source bench/startup/processes.sh

clip=$work/clip-1280x720.mp4
ffmpeg -loglevel error -f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 \
  -t 60 -c:v libx264 -preset veryfast -pix_fmt yuv420p -b:v 3M -g 50 -c:a aac -b:a 128k "$clip"
"$catalog" --port 0 --port-file "$work/port" --media-file "$clip" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")

start_xvfb
xdotool mousemove 960 540
PORTAL_PRESENT=${PORTAL_PRESENT:-surface} "$portal" --fullscreen --service "http://127.0.0.1:$port" \
  --data "$work/data" --log "$work/log" >/dev/null 2>&1 &
app=$!
pids+=("$app")
sleep 6 # the home scene is up
xdotool key Right # 电影
sleep 2
xdotool key Down Right # the grid's first poster
sleep 1
xdotool key Return # its details
sleep 2
xdotool key Down Return # 播放
for _ in $(seq 100); do grep -q 'player: playing' "$work/log" && break; sleep 0.1; done
sleep 4 # playing, the bar gone

both() { echo $(($(cpu "$app") + $(cpu "$xvfb"))); }
shown0=$(grep -c '^present:' "$work/log" || true)
c0=$(both); x0=$(cpu "$xvfb"); s0=$(date +%s%N)
sleep 10
c1=$(both); x1=$(cpu "$xvfb"); s1=$(date +%s%N)
shown1=$(grep -c '^present:' "$work/log" || true)
pss=$(awk '/^Pss:/ { print $2 }' "/proc/$app/smaps_rollup")

mark=$(grep -c 'key to present' "$work/log" || true)
for _ in $(seq 8); do
  xdotool key m
  sleep 3.4 # the bar goes again after 3 s
done
grep -o 'key to present [0-9.]* ms' "$work/log" | tail -n +$((mark + 1)) | grep -o '[0-9.]*' | sort -g >"$work/lat"

xdotool key Return # paused: nothing changes on the screen, nothing should be drawn
sleep 4 # the bar goes
p0=$(both); q0=$(date +%s%N)
sleep 5
p1=$(both); q1=$(date +%s%N)
xdotool key Escape # back: the player stops and logs its counts
for _ in $(seq 50); do grep -q 'player: frames dropped' "$work/log" && break; sleep 0.1; done
frames=$(grep -o 'player: frames dropped.*' "$work/log" | tail -1)
played=$(grep -o 'player: stopped at.*' "$work/log" | tail -1)

awk -v c0="$c0" -v c1="$c1" -v x0="$x0" -v x1="$x1" -v p0="$p0" -v p1="$p1" -v q0="$q0" -v q1="$q1" -v s0="$s0" -v s1="$s1" -v pss="$pss" -v shown=$((shown1 - shown0)) \
    -v frames="$frames" -v played="$played" '
  { v[NR] = $1 }
  END {
    secs = (s1 - s0) / 1e9;
    printf "playback: CPU %.0f ms per second of playback (portal and X server; the X server %.0f ms), %.1f presents a second\n",
           (c1 - c0) / 1e6 / secs, (x1 - x0) / 1e6 / secs, shown / secs;
    if (NR > 0)
      printf "playback: key -> bar shown: median %.2f ms, worst %.2f ms (%d keys)\n",
             (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR], NR;
    printf "playback: PSS %.1f MB while playing; CPU while paused %.1f ms per second\n", pss / 1024,
           (p1 - p0) / 1e6 / ((q1 - q0) / 1e9);
    printf "playback: %s; %s\n", played, frames;
  }' "$work/lat"
