#!/usr/bin/env bash
# The window around the picture: Alt+Enter leaves full screen for a window
# and comes back, a resized window keeps the picture at 4:3, and the close
# button ends the game at once with status 0.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb 1280x720
start_game 90

window=$(wait_for_window Haybop 20)

wait_for_picture "$window" 1280 720

press alt+Return
deadline=$((SECONDS + 20))
while [ $SECONDS -lt $deadline ]; do
  snap "$window" frame
  [ "$SNAP_WIDTH" -lt 1280 ] && break
  sleep 0.2
done
[ "$SNAP_WIDTH" -lt 1280 ] && [ "$SNAP_HEIGHT" -lt 720 ] || fail "Alt+Enter did not leave full screen"
wait_for_picture "$window" "$SNAP_WIDTH" "$SNAP_HEIGHT"

# Wide and low, then narrow and tall: bars at the sides, then above and below.
for size in "1000 400" "500 700"; do
  read -r w h <<<"$size"
  xdotool windowmove "$window" 0 0 windowsize "$window" "$w" "$h"
  wait_for_picture "$window" "$w" "$h"
done

press alt+Return
wait_for_picture "$window" 1280 720

# Alt+Enter is the window's, not the game's: the title still waits, so the
# close button is what ends the game.
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on Alt+Enter"
"$XTOOL" close "$window"
wait_for_exit 5
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the close button"
echo "PASS"
