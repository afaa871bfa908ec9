#!/usr/bin/env bash
# The X server's share of a scroll frame, sent whole from shared memory as SDL's window
# surface sends it, or with the moved rows copied by the server itself (XCopyArea): Xvfb
# at 1920x1080 without a window manager, 1200 frames each way, five rounds.
# Usage: bench/engine/measure-x-copy.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
source bench/startup/processes.sh
start_xvfb
"$build/bench/engine/x_server_copy_figures" "$xvfb"
