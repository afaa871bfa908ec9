#!/usr/bin/env bash
# An idle portal on the recommend page of the demo catalogue, in real time, headless or full
# screen on Xvfb at 1920x1080: once its pictures are in and 5 s have passed, it is left
# alone for IDLE seconds (default 180) and the script prints
#   wake-ups of the main thread: the times it went to sleep and was woken (its voluntary
#     context switches), in all and per minute, and those of every thread together;
#   idle CPU: the whole process's time on a CPU over the stretch, as % of one core.
# Usage: bench/startup/measure-idle.sh [BUILD_DIR] [headless|window]   (IDLE=SECONDS)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
mode=${2:-headless}
idle=${IDLE:-180}
portal=$PWD/$build/src/app/portal
catalog=$PWD/$build/src/catalog/portal-catalog
source bench/startup/processes.sh
start_catalog
if [ "$mode" = window ]; then
  start_xvfb
  args=(--fullscreen)
else
  args=(--headless)
fi
"$portal" "${args[@]}" --service "http://127.0.0.1:$port" --data "$work/data" --log "$work/log" >/dev/null 2>&1 &
app=$!
pids+=("$app")
sleep 12 # the home scene is up, its pictures are in, the loading toast has gone

switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$app/task/$1/status"; }
allSwitches() { cat /proc/"$app"/task/*/status | awk '/^voluntary_ctxt_switches/ { t += $2 } END { print t }'; }
m0=$(switches "$app"); a0=$(allSwitches); c0=$(cpu "$app"); s0=$(date +%s%N)
sleep "$idle"
m1=$(switches "$app"); a1=$(allSwitches); c1=$(cpu "$app"); s1=$(date +%s%N)
awk -v m0="$m0" -v m1="$m1" -v a0="$a0" -v a1="$a1" -v c0="$c0" -v c1="$c1" -v s0="$s0" -v s1="$s1" \
    -v mode="$mode" -v threads="$(ls /proc/$app/task | wc -l)" 'BEGIN {
  minutes = (s1 - s0) / 6e10
  printf "%s, idle for %.0f s: the main thread woke %d times (%.2f a minute), all %d threads %d times\n",
         mode, (s1 - s0) / 1e9, m1 - m0, (m1 - m0) / minutes, threads, a1 - a0
  printf "%s, idle CPU: %.4f %% of one core (%.1f ms over %.0f s)\n", mode, (c1 - c0) / (s1 - s0) * 100,
         (c1 - c0) / 1e6, (s1 - s0) / 1e9
}'
