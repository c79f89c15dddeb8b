#!/usr/bin/env bash
# Whole-program figures for the desktop platform, in a real window under Xvfb
# with the sound going to a file: time to the first frame, CPU while the game
# waits for a key (at the title and at the exit notice), peak memory, the
# latency from a tone change to its first sample going out, and the length
# of every beep in recordings of the title fanfare and of a run of beeps.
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

echo
echo "== beeps of the title fanfare, as recorded (20 ms tones expected; the lowest are too low to time)"
"$tools/haybop_audio_scan" "$E2E_TMP/title.raw" | grep -E '^(length|untimed)'

echo
echo "== a run of 100 beeps (20 ms on, 10 ms off), then 20 single beeps after rests"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/probe.raw" "$tools/haybop_speaker_probe" 2>/dev/null |
  sed 's/^/speaker: /'
"$tools/haybop_audio_scan" "$E2E_TMP/probe.raw" >"$E2E_TMP/probe.txt"
grep -E '^(length|untimed)' "$E2E_TMP/probe.txt"
awk '$1 == "tone" && $6 == "after" {
       gap = $7 + 0; if (gap < 100) { n++; sum += gap; if (gap > max) max = gap; if (min == "" || gap < min) min = gap } }
     END { if (n) printf "silences in the run: %d, %.3f to %.3f ms, mean %.3f ms (10 ms expected)\n", n, min, max, sum / n }' \
  "$E2E_TMP/probe.txt"
