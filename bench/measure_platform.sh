#!/usr/bin/env bash
# Whole-program figures for the desktop platform, in a real window under Xvfb
# with the sound going to a file: time to the first frame, CPU while the game
# waits for a key (at the title and at the exit notice), peak memory, the
# latency from a tone change to its first sample going out, every tone and
# silence in recordings of the title and of the game's effects (after a
# calm start, a busy machine and a slow flight) against its delays, and the
# speaker's level at the default volume, at 100 % and at 50 %.
# It reports; it does not judge.
#
#   bench/measure_platform.sh [BUILD_DIR]    (default build/measure, Release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/measure}
if [ $# -eq 0 ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" \
  --target haybop haybop_xtool haybop_audio_scan haybop_speaker_probe >/dev/null
tools="$build/tests/e2e"

source "$root/tests/e2e/lib.sh"
e2e_init "$build/haybop" "$tools/haybop_xtool"
start_xvfb 1280x720

game_process() { pgrep -P "$GAME_PID" | head -n 1; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# CPU of the game over 10 s, in per cent of one core.
cpu_over_ten_seconds() {
  local pid=$1 before after
  before=$(cpu_ticks "$pid")
  sleep 10
  after=$(cpu_ticks "$pid")
  awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.2f", 100 * t / hz / 10 }'
}

echo "== Haybop on the desktop platform ($(date -u +%Y-%m-%d), $(nproc) cores, load $(cut -d" " -f1-3 /proc/loadavg), Xvfb 1280x720)"

started=$(date +%s%N)
start_game 120
window=$(wait_for_window Haybop 20)
until snap "$window" first && [ "$SNAP_CONTENT" != none ]; do sleep 0.02; done
first_frame_ms=$((($(date +%s%N) - started) / 1000000))
echo "time to the first frame: $first_frame_ms ms (from start to a picture in the window, snapshots included)"

# The title spells its name to six fanfares (about 5.4 s), then waits for a key.
sleep 9
pid=$(game_process)
echo "CPU while the title waits for a key: $(cpu_over_ten_seconds "$pid") % of one core"
echo "peak memory: $(awk '/VmHWM/ {print $2 " " $3}' "/proc/$pid/status")"
cp "$E2E_TMP/audio.raw" "$E2E_TMP/title.raw"

press F10
sleep 2
echo "CPU while the exit notice waits for a key: $(cpu_over_ten_seconds "$pid") % of one core"
press space
wait_for_exit 10

scan() { "$tools/haybop_audio_scan" "$@"; }
probe() { SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$1" "$tools/haybop_speaker_probe" "${@:2}" 2>/dev/null; }

echo
echo "== the title's six fanfares, recorded from the game (each beep 20 ms on, 10 ms off)"
"$tools/haybop_speaker_probe" title --dry --expect "$E2E_TMP/title.txt"
scan "$E2E_TMP/title.raw" --expect "$E2E_TMP/title.txt" | grep -E '^(judged|off)'

# The game's own effects on the platform, after a calm half second, after
# a flight and 200 ms of a busy machine, and after 700 flight frames of
# 3 ms each drawn 4 ms late: every tone and silence against its delays.
for effect in title sweep loser; do
  for before in calm stall slow; do
    echo
    echo "== $effect after $before"
    probe "$E2E_TMP/$effect-$before.raw" "$effect" "$before" --expect "$E2E_TMP/$effect-$before.txt" |
      sed 's/^/speaker: /'
    scan "$E2E_TMP/$effect-$before.raw" --expect "$E2E_TMP/$effect-$before.txt" | grep -E '^(judged|off)'
  done
done

echo
echo "== a run of 100 beeps (20 ms on, 10 ms off), then 20 single beeps after 300 ms rests"
probe "$E2E_TMP/probe.raw" beeps --expect "$E2E_TMP/probe.txt" | sed 's/^/speaker: /'
scan "$E2E_TMP/probe.raw" --expect "$E2E_TMP/probe.txt" | grep -E '^(length|judged|off)'

echo
echo "== a flight tone (250 Hz) at the default volume, at 100 %, at 50 % and muted"
probe "$E2E_TMP/volume.raw" volume | sed 's/^/speaker: /'
scan "$E2E_TMP/volume.raw" | awk '$1 == "tone" { print "tone of", $6, "ms, rms", $(NF - 1), "dBFS" }'
