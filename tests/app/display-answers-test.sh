#!/usr/bin/env bash
# ./run opens a window only where a display answers: a DISPLAY or WAYLAND_DISPLAY that names
# no server is told apart from one that does, and said in one line.
set -u
probe=$1
fail() { echo "FAIL: $*"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; exit 1; }

unused=99
while [ -e "/tmp/.X11-unix/X$unused" ] || [ -e "/tmp/.X$unused-lock" ]; do unused=$((unused + 1)); done
said=$(env -u WAYLAND_DISPLAY DISPLAY=":$unused" "$probe" 2>&1) && fail "DISPLAY=:$unused answered"
[ "$said" = "DISPLAY=:$unused names no X server that answers" ] || fail "said: $said"
said=$(env -u DISPLAY WAYLAND_DISPLAY=no-such-wayland XDG_RUNTIME_DIR=/nonexistent "$probe" 2>&1) && fail "Wayland answered"
[ "$said" = "WAYLAND_DISPLAY=no-such-wayland names no Wayland server that answers" ] || fail "said: $said"
env -u DISPLAY -u WAYLAND_DISPLAY "$probe" 2>/dev/null && fail "no display answered"

# A real X server, on a display number it picks itself.
numbers=$(mktemp)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$numbers" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$numbers" ] && break; sleep 0.05; done
n=$(head -n1 "$numbers"); rm -f "$numbers"
[ -n "$n" ] || fail "Xvfb did not start"
env -u WAYLAND_DISPLAY DISPLAY=":$n" "$probe" || fail "DISPLAY=:$n of a running X server did not answer"
# Beside a Wayland name that does not answer, the X server still counts.
WAYLAND_DISPLAY=no-such-wayland XDG_RUNTIME_DIR=/nonexistent DISPLAY=":$n" "$probe" || fail "X beside a dead Wayland name"
kill "$xvfb"; wait "$xvfb" 2>/dev/null; xvfb=
env -u WAYLAND_DISPLAY DISPLAY=":$n" "$probe" 2>/dev/null && fail "DISPLAY=:$n answered after its server ended"
echo "display-answers: ok"
