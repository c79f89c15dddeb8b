#!/usr/bin/env bash
# The relay under hostile traffic from many loopback clients for a while
# (HAYBOP_STORM_SECONDS, default 30), then a plain match, then SIGTERM: the
# server must not crash, must end every room once its farmers are gone, and
# must exit cleanly (under AddressSanitizer, with no leak).
# Usage: storm_test.sh HAYBOP_SERVER HAYBOP_STORM
set -euo pipefail
server=$1
storm=$2
seconds=${HAYBOP_STORM_SECONDS:-30}
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# Short grace and idle times, so the rooms the storm leaves end soon after.
"$server" --port 0 --resume 2 --idle 5 --join-refill 1 --max-per-address 8 --handshake-timeout 2 \
  >"$work/out" 2>"$work/log" &
pid=$!
for _ in $(seq 100); do
  grep -q "listening on" "$work/out" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's/.* port \([0-9]*\)$/\1/p' "$work/out")
[ -n "$port" ] || { echo "the server did not start"; cat "$work/log"; exit 1; }

"$storm" "$port" "$seconds"
kill -0 "$pid" || { echo "the server died in the storm"; tail -n 30 "$work/log"; exit 1; }
peak=$(sed -n 's/^VmHWM:\s*//p' "/proc/$pid/status")
# Every room's farmers are gone now: past the grace and the idle time the
# rooms must all be closed.
sleep 7
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
echo "server: peak memory $peak; $(grep -c 'opened' "$work/log") rooms opened; $(grep -c 'closed (' "$work/log") closed"
grep "stopping:" "$work/log"
[ "$status" -eq 0 ] || { echo "the server exited with $status"; tail -n 40 "$work/log"; exit 1; }
grep -q "stopping: 0 rooms, 0 connections" "$work/log" || { echo "rooms or connections were left"; exit 1; }
# No secret in the log: no code (eight words of the list) and no token.
if grep -Eq '[0-9a-f]{32}|([a-z]+-){7}[a-z]+' "$work/log"; then
  echo "the log holds a code or a token"
  exit 1
fi
echo "the storm passed"
