#!/usr/bin/env bash
# Runs a command with the demo content service beside it: starts portal-catalog in the
# background on a free loopback port, gives the command its address in PORTAL_SERVICE (which
# the portal reads), the public key that the service signs its update offers with in
# PORTAL_UPDATE_KEY, and the service's process id in CATALOG_PID, and stops the service when
# the command ends, however it ends. The command's exit status is passed on.
#
# Usage: with-catalog.sh [--catalog PATH] [--catalog-arg ARG]... [--] COMMAND [ARG]...
#   --catalog PATH      the portal-catalog executable (default: the one beside this script)
#   --catalog-arg ARG   pass ARG to portal-catalog, e.g. --catalog-arg --fault --catalog-arg '/img/*=stall'
set -euo pipefail

catalog="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/portal-catalog"
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --catalog) catalog=$2; shift 2 ;;
    --catalog-arg) extra+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: with-catalog.sh [--catalog PATH] [--catalog-arg ARG]... [--] COMMAND [ARG]..." >&2; exit 2; }
[ -x "$catalog" ] || { echo "with-catalog.sh: no executable at $catalog" >&2; exit 2; }

portfile=$(mktemp -u -t portal-catalog-port.XXXXXX)
keyfile=$(mktemp -u -t portal-catalog-key.XXXXXX)
"$catalog" --port 0 --port-file "$portfile" --public-key-file "$keyfile" ${extra[@]+"${extra[@]}"} &
catalog_pid=$!
stop_catalog() {
  kill "$catalog_pid" 2>/dev/null || true
  wait "$catalog_pid" 2>/dev/null || true
  rm -f "$portfile" "$keyfile"
}
trap stop_catalog EXIT

# The service writes its port once it listens; give it ten seconds.
for _ in $(seq 1 200); do
  [ -s "$portfile" ] && break
  kill -0 "$catalog_pid" 2>/dev/null || { echo "with-catalog.sh: portal-catalog did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$portfile" ] || { echo "with-catalog.sh: portal-catalog did not start listening" >&2; exit 1; }

export PORTAL_SERVICE="http://127.0.0.1:$(cat "$portfile")"
PORTAL_UPDATE_KEY=$(cat "$keyfile")
export PORTAL_UPDATE_KEY
export CATALOG_PID="$catalog_pid"
set +e
"$@"
status=$?
set -e
exit "$status"
