#!/usr/bin/env bash
# Whole-process figures of the portal, headless in real time against the demo catalogue:
#   time to the first frame (the loading scene's logo, the first thing the viewer sees):
#   from the process's start (its libraries' loading included; exec_stamp marks it) and
#   from the program's own start, once its libraries are loaded (the log's figure),
#   peak memory once the home scene shows with every recommend picture downloaded,
#   CPU used while idle on the home scene for 10 seconds.
# Usage: bench/startup/measure-home.sh [BUILD_DIR]   (default build/release)
# STORE=FILE starts the portal on a copy of that store (Ovra.db) instead of an empty data
# folder: what a box that has kept years of records and replies pays at start-up.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
portal=$build/src/app/portal
catalog=$build/src/catalog/portal-catalog
stamp=$build/bench/startup/exec_stamp
command -v /usr/bin/time pgrep >/dev/null || { echo "needs /usr/bin/time and pgrep: run scripts/install-deps" >&2; exit 1; }
work=$(mktemp -d)
trap 'kill $cat_pid 2>/dev/null || true; rm -rf "$work"' EXIT

"$catalog" --port 0 --port-file "$work/port" >/dev/null 2>&1 &
cat_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")

cat > "$work/home.script" <<'SCRIPT'
wait 4
idle
dump home.json
wait 14
quit
SCRIPT

if [ -n "${STORE:-}" ]; then
  mkdir -p "$work/data"
  cp "$STORE" "$work/data/Ovra.db"
fi

start_ns=$(date +%s%N)
(cd "$work" && exec /usr/bin/time -f "%M" -o "$work/rss" "$OLDPWD/$stamp" "$work/exec" "$OLDPWD/$portal" --headless \
    --service "http://127.0.0.1:$port" --data "$work/data" --script "$work/home.script" --log "$work/log" \
    --trace "$work/trace.json" 2>/dev/null) &
runner=$!
# The portal itself is the child of time(1).
for _ in $(seq 200); do
  pid=$(pgrep -P "$runner" -f "$portal" | head -1 || true)
  [ -n "$pid" ] && break
  sleep 0.01
done
[ -n "$pid" ] || { echo "the portal did not start" >&2; exit 1; }
cpu() { awk '{print $1}' "/proc/$1/schedstat"; } # nanoseconds on a CPU
sleep 5.5 # the home scene is up and its pictures are in by now
[ -f "$work/home.json" ] || sleep 1
t0=$(cpu "$pid"); s0=$(date +%s%N)
sleep 10
t1=$(cpu "$pid"); s1=$(date +%s%N)
wait "$runner"

first=$(grep -o 'first frame drawn [0-9.]* ms after start' "$work/log" | grep -o '[0-9.]*' | head -1)
shown=$(grep -o '"name":"first frame shown"[^}]*"ts":[0-9]*' "$work/trace.json" | grep -o '[0-9]*$' | head -1)
pictures=$(ls "$work/data/Ovra_Download" | wc -l)
awk -v shown="$shown" -v exec="$(cat "$work/exec")" -v first="$first" \
  'BEGIN { printf "first frame: %.1f ms after the process started, %.1f ms after its libraries were loaded\n", (shown - exec) / 1000, first }'
echo "peak memory (whole process, max RSS): $(( $(cat "$work/rss") / 1024 )) MB, with ${pictures} recommend pictures downloaded"
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" \
  'BEGIN { cpu = (t1 - t0) / 1e6; wall = (s1 - s0) / 1e9; printf "idle on the home scene: %.1f ms CPU in %.1f s (%.3f %%)\n", cpu, wall, cpu / wall / 10 }'
