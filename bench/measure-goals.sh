#!/usr/bin/env bash
# The speed figures of the movies page beside an HTML5 peer of the same page, in one run:
# ROUNDS rounds (default 2) of the peer (headless Chromium: node measure.mjs), the portal
# headless (bench/channel/measure-movie-page.sh) and the portal in a window on Xvfb
# (bench/startup/measure-window.sh movie), one after the other so that both meet the same
# machine; then, once each, the portal held to shares of one core (measure-quota.sh, as
# root), an idle minute headless (measure-idle.sh), a fresh reply-cache hit (service_bench)
# and the first frame on an empty store and on one of 10,000 viewing records
# (measure-home.sh, three runs each). Every figure is printed as its script prints it, under
# the command that made it, so that the lines can be quoted as they stand.
# Usage: bench/measure-goals.sh [BUILD_DIR] [PEER_DIR]
#   BUILD_DIR: a Release build (default build/release); PEER_DIR: the peer's folder (default
#   ../shared/tools/browser-peer), copied into BUILD_DIR/peer and set up there (npm install)
#   the first time. SKIP_PEER=1 leaves the peer out; SKIP_QUOTA=1 the quota runs.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
peer_src=${2:-../shared/tools/browser-peer}
rounds=${ROUNDS:-2}
peer=$build/peer

run() { # prints the command and what it printed
  echo "\$ $*"
  "$@" 2>&1 | sed 's/^/    /'
}

load() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"; }

peer_round() {
  [ -n "${SKIP_PEER:-}" ] && return
  if [ ! -d "$peer/node_modules" ]; then
    [ -d "$peer_src" ] || { echo "no peer at $peer_src (SKIP_PEER=1 to leave it out)" >&2; return; }
    mkdir -p "$peer" && cp -r "$peer_src"/. "$peer"/ && (cd "$peer" && npm install --no-audit --no-fund >/dev/null)
  fi
  echo "\$ (cd $peer && node measure.mjs)"
  (cd "$peer" && node measure.mjs 2>/dev/null) | node -e '
    let s = ""; process.stdin.on("data", d => s += d).on("end", () => {
      const r = JSON.parse(s);
      const f = (k) => r[k] === undefined ? "?" : r[k];
      console.log(`    peer: key -> 2nd frame median ${f("key_ms_median")} ms, p99 ${f("key_ms_p99")} ms; ` +
                  `CPU per key ${f("cpu_ms_per_key")} ms; idle ${f("idle_cpu_percent")} %; ` +
                  `PSS ${f("pss_mb_total")} MB, RSS ${f("rss_mb_total")} MB`);
    });'
}

cmake --build "$build" --target portal portal-catalog service_bench busy_store >/dev/null || exit 1
export SDL_VIDEODRIVER=dummy
date -u
for round in $(seq "$rounds"); do
  echo "## round $round"; load
  peer_round
  run bench/channel/measure-movie-page.sh "$build"
  run bench/startup/measure-window.sh "$build" movie
done

echo "## once"; load
if [ -z "${SKIP_QUOTA:-}" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    run bench/startup/measure-quota.sh "$build" 100 50 25 10 5
  else
    echo "quota runs need root (SKIP_QUOTA=1 to leave them out)"
  fi
fi
run env IDLE=60 bench/startup/measure-idle.sh "$build" headless
run "$build/bench/service/service_bench" --benchmark_filter=Fresh --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true
store=$(mktemp -d)/Ovra.db
trap 'rm -rf "$(dirname "$store")"' EXIT
"$build/bench/personal/busy_store" "$store" >/dev/null
for i in 1 2 3; do
  run bench/startup/measure-home.sh "$build"
  run env STORE="$store" bench/startup/measure-home.sh "$build"
done
