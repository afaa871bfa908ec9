#!/usr/bin/env bash
# What a key costs on the movies page, the screen a viewer spends the most keys on: the
# whole portal, headless in real time against the demo catalogue, with the page filled to
# 160 posters and the focus on its first tile. It presses 200 keys, 150 ms apart:
#   Down x31, Right x4, Up x31, Left x4, 8 x (Down Right Down Right Down Left Down Left),
#   Right x3, 15 x (Up Right Up Left), Up Left Left
# and prints
#   key -> frame ready: median and p99, from the portal's trace (--trace);
#   CPU per key, every frame of the scroll animation included, less an idle stretch of the
#   same length on the same page (from /proc/PID/stat);
#   the whole process's PSS and private memory (pages no other process maps: Private_Clean +
#   Private_Dirty; beside it the written ones alone, Private_Dirty) with the 160-poster page
#   shown (from /proc/PID/smaps_rollup), right after the keys and again after 3 s at rest,
#   when the portal has given back what it keeps only to be quick while busy;
#   the UI thread's time at a glide's end, where the rows that came near the grid's area
#   take their pictures and texts (from the trace's updates).
# Usage: bench/channel/measure-movie-page.sh [BUILD_DIR]   (default build/release)
# Set KEEP=DIR to keep the trace (trace.json loads in Perfetto), the log and the process's
# mappings at that moment (smaps) there.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
portal=$PWD/$build/src/app/portal
catalog=$PWD/$build/src/catalog/portal-catalog
# A program just linked sits in the page cache unwritten, and smaps counts those pages as
# the process's own written memory until they reach the disk: written out first.
sync "$portal" 2>/dev/null || true
work=$(mktemp -d)
cat_pid=
trap '[ -n "$cat_pid" ] && kill "$cat_pid" 2>/dev/null; [ -n "${KEEP:-}" ] && mkdir -p "$KEEP" && cp "$work"/trace.json "$work"/log "$work"/smaps "$KEEP"/ 2>/dev/null; rm -rf "$work"' EXIT

"$catalog" --port 0 --port-file "$work/port" >/dev/null 2>&1 &
cat_pid=$!
for _ in $(seq 200); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")

keys() { for _ in $(seq "$2"); do echo "key $1"; echo "wait $3"; done; }
{
  echo "wait 4"; echo "idle"                      # the hand-over to the home scene, its pictures
  echo "key right"; echo "wait 0.5"; echo "idle"  # 电影
  echo "key down"; echo "key right"; echo "wait 0.3"
  keys down 31 0.25; echo "idle"                  # warm-up: the grid fills to 160 tiles
  keys up 31 0.15; echo "wait 1"; echo "idle"     # back on the first tile, every poster in
  echo "dump idle-start.json"; echo "wait 30"; echo "dump keys-start.json"
  keys down 31 0.15; keys right 4 0.15; keys up 31 0.15; keys left 4 0.15
  for _ in $(seq 8); do for k in down right down right down left down left; do keys "$k" 1 0.15; done; done
  keys right 3 0.15
  for _ in $(seq 15); do for k in up right up left; do keys "$k" 1 0.15; done; done
  keys up 1 0.15; keys left 2 0.15
  echo "dump keys-end.json"; echo "wait 3"; echo "dump rested.json"; echo "wait 0.5"; echo "quit"
} > "$work/bench.script"

(cd "$work" && exec "$portal" --headless --service "http://127.0.0.1:$port" --data "$work/data" \
    --script "$work/bench.script" --log "$work/log" --trace "$work/trace.json" 2>/dev/null) &
pid=$!

cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; } # user + system, in clock ticks
now() { date +%s%N; }
await() { while [ ! -e "$work/$1" ]; do kill -0 "$pid" 2>/dev/null || { echo "the portal ended early" >&2; exit 1; }; sleep 0.01; done; }

await idle-start.json; c0=$(cpu); t0=$(now)
await keys-start.json; c1=$(cpu); t1=$(now)
await keys-end.json; c2=$(cpu); t2=$(now)
pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
private=$(awk '/^Private_(Clean|Dirty):/ {t += $2} END {print t}' "/proc/$pid/smaps_rollup")
written=$(awk '/^Private_Dirty:/ {print $2}' "/proc/$pid/smaps_rollup")
await rested.json
rested=$(awk '/^Private_Dirty:/ {print $2}' "/proc/$pid/smaps_rollup")
if [ -n "${KEEP:-}" ]; then cp "/proc/$pid/smaps" "$work/smaps"; fi
tiles=$(find "$work/data/Ovra_Download" -name 'DianYing_*.jpg' | wc -l)
wait "$pid"

