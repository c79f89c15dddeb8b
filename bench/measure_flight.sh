#!/usr/bin/env bash
# The pace of a flight, in a real window as large as the screen under its
# own Xvfb (software rendering, 1920x1080 unless told), on an idle machine
# and with every core kept busy by a load of our own: two busy loops a core
# (HAYBOP_FLIGHT_LOOPS a core) that this script starts for the shot and
# stops after it.
#
# For each, shots of the game at 45 degrees and speed 100 from Farmer Dan's
# barn (a fresh game each, so a fresh landscape), timed from the outside, by
# the X server's report of each drawing into the window (the DAMAGE
# extension): from the Enter of the speed, and from the first drawing of
# the flight, to the last drawing (Farmer Stan's prompt after the landing
# blast). What it should take follows from the game: the Enter's beep
# (30 ms), the flight's frames at 3 ms each, the landing blast (15 rings of
# 13 ms). The frames come from the flight formulas and the rows where the
# cow set off and came down, read from the pitch of the recorded speaker
# (bench/flight_scan.py); frames above the top edge pass four to the
# millisecond. Each drawing comes up to a display refresh and one showing
# after the game drew it; from the first drawing to the last that wait is on
# both ends. The recording is not a clock of the game's: the speaker keeps
# its latency against the sound card's clock, nudging each change by well
# under a millisecond, so through a flight's hundreds of changes it follows
# SDL's disk driver, which runs a few per cent slow. The same run counts the
# showings during the flight. A shot that comes down on a barn
# (the wind can blow it back onto Farmer Dan's own) has blasts of its own
# and is made again.
#
# Then bench's present probe: a stand-in flight of 707 frames through the
# real platform, timed by its own clock, with the cost of one showing.
#
# Usage: measure_flight.sh <haybop> <xtool> [present probe]
#   HAYBOP_FLIGHT_SIZE    the screen (default 1920x1080)
#   HAYBOP_FLIGHT_SHOTS   shots on the idle and on the busy machine (default 3)
#   HAYBOP_FLIGHT_LOOPS   busy loops a core on the busy machine (default 2)
#   HAYBOP_FLIGHT_KEEP    a folder to keep each shot's drawings, recording and
#                         last picture in (1-damage.txt, 1-audio.raw ...)
here=$(dirname "$(realpath "$0")")
probe=${3:+$(realpath "$3")}
source "$here/../tests/e2e/lib.sh"
e2e_init "$1" "$2"
need_tools python3
size=${HAYBOP_FLIGHT_SIZE:-1920x1080}
start_xvfb "$size"
cores=$(nproc)

now_ns() { date +%s%N; }

LOAD_PIDS=()
start_load() {
  local i
  for i in $(seq $((cores * ${HAYBOP_FLIGHT_LOOPS:-2}))); do
    bash -c 'while :; do :; done' &
    LOAD_PIDS+=($!)
    E2E_PIDS+=($!)
  done
}
stop_load() {
  local pid
  for pid in "${LOAD_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${LOAD_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  LOAD_PIDS=()
}

