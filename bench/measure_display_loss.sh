#!/usr/bin/env bash
# The X server killed while the game starts: TRIALS runs (120 by default),
# each with a server of its own killed at a moment spread evenly from 0 to
# 450 ms after the game was started. Each run is sorted by how it ended:
#   lost       status 1 and our one line that the display was lost
#   no-display status 1 and the game's "requires the Enhanced Graphics
#              Adaptor" (the server was gone before the game reached it)
#   crash      killed by a signal (a core), with the signal's number
#   other      anything else: another status, someone else's message, a hang
# It reports; it does not judge.
#
#   bench/measure_display_loss.sh [GAME_BINARY [TRIALS [SIGNAL]]]
#     (default build/measure/haybop, built Release; SIGNAL for the server,
#     TERM by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-}
trials=${2:-120}
signal=${3:-TERM}
if [ -z "$game" ]; then
  cmake -S "$root" -B "$root/build/measure" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build/measure" -j "$(nproc 2>/dev/null || echo 2)" --target haybop >/dev/null
  game=$root/build/measure/haybop
fi
game=$(realpath "$game")
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/haybop-display-loss.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
declare -A counts=([lost]=0 [no-display]=0 [crash]=0 [other]=0)
crashes=()
for ((i = 0; i < trials; i++)); do
  delay_us=$((i * 450000 / (trials > 1 ? trials - 1 : 1)))
  rm -f "$work/display"
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 15 display <"$work/display" || { echo "Xvfb did not start"; exit 1; }
  status=0
  (cd "$(dirname "$game")" && DISPLAY=":$display" exec timeout -s KILL 20 "$game" --window) >/dev/null 2>"$work/err" &
  pid=$!
  sleep "$(printf '0.%06d' "$delay_us")"
  kill -s "$signal" "$xvfb" 2>/dev/null || true
  wait "$pid" || status=$?
  wait "$xvfb" || true
  said=$(grep -v '^CRITICAL: ' "$work/err" | tr '\n' '|' || true)
  if [ "$status" -eq 1 ] && [ "$said" = "haybop: the connection to the display was lost|" ]; then
    kind=lost
  elif [ "$status" -eq 1 ] && [[ "$said" == *"requires the Enhanced Graphics Adaptor"* ]]; then
    kind=no-display
  elif [ "$status" -gt 128 ] && [ "$status" -ne 137 ]; then
    kind=crash
    crashes+=("$((delay_us / 1000)) ms: signal $((status - 128))")
  else
    kind=other
    echo "other at $((delay_us / 1000)) ms: status $status: $said"
  fi
  counts[$kind]=$((counts[$kind] + 1))
done 2>/dev/null # the shell's own notes of each server killed
echo "display killed (SIG$signal) at $trials moments from 0 to 450 ms after start:"
for kind in lost no-display crash other; do echo "  $kind: ${counts[$kind]}"; done
for line in "${crashes[@]}"; do echo "  crash at $line"; done
