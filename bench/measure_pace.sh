#!/usr/bin/env bash
# How long a shot of 45 degrees at speed 100 sounds on the desktop platform:
# the cow's flight and the blast that follows at once, from the game's
# recorded speaker (SDL's disk driver), in a real window under Xvfb. The
# time of day is held at HAYBOP_FIXED_TIME (bench/fixed_clock.c, preloaded;
# the game's delays run on a clock of their own), so the landscape is the one
# bench/measure_web.js shoots over in the browser. It reports; it does not judge.
#
# Usage: measure_pace.sh <haybop> <xtool> <haybop_audio_scan> <fixed_clock.so>
#   HAYBOP_FIXED_TIME    seconds of the day (default 45296, 12:34:56)
#   HAYBOP_PACE_SCREEN   the X screen, and so the full-screen window (default 1280x960)
#   HAYBOP_KEEP_AUDIO    a file to keep the recording in
here=$(dirname "$(realpath "$0")")
source "$here/../tests/e2e/lib.sh"
e2e_init "$1" "$2"
audio_scan=$(realpath "$3")
clock=$(realpath "$4")

start_xvfb "${HAYBOP_PACE_SCREEN:-1280x960}"
export TZ=UTC HAYBOP_FIXED_TIME=${HAYBOP_FIXED_TIME:-45296} LD_PRELOAD=$clock
start_game 120
unset LD_PRELOAD
window=$(wait_for_window Haybop 20)

wait_still "$window" "the title"
press x
wait_still "$window" "the options menu"
press Up Return
wait_still "$window" "Farmer Dan's prompt"
press 4 5 Return
wait_still "$window" "the speed's field"
press 1 0 0 Return
wait_still "$window" "Farmer Stan's prompt" 60
press F10
wait_still "$window" "the exit notice"
press space
wait_for_exit 10

[ -z "${HAYBOP_KEEP_AUDIO:-}" ] || cp "$E2E_TMP/audio.raw" "$HAYBOP_KEEP_AUDIO"
# The shot is the longest tone of the recording.
"$audio_scan" "$E2E_TMP/audio.raw" |
  awk '/^tone at/ { if ($6 + 0 > longest) longest = $6 + 0 }
       END { printf "a shot of 45 degrees at speed 100, its flight and blast: %.1f ms as recorded\n", longest }'