# One shot; $1 says whether to load the machine during it. Returns 1 when
# the cow came down on a barn, or the recording's pitch does not tell how
# far it flew: the caller tries again.
shot() {
  local load=$1 window watcher t0 deadline last geometry
  start_game 120
  window=$(wait_for_window Haybop 20)
  wait_still "$window" "the title" 60
  # The title's frame runs round the picture's edge.
  snap "$window" title
  read -r x0 y0 x1 y1 <<<"$SNAP_CONTENT"
  geometry="$x0,$y0,$((x1 - x0 + 1)),$((y1 - y0 + 1))"
  press space
  wait_still "$window" "the options menu" 20
  press Up Return
  wait_still "$window" "Farmer Dan's prompt" 20
  press 4 5 Return
  sleep 0.6
  press 1 0 0
  sleep 0.6
  "$XTOOL" damage "$window" 60 >"$E2E_TMP/damage.txt" &
  watcher=$!
  E2E_PIDS+=($watcher)
  for _ in $(seq 50); do
    grep -q ready "$E2E_TMP/damage.txt" 2>/dev/null && break
    sleep 0.1
  done
  grep -q ready "$E2E_TMP/damage.txt" || fail "no watch on the window's drawing (the DAMAGE extension?)"
  if [ "$load" = busy ]; then
    start_load
    sleep 1
  fi
  t0=$(now_ns)
  press Return
  # The shot is over once the window has not been drawn into for two seconds.
  deadline=$((SECONDS + 50))
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.5
    last=$(tail -n 1 "$E2E_TMP/damage.txt" | awk '$1 == "damage" { print $2 }')
    [ -n "$last" ] && [ $(($(now_ns) - last)) -gt 2000000000 ] && break
  done
  stop_load
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  snap "$window" after
  if [ -n "${HAYBOP_FLIGHT_KEEP:-}" ]; then
    SHOT_NUMBER=$((${SHOT_NUMBER:-0} + 1))
    for kept in damage.txt audio.raw after.ppm; do
      cp "$E2E_TMP/$kept" "$HAYBOP_FLIGHT_KEEP/$SHOT_NUMBER-$kept"
    done
  fi
  if ! python3 "$here/../tests/e2e/probe.py" screen stan-prompt "$E2E_TMP/after.ppm" "$geometry" \
    "$(dirname "$GAME_BIN")" >"$E2E_TMP/probe.txt" 2>&1; then
    echo "$load shot: on a barn (no prompt for Farmer Stan: $(tail -n 1 "$E2E_TMP/probe.txt"))"
    kill "$GAME_PID" 2>/dev/null || true
    wait_for_exit 10
    return 1
  fi
  press F10
  sleep 1
  press space
  wait_for_exit 10
  if ! scan=$(python3 "$here/flight_scan.py" "$E2E_TMP/audio.raw" 45 100 2>&1); then
    echo "$load shot: the recording does not tell its frames ($scan)"
    return 1
  fi
  frames=$(awk '$1 == "frames" { print $2 }' <<<"$scan")
  flight=$(awk '$1 == "flight_ms" { print $2 }' <<<"$scan")
  awk -v t0="$t0" -v frames="$frames" -v flight="$flight" -v label="$load" '
    $1 == "damage" && $2 > t0 {
      t = ($2 - t0) / 1e6
      # A showing may arrive as a burst of drawings; 3 ms of quiet ends one.
      if (n == 0 || t - last > 3) { n++; start[n] = t }
      last = t
    }
    END {
      shot = flight + 15 * 13
      for (i = 1; i <= n; i++) if (start[i] > 30 && start[i] <= 30 + flight) shown++
      printf "%-4s shot of %d frames (%d ms) and its blast (195 ms):\n", label, frames, flight
      printf "  Enter to the last drawing   %5.0f ms, expected %5.0f ms: %.3f of its pace\n",
        last, 30 + shot, last / (30 + shot)
      # Both ends wait alike for their showing, so this span is free of it.
      printf "  first to the last drawing   %5.0f ms, expected %5.0f ms: %.3f of its pace\n",
        last - start[1], shot, (last - start[1]) / shot
      printf "  %d showings during the flight, %.1f a second\n", shown, shown * 1000 / flight
    }' "$E2E_TMP/damage.txt"
}

# A shot that cannot be timed is made again, a few times.
measure() {
  local attempt
  for attempt in 1 2 3 4 5; do
    shot "$1" && return 0
  done
  fail "five shots in a row could not be timed"
}

echo "== The pace of a flight at full screen ($size under Xvfb, $cores cores, $(date -u +%Y-%m-%d), load $(cut -d' ' -f1-3 /proc/loadavg))"
for load in idle busy; do
  for _ in $(seq "${HAYBOP_FLIGHT_SHOTS:-3}"); do measure "$load"; done
done

if [ -n "$probe" ]; then
  echo "== The stand-in flight through the platform"
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/probe.raw"
  echo "idle:   $("$probe" 2>/dev/null | tr '\n' ' ')"
  start_load
  sleep 1
  echo "busy:   $("$probe" 2>/dev/null | tr '\n' ' ')"
  stop_load
fi