hz=$(getconf CLK_TCK)
# The 200 key spans are the last key spans of the trace, one event a line.
grep '"tid":2' "$work/trace.json" | grep '"name":"key ' | tail -200 |
  sed -E 's/.*"dur":([0-9]+).*"shown":([01]).*/\1 \2/' > "$work/keys"
[ "$(wc -l < "$work/keys")" -eq 200 ] || { echo "expected 200 key spans in the trace" >&2; exit 1; }
sort -n "$work/keys" | awk -v c0="$c0" -v c1="$c1" -v c2="$c2" -v t0="$t0" -v t1="$t1" -v t2="$t2" \
    -v hz="$hz" -v pss="$pss" -v private="$private" -v written="$written" -v rested="$rested" -v tiles="$tiles" '
  { d[NR] = $1 / 1000; unshown += ($2 == 0) }
  END {
    n = NR
    median = (d[n / 2] + d[n / 2 + 1]) / 2
    p99 = d[int(0.99 * n + 0.999999)]
    idle = (c1 - c0) * 1000 / hz; keys = (c2 - c1) * 1000 / hz
    idleWall = (t1 - t0) / 1e9; keysWall = (t2 - t1) / 1e9
    perKey = (keys - idle * keysWall / idleWall) / n
    printf "key -> frame ready: median %.2f ms, p99 %.2f ms (%d keys, %d shown by no frame)\n", median, p99, n, unshown
    printf "CPU per key: %.2f ms (%.0f ms in %.1f s of keys, %.0f ms in %.1f s idle)\n", perKey, keys, keysWall, idle, idleWall
    printf "PSS with the 160-poster page shown: %.1f MB, private %.1f MB, of it written %.1f MB (%d posters downloaded)\n",
           pss / 1024, private / 1024, written / 1024, tiles
    printf "written private memory after 3 s at rest: %.1f MB\n", rested / 1024
  }'

# The UI thread's time at a glide's end: for each key that starts a glide, the update (timers
# and actions, from the start of the main-loop turn to its paint) in which the glide ended and
# the rows that came near the grid's area were given their pictures and texts; beside it the
# median of the glide's other updates.
grep '"tid":2' "$work/trace.json" | grep '"name":"key ' | tail -200 | sed -E 's/.*"ts":([0-9]+).*/\1/' > "$work/starts"
grep '"name":"timers and actions"' "$work/trace.json" |
  sed -E 's/.*"ts":([0-9]+).*"dur":([0-9]+).*"actions":([0-9]+).*/\1 \2 \3/' > "$work/updates"
awk '
  FILENAME ~ /starts$/ { key[++nk] = $1; next }
  { uts[++nu] = $1; udur[nu] = $2; uact[nu] = $3 }
  END {
    u = 1
    for (i = 1; i <= nk; ++i) {
      to = i < nk ? key[i + 1] : key[i] + 1000000
      while (u <= nu && uts[u] < key[i]) ++u
      if (u > nu || uts[u] >= to || !uact[u]) continue # no glide
      for (k = u; k <= nu && uts[k] < to; ++k) {
        if (uact[k]) { print "glide", udur[k] / 1000; continue }
        print "end", udur[k] / 1000
        break
      }
    }
  }' "$work/starts" "$work/updates" > "$work/ends"
median() { grep "^$1 " "$work/ends" | cut -d' ' -f2 | sort -g | awk '{ v[NR] = $1 } END {
  printf "%.3f %.3f %d", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[int(0.9 * NR + 0.999999)], NR }'; }
read -r endMedian endP90 ends <<<"$(median end)"
read -r glideMedian _ _ <<<"$(median glide)"
printf "UI thread at a glide's end: median %s ms, p90 %s ms over %s scrolling keys (the glide's other updates: median %s ms)\n" \
  "$endMedian" "$endP90" "$ends" "$glideMedian"
