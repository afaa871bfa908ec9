#!/usr/bin/env bash
# How much one header costs: touches each header named and rebuilds, counting the objects
# compiled and the programs and libraries linked again, and the time it took.
#
#   bench/build/measure-fanout.sh [BUILD_DIR] [HEADER...]
#
# BUILD_DIR is a Ninja build (default build/fanout, made here as a Release build with the
# tests and benchmarks when missing); the headers default to the ones the module
# boundaries are judged by.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/fanout}
shift || true
headers=("$@")
if [ ${#headers[@]} -eq 0 ]; then
  headers=(src/shell/Box.h src/service/Request.h src/toolkit/TVFrame.h src/shell/Scenes.h src/engine/Node.h)
fi
jobs=${FANOUT_JOBS:-8}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPORTAL_TESTS=ON -DPORTAL_BENCH=ON >/dev/null
fi
ninja -C "$build" -j"$jobs" >/dev/null
printf '%-28s %8s %10s %10s %8s\n' header objects libraries programs seconds
for header in "${headers[@]}"; do
  touch "$header"
  start=$(date +%s.%N)
  log=$(ninja -C "$build" -j"$jobs")
  end=$(date +%s.%N)
  objects=$(grep -c 'Building CXX object' <<<"$log" || true)
  libraries=$(grep -c 'Linking CXX static library' <<<"$log" || true)
  programs=$(grep -c 'Linking CXX executable' <<<"$log" || true)
  printf '%-28s %8d %10d %10d %8.1f\n' "$header" "$objects" "$libraries" "$programs" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
done
