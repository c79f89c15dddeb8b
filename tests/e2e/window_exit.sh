#!/usr/bin/env bash
# The game in a real window: full screen at 4:3, F10 at the title brings the
# exit notice into the window and onto standard output, and a key then ends
# the game with status 0.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb 1280x720
start_game 90

window=$(wait_for_window Haybop 20)

# The title spells its name to fanfares; once the picture holds still for a
# while it waits for a key.
previous=
for attempt in $(seq 60); do
  sleep 0.5
  snap "$window" title
  if [ -n "$previous" ] && cmp -s "$E2E_TMP/title.ppm" "$E2E_TMP/previous.ppm"; then
    previous=$((previous + 1))
    [ "$previous" -ge 3 ] && break
  else
    previous=0
  fi
  cp "$E2E_TMP/title.ppm" "$E2E_TMP/previous.ppm"
done
[ "$previous" -ge 3 ] || fail "the title never held still"
[ "$SNAP_WIDTH $SNAP_HEIGHT" = "1280 720" ] || fail "not full screen: $SNAP_WIDTH x $SNAP_HEIGHT"
check_picture 1280 720
[ -s "$E2E_TMP/game.out" ] && fail "the title wrote to standard output"

press F10
deadline=$((SECONDS + 20))
while [ $SECONDS -lt $deadline ]; do
  grep -q "Attn : Haybop" "$E2E_TMP/game.out" && break
  sleep 0.2
done
grep -q "Attn : Haybop" "$E2E_TMP/game.out" || fail "no exit notice on standard output"
[ "$(wc -l <"$E2E_TMP/game.out")" -eq 11 ] || fail "the exit notice is not eleven lines"

# The notice in the window: white text on black, in the text screen's 4:3 frame.
deadline=$((SECONDS + 20))
while [ $SECONDS -lt $deadline ]; do
  snap "$window" notice FFFFFF
  [ "${SNAP_COLOR_FFFFFF:-0}" -gt 200 ] && break
  sleep 0.2
done
[ "${SNAP_COLOR_FFFFFF:-0}" -gt 200 ] || fail "no white text in the window after F10"
read -r x0 y0 x1 y1 <<<"$SNAP_CONTENT"
[ "$x0" -ge 160 ] && [ "$x1" -le 1119 ] || fail "the notice is outside the text screen: $SNAP_CONTENT"

press space
wait_for_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the key"
echo "PASS"
