#!/usr/bin/env bash
# The game's start against its floor, side by side in one run: time from the
# start to the first frame (the first snapshot of the window that is not
# all black) and peak memory (VmHWM a second after that frame), for
#   - the floor, bench/start_floor.cpp: a bare SDL program that opens the
#     same window and shows one frame, into the window's own pixels as the
#     game shows its picture ("surface"), and through SDL's renderer
#     ("renderer"), as the game did before;
#   - the game, and another build of it to hold against (say, the one before
#     a change), if given.
# Each round starts every program once, in turn, so that what else the
# machine does weighs on all alike; warm (everything in the page cache),
# then cold: before each cold start the files the programs map (binaries,
# SDL, the X and GL libraries) are dropped from the page cache, where no
# other process holds them.
#
# Usage: measure_start.sh <haybop> <xtool> <start_floor> [<haybop to compare>]
#   HAYBOP_START_ROUNDS  rounds, warm and cold each (default 5)
#   HAYBOP_START_SIZE    the screen (default 1920x1080)
here=$(dirname "$(realpath "$0")")
source "$here/../tests/e2e/lib.sh"
e2e_init "$1" "$2"
floor=$(realpath "$3")
other=${4:+$(realpath "$4")}
need_tools python3
rounds=${HAYBOP_START_ROUNDS:-5}
start_xvfb "${HAYBOP_START_SIZE:-1920x1080}"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

programs=("floor-surface" "floor-renderer" "game")
[ -n "$other" ] && programs+=("game-compared")

launch() {
  case $1 in
    floor-surface) exec "$floor" surface ;;
    floor-renderer) exec "$floor" renderer ;;
    game) cd "$(dirname "$GAME_BIN")" && exec "$GAME_BIN" ;;
    game-compared) cd "$(dirname "$other")" && exec "$other" ;;
  esac
}

# Starts program $1; prints the milliseconds to its first frame and its
# VmHWM in kB a second later; leaves the maps it used in $E2E_TMP/maps.
one_start() {
  local name=$1 t0 pid window shown= hwm
  rm -f "$E2E_TMP/first.ppm"
  t0=$(now_ms)
  (launch "$name") >"$E2E_TMP/out.txt" 2>&1 &
  pid=$!
  while [ -z "$shown" ]; do
    window=$(xdotool search --onlyvisible --name '^Haybop$' 2>/dev/null | tail -n 1 || true)
    if [ -n "$window" ] && "$XTOOL" shot "$window" "$E2E_TMP/first.ppm" >"$E2E_TMP/shot.txt" 2>/dev/null &&
      ! grep -q "content none" "$E2E_TMP/shot.txt"; then
      shown=$(($(now_ms) - t0))
    fi
    kill -0 "$pid" 2>/dev/null || fail "$name ended before its first frame: $(cat "$E2E_TMP/out.txt")"
    [ $(($(now_ms) - t0)) -lt 20000 ] || fail "$name showed no frame within 20 s"
  done
  [ -n "${HAYBOP_START_KEEP:-}" ] && cp "$E2E_TMP/first.ppm" "$HAYBOP_START_KEEP-$name.ppm"
  sleep 1
  hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
  awk '$6 ~ /^\// { print $6 }' "/proc/$pid/maps" >>"$E2E_TMP/maps"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$shown $hwm"
}

# Drops the mapped files from the page cache (pages that another process
# has mapped stay).
evict() {
  sort -u "$E2E_TMP/maps" | python3 -c '
import os, sys
for path in sys.stdin.read().split():
    try:
        fd = os.open(path, os.O_RDONLY)
    except OSError:
        continue
    try:
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)
'
}

: >"$E2E_TMP/maps"
# One start of each first, unmeasured: the page cache warms and the maps are known.
for name in "${programs[@]}"; do one_start "$name" >/dev/null; done
: >"$E2E_TMP/results"
for temperature in warm cold; do
  for _ in $(seq "$rounds"); do
    for name in "${programs[@]}"; do
      [ "$temperature" = cold ] && evict
      echo "$temperature $name $(one_start "$name")" >>"$E2E_TMP/results"
    done
  done
done

echo "== Start to the first frame and peak memory, against the floor (${HAYBOP_START_SIZE:-1920x1080}, $rounds rounds, load $(cut -d' ' -f1-3 /proc/loadavg))"
awk '
  { key = $1 " " $2; n[key]++; ms[key, n[key]] = $3; kb[key, n[key]] = $4 }
  function median(arr, key, count,   i, j, v, t) {
    for (i = 1; i <= count; i++) v[i] = arr[key, i]
    for (i = 1; i <= count; i++) for (j = i + 1; j <= count; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return v[int((count + 1) / 2)]
  }
  END {
    split("warm cold", temps, " ")
    split("floor-surface floor-renderer game game-compared", names, " ")
    for (t = 1; t <= 2; t++) for (p = 1; p <= 4; p++) {
      key = temps[t] " " names[p]
      if (!(key in n)) continue
      fms = median(ms, temps[t] " floor-surface", n[temps[t] " floor-surface"])
      fkb = median(kb, temps[t] " floor-surface", n[temps[t] " floor-surface"])
      m = median(ms, key, n[key]); k = median(kb, key, n[key])
      printf "%-5s %-15s first frame median %5d ms (%.2f of the surface floor), VmHWM median %7d kB (%.2f)\n",
        temps[t], names[p], m, m / fms, k, k / fkb
    }
  }' "$E2E_TMP/results"
if [ -n "${HAYBOP_START_KEEP:-}" ]; then cp "$E2E_TMP/results" "$HAYBOP_START_KEEP"; fi
