#!/usr/bin/env bash
# The relay under load on loopback: haybop-server, and a bot that opens
# ROOMS rooms (a host, a guest and a watcher each; default 1000) and plays
# turns in all of them for SECONDS (default 20), each farmer typing a key a
# tenth of a second in his turn. Prints the latency from one farmer to the
# other and to the watcher, the server's CPU and its memory a room.
# Usage: measure_relay.sh HAYBOP_SERVER HAYBOP_RELAY_BOT [ROOMS] [SECONDS]
set -euo pipefail
server=$1
bot=$2
rooms=${3:-1000}
seconds=${4:-20}
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
ulimit -n "$(ulimit -Hn)"
"$server" --port 0 --max-rooms $((rooms + 10)) --max-connections $((3 * rooms + 10)) >"$work/out" 2>"$work/log" &
pid=$!
for _ in $(seq 100); do
  grep -q "listening on" "$work/out" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's/.* port \([0-9]*\)$/\1/p' "$work/out")
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$bot" "$port" "$rooms" "$seconds" "$pid"
kill -TERM "$pid"
wait "$pid"
pid=
