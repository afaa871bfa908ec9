#!/usr/bin/env bash
# Whole-process figures of long lists: for the topic row, the actor list and the search
# grid with 160, 1 000 and 10 000 items, the build from the reply, the CPU time of each key
# and the PSS after the keys (bench/toolkit/VirtualFrameFigures.cpp). Each list runs in a
# process of its own, three times; the figures of each run are printed as they come.
#
#   bench/toolkit/measure-long-lists.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
cmake --build "$build" --target virtual_frame_figures -j8 >/dev/null
export SDL_VIDEODRIVER=dummy
for list in topic actors search; do
  for count in 160 1000 10000; do
    for run in 1 2 3; do
      "$build/bench/toolkit/virtual_frame_figures" "$list" "$count" 300
    done
  done
done
