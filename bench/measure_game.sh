#!/usr/bin/env bash
# Whole-program figures of the built game in a real window under its own
# Xvfb, sound to SDL's disk driver in a temporary folder:
#   - time from start to the window and to its first frame (the title's sky),
#     the best and the median of several starts
#   - CPU while the game waits for a key at the options menu and at the
#     launch prompt (utime + stime from /proc over a while)
#   - peak memory (VmHWM) after a shot has flown
# bench/measure_platform.sh adds the speaker's figures and the waits at the
# title and the exit notice; scripts/bench runs both.
#
# Usage: measure_game.sh <haybop binary> <xtool binary>
#   HAYBOP_MEASURE_STARTS   starts to time (default 5)
#   HAYBOP_MEASURE_SECONDS  seconds of each CPU reading (default 10)
here=$(dirname "$(realpath "$0")")
source "$here/../tests/e2e/lib.sh"
e2e_init "$@"
starts=${HAYBOP_MEASURE_STARTS:-5}
seconds=${HAYBOP_MEASURE_SECONDS:-10}
ticks_per_second=$(getconf CLK_TCK)

# A small screen keeps each snapshot cheap, so the polling is fine-grained.
start_xvfb 800x600

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The game's own process under the timeout that start_game puts round it.
game_process() {
  local pid
  for _ in $(seq 100); do
    pid=$(pgrep -P "$GAME_PID" | head -n 1)
    [ -n "$pid" ] && { echo "$pid"; return 0; }
    sleep 0.01
  done
  fail "no game process"
}

cpu_ticks() {
  # Fields 14 and 15 of /proc/PID/stat, counted after the command's closing
  # parenthesis, as the name may hold spaces.
  local rest
  rest=$(sed 's/.*) //' "/proc/$1/stat")
  set -- $rest
  echo $((${12} + ${13}))
}

# Percent of one core over $seconds.
cpu_percent() {
  local pid=$1 t0 t1 w0 w1
  t0=$(cpu_ticks "$pid") w0=$(now_ms)
  sleep "$seconds"
  t1=$(cpu_ticks "$pid") w1=$(now_ms)
  awk -v t=$((t1 - t0)) -v hz="$ticks_per_second" -v ms=$((w1 - w0)) \
    'BEGIN { printf "%.2f", 100 * (t / hz) / (ms / 1000) }'
}

stop_game() {
  if [ -n "${GAME_PID:-}" ] && kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
  fi
  GAME_PID=
}

# The game's window once it stays the same one for a moment.
settled_window() {
  local previous= id
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name '^Haybop$' 2>/dev/null | tail -n 1 || true)
    if [ -n "$id" ] && [ "$id" = "$previous" ] && "$XTOOL" shot "$id" "$E2E_TMP/w.ppm" >/dev/null 2>&1; then
      echo "$id"
      return 0
    fi
    previous=$id
    sleep 0.3
  done
  fail "the game's window never settled"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# --- start-up ------------------------------------------------------------
: >"$E2E_TMP/mapped" >"$E2E_TMP/shown"
for run in $(seq "$starts"); do
  t0=$(now_ms)
  start_game 60
  mapped=
  # The window is looked up afresh each time: SDL may put a new window in
  # place of its first one when it sets up the renderer.
  while :; do
    window=$(xdotool search --onlyvisible --name '^Haybop$' 2>/dev/null | tail -n 1 || true)
    if [ -n "$window" ] && "$XTOOL" shot "$window" "$E2E_TMP/first.ppm" >"$E2E_TMP/shot.txt" 2>/dev/null; then
      [ -n "$mapped" ] || mapped=$(($(now_ms) - t0))
      grep -q "content none" "$E2E_TMP/shot.txt" || break
    fi
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its first frame"
    [ $(($(now_ms) - t0)) -lt 20000 ] || fail "no frame within 20 s"
  done
  echo $(($(now_ms) - t0)) >>"$E2E_TMP/shown"
  echo "$mapped" >>"$E2E_TMP/mapped"
  stop_game
done
# One snapshot takes a few milliseconds; that is the grain of these figures.
echo "window shown:      best $(sort -n "$E2E_TMP/mapped" | head -n 1) ms, median $(median <"$E2E_TMP/mapped") ms"
echo "first frame:       best $(sort -n "$E2E_TMP/shown" | head -n 1) ms, median $(median <"$E2E_TMP/shown") ms ($starts starts)"

# --- waiting for keys ----------------------------------------------------
start_game 300
wait_for_window Haybop 20 >/dev/null
game=$(game_process)
window=$(settled_window)

wait_still "$window" "the title"
press space
wait_still "$window" "the options menu"
echo "CPU at the menu:   $(cpu_percent "$game") % of one core over $seconds s"
press Up Return
wait_still "$window" "Farmer Dan's prompt"
echo "CPU at the prompt: $(cpu_percent "$game") % of one core over $seconds s"

# A shot, so the peak holds a flight, a crater and the next prompt.
press 4 5 Return
sleep 0.6
press 1 0 0 Return
sleep 0.5
wait_still "$window" "Farmer Stan's prompt"
hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$game/status")
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$game/status")
echo "peak memory:       VmHWM $hwm kB (VmRSS now $rss kB)"

press F10
sleep 1
press space
wait_for_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"

