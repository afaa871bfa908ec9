#!/usr/bin/env bash
# The movies page on a box-class share of a CPU: the portal full screen on Xvfb at
# 1920x1080 (no window manager), filled to 160 posters by a warm-up pass down the grid and
# back at full speed, then held to a share of one core while xdotool sends the 200-key
# sequence of measure-window.sh, 150 ms apart. The portal runs pinned to one core in a
# cgroup of its own, cgroup v2's cpu.max "QUOTA 100000" (or v1's cpu.cfs_quota_us QUOTA of
# cpu.cfs_period_us 100000); the X server and the demo catalogue run outside it. For each
# share it prints
#   frames per scrolling key: how many scrolling keys drew how many frames, the key's own
#     and its glide's up to the frame where the glide has ended (from the portal's trace:
#     a frame belongs to the glide while the update that led to it ran an action);
#   keys answered later than 100 ms: key -> present over 100 ms (the present trace), with
#     the median and p99 of key -> present.
# Usage: bench/startup/measure-quota.sh [BUILD_DIR] [PERCENT...]   (default build/release 100 50 25 10 5)
# As root, with the cpu controller of cgroup v2 at /sys/fs/cgroup or of v1 at
# /sys/fs/cgroup/cpu; CORE=N picks the core (default the last one).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
shift || true
shares=("$@")
[ ${#shares[@]} -gt 0 ] || shares=(100 50 25 10 5)
portal=$PWD/$build/src/app/portal
catalog=$PWD/$build/src/catalog/portal-catalog
core=${CORE:-$(($(nproc) - 1))}
source bench/startup/processes.sh
# quota PERCENT|max: the group's share of one core per period of 100 ms.
if grep -qw cpu /sys/fs/cgroup/cgroup.controllers 2>/dev/null; then
  group=/sys/fs/cgroup/portal-quota-$$
  grep -qw cpu /sys/fs/cgroup/cgroup.subtree_control || echo +cpu >/sys/fs/cgroup/cgroup.subtree_control
  mkdir "$group"
  quota() { if [ "$1" = max ]; then echo "max 100000"; else echo "$(($1 * 1000)) 100000"; fi >"$group/cpu.max"; }
elif [ -w /sys/fs/cgroup/cpu/cpu.cfs_quota_us ] || [ -d /sys/fs/cgroup/cpu ]; then
  group=/sys/fs/cgroup/cpu/portal-quota-$$
  mkdir "$group"
  echo 100000 >"$group/cpu.cfs_period_us"
  quota() { if [ "$1" = max ]; then echo -1; else echo $(($1 * 1000)); fi >"$group/cpu.cfs_quota_us"; }
else
  echo "no cgroup cpu controller (v2 at /sys/fs/cgroup, v1 at /sys/fs/cgroup/cpu)" >&2
  exit 1
fi
trap 'cleanup; rmdir "$group" 2>/dev/null || true' EXIT
start_xvfb
xdotool mousemove 960 540
start_catalog

grid_keys

for share in "${shares[@]}"; do
  quota max
  run=$work/$share
  mkdir -p "$run"
  # In the group from its first instruction, so that every thread it makes is too.
  sh -c 'echo $$ >"$1/cgroup.procs"; shift; exec "$@"' sh "$group" taskset -c "$core" "$portal" --fullscreen \
    --service "http://127.0.0.1:$port" --data "$run/data" --log "$run/log" --trace "$run/trace.json" \
    >/dev/null 2>&1 &
  app=$!
  pids+=("$app")
  sleep 7 # the home scene is up and its pictures are in
  to_filled_movie_grid

  quota "$share"
  mark=$(grep -c 'key to present' "$run/log" || true)
  throttled0=$(awk '/^nr_throttled/ { print $2 }' "$group/cpu.stat")
  xdotool key --delay 150 "${keys[@]}"
  sleep 2 # the last glide ends, however slowly
  throttled1=$(awk '/^nr_throttled/ { print $2 }' "$group/cpu.stat")
  quota max
  kill "$app"
  wait "$app" 2>/dev/null || true

  # The last 200 key spans and every frame, one event a line in the trace.
  grep '"tid":2' "$run/trace.json" | grep '"name":"key ' | tail -200 |
    sed -E 's/.*"ts":([0-9]+).*/\1/' >"$run/keys"
  grep '"name":"frame"' "$run/trace.json" | sed -E 's/.*"ts":([0-9]+).*/\1/' >"$run/frames"
  grep '"name":"timers and actions"' "$run/trace.json" | sed -E 's/.*"ts":([0-9]+).*"actions":([0-9]+).*/\1 \2/' \
    >"$run/updates"
  grep -o 'key to present [0-9.]* ms' "$run/log" | tail -n +$((mark + 1)) | grep -o '[0-9.]*' | sort -g >"$run/lat"
  [ "$(wc -l <"$run/keys")" -eq 200 ] || { echo "$share %: expected 200 key spans in the trace" >&2; exit 1; }
  awk -v share="$share" -v throttled=$((throttled1 - throttled0)) '
    FILENAME ~ /keys$/ { key[++nk] = $1; next }
    FILENAME ~ /frames$/ { frame[++nf] = $1; next }
    FILENAME ~ /updates$/ { uts[++nu] = $1; uact[nu] = $2; next }
    { lat[++nl] = $1 }
    END {
      # What ran in the update that led to each frame: the last one that began before it.
      u = 0
      for (j = 1; j <= nf; ++j) {
        while (u < nu && uts[u + 1] <= frame[j]) ++u
        moving[j] = u > 0 ? uact[u] : 0
      }
      j = 1
      for (i = 1; i <= nk; ++i) {
        to = i < nk ? key[i + 1] : key[i] + 1000000
        while (j <= nf && frame[j] < key[i]) ++j
        # A key that scrolls draws its frame with the glide running, then one a frame
        # until the frame where the glide has ended.
        if (j > nf || frame[j] >= to || !moving[j]) continue
        n = 0
        for (k = j; k <= nf && frame[k] < to; ++k) { ++n; if (!moving[k]) break }
        count[n]++; scrolling++
      }
      line = ""
      for (n = 30; n >= 0; --n) if (count[n]) line = line sprintf(" %d on %d keys,", n, count[n])
      sub(/,$/, "", line)
      printf "%d %% of one core: frames per scrolling key (the key'"'"'s own and its glide'"'"'s):%s (%d scrolling keys)\n",
             share, line, scrolling
      late = 0
      for (i = 1; i <= nl; ++i) late += lat[i] > 100
      p99 = int(nl * 0.99 + 0.999); if (p99 > nl) p99 = nl
      median = nl % 2 ? lat[(nl + 1) / 2] : (lat[nl / 2] + lat[nl / 2 + 1]) / 2
      printf "%d %% of one core: keys answered later than 100 ms: %d of %d; key -> present median %.2f ms, p99 %.2f ms; the group was throttled %d times\n",
             share, late, nl, median, lat[p99], throttled
    }' "$run/keys" "$run/frames" "$run/updates" "$run/lat"
done
