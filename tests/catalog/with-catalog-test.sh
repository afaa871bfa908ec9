#!/usr/bin/env bash
# The helper gives the command a working PORTAL_SERVICE, passes its exit status on, and the
# service is gone once the command has ended.
set -u
script=$1
catalog=$2
pidfile=$(mktemp)
fail() { echo "FAIL: $*"; rm -f "$pidfile"; exit 1; }

bash "$script" --catalog "$catalog" -- bash -c '
  echo "$CATALOG_PID" > "$0"
  port=${PORTAL_SERVICE##*:}
  exec 3<>"/dev/tcp/127.0.0.1/$port" || exit 10
  printf "GET /api/android/user/profile HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" >&3
  grep -q "演示用户" <&3 || exit 11
  [ ${#PORTAL_UPDATE_KEY} -eq 64 ] || exit 12
  exit 7' "$pidfile"
status=$?
[ "$status" -eq 7 ] || fail "expected the command's status 7, got $status"
pid=$(cat "$pidfile")
[ -n "$pid" ] || fail "the command did not see CATALOG_PID"
kill -0 "$pid" 2>/dev/null && fail "portal-catalog ($pid) still runs after the command ended"

bash "$script" --catalog /nonexistent -- true 2>/dev/null && fail "a missing executable must be an error"
rm -f "$pidfile"
echo "with-catalog.sh: ok"
