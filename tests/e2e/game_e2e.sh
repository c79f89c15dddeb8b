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
need_tools python3
PROBE="$(dirname "$(realpath "$0")")/probe.py"
ART_DIR=$(dirname "$GAME_BIN")
[ -f "$ART_DIR/FARM.SHP" ] && [ -f "$ART_DIR/FARM.PAL" ] || fail "no FARM.SHP and FARM.PAL beside $GAME_BIN"

start_xvfb 1280x960
start_game 150
window=$(wait_for_window Haybop 20)

PICTURE=
# Snaps the window until the probe sees CHECK, for at most SECONDS.
wait_screen() {
  local check=$1 seconds=$2 deadline=$((SECONDS + $2)) why=
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for the $check screen"
    snap "$window" "$check"
    if [ -n "$PICTURE" ] && why=$(python3 "$PROBE" screen "$check" "$E2E_TMP/$check.ppm" "$PICTURE" "$ART_DIR" 2>&1); then
      echo "seen: $check"
      return 0
    fi
    sleep 0.2
  done
  fail "no $check screen within $seconds s: ${why:-the picture was never found}"
}

# The title's frame runs round the picture's edge, so on the title the
# non-black box is the picture; it stays there for the rest of the run.
deadline=$((SECONDS + 40))
while [ $SECONDS -lt $deadline ]; do
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on the title"
  snap "$window" title
  if [ "$SNAP_CONTENT" != none ]; then
    read -r x0 y0 x1 y1 <<<"$SNAP_CONTENT"
    candidate="$x0,$y0,$((x1 - x0 + 1)),$((y1 - y0 + 1))"
    if python3 "$PROBE" screen title "$E2E_TMP/title.ppm" "$candidate" "$ART_DIR" 2>"$E2E_TMP/probe.err"; then
      PICTURE=$candidate
      break
    fi
  fi
  sleep 0.2
done
[ -n "$PICTURE" ] || fail "the title never showed whole: $(cat "$E2E_TMP/probe.err" 2>/dev/null)"
check_picture 1280 960
echo "seen: title, picture at $PICTURE"

press i
wait_screen instructions 10
press x
wait_screen menu 10

# Up from the first line wraps round to Begin.
press Up Return
wait_screen dan-prompt 10
press 4 5 Return
wait_screen dan-speed 10
press 1 0 0 Return
# Farmer Stan's box opens once the cow has come down; from Farmer Dan's
# barn at that speed it always lands in the hills and leaves a crater.
wait_screen stan-prompt 60
python3 "$PROBE" crater "$E2E_TMP/dan-speed.ppm" "$E2E_TMP/stan-prompt.ppm" "$PICTURE" "$ART_DIR" ||
  fail "the cow left no crater"

press F10
wait_screen console 10
grep -q "Attn : Haybop" "$E2E_TMP/game.out" || fail "no exit notice on standard output"
press space
wait_for_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the exit notice"

# The device was opened as 32-bit float, mono, 48 kHz.
[ -s "$E2E_TMP/audio.raw" ] || fail "nothing was recorded from the speaker"
python3 "$PROBE" fanfare "$E2E_TMP/audio.raw" f32 48000 || fail "the title's fanfare did not sound as it should"
echo "PASS"
