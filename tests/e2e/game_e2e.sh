#!/usr/bin/env bash
# The built game in a real window, as a player meets it: the title with its
# fanfare, the instructions, the options menu, one shot of a two-player
# match typed into the prompt, the cow coming down and the other farmer's
# turn, then F10 through the exit notice and a key to end with status 0.
# The screen is checked against the artwork the game was started with; the
# sound, recorded by SDL's disk driver, must open with the fanfare's beeps.
#
# Needs Xvfb and xdotool (Debian packages xvfb, xdotool) and python3.
# Usage: game_e2e.sh <haybop binary> <xtool binary>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
need_probe

start_xvfb 1280x960
start_game 150
window=$(wait_for_window Haybop 20)

find_picture "$window" 40
check_picture 1280 960

press i
wait_screen "$window" instructions 10
press x
wait_screen "$window" menu 10

# Up from the first line wraps round to Begin.
press Up Return
wait_screen "$window" dan-prompt 10
# A lob that stays in sight for seconds: a 45-degree shot into a near hill
# is over between two snapshots of a busy machine.
launch_lob "$window"
wait_flight "$window" CowEast 20
# Farmer Stan's box opens once the cow has come down; the lob always
# comes down in the hills and leaves a crater.
wait_screen "$window" stan-prompt 60
python3 "$PROBE" crater "$E2E_TMP/dan-speed.ppm" "$E2E_TMP/stan-prompt.ppm" "$PICTURE" "$ART_DIR" ||
  fail "the cow left no crater"

press F10
wait_screen "$window" console 10
grep -q "Attn : Haybop" "$E2E_TMP/game.out" || fail "no exit notice on standard output"
press space
wait_for_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the exit notice"

# The device was opened as 32-bit float, mono, 48 kHz.
[ -s "$E2E_TMP/audio.raw" ] || fail "nothing was recorded from the speaker"
python3 "$PROBE" fanfare "$E2E_TMP/audio.raw" f32 48000 || fail "the title's fanfare did not sound as it should"
echo "PASS"
