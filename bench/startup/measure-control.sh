#!/usr/bin/env bash
# Figures of the control server, against the demo catalogue:
#   idle    CPU of the portal idle on the home scene for 10 s, headless, with the control
#           server off and on; every thread of the process is counted
#   keys    round trip of POST /keypress/KEY to its answer, 200 presses alternating right and
#           left over one kept-alive connection (curl's time_total), headless: median, p99
#   window  POST -> the present that shows the move (the present trace's "key to present",
#           counted from the moment the server has read the request), the portal full screen
#           in Xvfb at 1920x1080 without a window manager, 200 presses 150 ms apart: median, p99
#   attack  the round trip of `keys` while 20 connections pipeline 20 screenshot requests
#           each and never read the answers, a fresh such connection every 0.1 s in place
#           of the oldest, headless: median, p99, the slowest
# Usage: bench/startup/measure-control.sh [BUILD_DIR] [idle|keys|window|attack|all]   (default all)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
mode=${2:-all}
portal=$PWD/$build/src/app/portal
catalog=$PWD/$build/src/catalog/portal-catalog
source bench/startup/processes.sh
start_catalog

# Starts a portal with the given options, logging to $work/NAME.log, and sets $app and, with
# a control server, $control (its base address). Returns once the home scene is up.
run_portal() {
  local name=$1
  shift
  "$portal" --service "http://127.0.0.1:$port" --data "$work/$name" --log "$work/$name.log" "$@" >/dev/null 2>&1 &
  app=$!
  pids+=("$app")
  control=
  for _ in $(seq 200); do
    control=$(grep -o 'control: listening on http://[0-9.:]*' "$work/$name.log" 2>/dev/null | grep -o 'http://.*' || true)
    [ -n "$control" ] || [[ " $* " != *" --control "* ]] && break
    sleep 0.05
  done
  sleep 6 # the hand-over to the home scene at 3 s, then its pictures
}
stop_portal() { kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; }

idle_cpu() {
  local t0 t1 s0 s1
  t0=$(cpu "$app"); s0=$(date +%s%N)
  sleep 10
  t1=$(cpu "$app"); s1=$(date +%s%N)
  awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v what="$1" -v threads="$(ls /proc/"$app"/task | wc -l)" \
    'BEGIN { cpu = (t1 - t0) / 1e6; wall = (s1 - s0) / 1e9;
             printf "idle on the home scene, %s: %.1f ms CPU in %.1f s (%.3f %%), %d threads\n", what, cpu, wall, cpu / wall / 10, threads }'
}

# Median and 99th percentile of the numbers in a file, times `scale` to make milliseconds.
percentiles() {
  sort -g "$1" | awk -v scale="$2" '{ v[NR] = $1 * scale } END {
    if (NR == 0) { print "no samples"; exit }
    p99 = int(NR * 0.99 + 0.999); if (p99 > NR) p99 = NR
    printf "median %.3f ms, p99 %.3f ms (%d samples)\n", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[p99], NR }'
}

if [ "$mode" = idle ] || [ "$mode" = all ]; then
  run_portal off --headless
  idle_cpu "control server off"
  stop_portal
  run_portal on --headless --control 0
  idle_cpu "control server on"
  stop_portal
fi

if [ "$mode" = keys ] || [ "$mode" = all ]; then
  run_portal keys --headless --control 0
  urls=()
  for _ in $(seq 100); do urls+=("$control/keypress/right" "$control/keypress/left"); done
  curl -s -X POST -w '\n%{time_total}\n' "${urls[@]}" | grep -E '^[0-9.]+$' >"$work/roundtrips"
  printf 'POST /keypress -> answer, headless: '
  percentiles "$work/roundtrips" 1000
  stop_portal
fi

if [ "$mode" = attack ] || [ "$mode" = all ]; then
  run_portal attack --headless --control 0
  cport=${control##*:}
  screenshots=$(printf 'GET /query/screenshot.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n%.0s' $(seq 20))
  # Twenty connections at a time that ask and never read; one more every 0.1 s, the oldest let go.
  attack() {
    local fds=() fd
    while :; do
      if exec {fd}<>"/dev/tcp/127.0.0.1/$cport"; then
        printf '%s' "$screenshots" >&"$fd"
        fds+=("$fd")
      fi
      if [ ${#fds[@]} -gt 20 ]; then
        eval "exec ${fds[0]}>&-"
        fds=("${fds[@]:1}")
      fi
      sleep 0.1
    done
  }
  attack 2>/dev/null &
  pids+=($!)
  sleep 2 # the first twenty in
  urls=()
  for _ in $(seq 100); do urls+=("$control/keypress/right" "$control/keypress/left"); done
  curl -s -X POST -m 30 -w '\n%{http_code} %{time_total}\n' "${urls[@]}" | grep -E '^[0-9]+ [0-9.]+$' >"$work/attacked"
  kill "${pids[-1]}" 2>/dev/null || true
  awk '{ print $2 }' "$work/attacked" >"$work/attacked-times"
  printf 'POST /keypress -> answer, headless, while screenshots are asked and never read: '
  percentiles "$work/attacked-times" 1000
  sort -g "$work/attacked-times" | tail -1 | awk '{ printf "  the slowest: %.1f ms; ", $1 * 1000 }'
  awk '$1 != 200 { n++ } END { printf "%d of %d not answered 200\n", n, NR }' "$work/attacked"
  stop_portal
fi

if [ "$mode" = window ] || [ "$mode" = all ]; then
  start_xvfb
  run_portal window --fullscreen --control 0
  curl -s -o /dev/null -X POST "$control/keypress/down" # onto the tiles, where left and right move
  sleep 1
  for _ in $(seq 100); do
    curl -s -o /dev/null -X POST "$control/keypress/right"
    sleep 0.15
    curl -s -o /dev/null -X POST "$control/keypress/left"
    sleep 0.15
  done
  stop_portal
  grep -o 'key to present [0-9.]* ms' "$work/window.log" | grep -o '[0-9.]*' | tail -200 >"$work/presents"
  printf 'POST /keypress -> present in a window: '
  percentiles "$work/presents" 1
fi
