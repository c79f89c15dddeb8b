#!/usr/bin/env bash
# A flood of keys at the launch prompt: every stray key is answered with the
# error buzz, but the keyboard buffer holds only 15 keystrokes, so once the
# flood stops the game is through them in under two seconds and F10 is
# answered. (With a buffer of hundreds it buzzed on for half a minute.) The
# F10 comes straight after the flood, into a full buffer, where only F10
# is kept rather than dropped.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb 1024x768
start_game 120
window=$(wait_for_window Haybop 20)

wait_still "$window" "the title" 60
press x
wait_still "$window" "the options menu" 20
cp "$E2E_TMP/still.ppm" "$E2E_TMP/menu.ppm"
# Up from the first line wraps round to Begin: a two-player match.
press Up Return
deadline=$((SECONDS + 30))
while :; do
  wait_still "$window" "the launch prompt" 30
  cmp -s "$E2E_TMP/still.ppm" "$E2E_TMP/menu.ppm" || break
  [ $SECONDS -lt $deadline ] || fail "the match never began"
done

# 500 letters at once, and F10 at their heels; the field refuses every letter.
flood=()
for i in $(seq 500); do flood+=(x); done
xdotool key --delay 0 "${flood[@]}" F10
started=$(date +%s%N)
deadline=$((SECONDS + 8))
while [ $SECONDS -lt $deadline ]; do
  grep -q "Attn : Haybop" "$E2E_TMP/game.out" && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the flood"
  sleep 0.1
done
grep -q "Attn : Haybop" "$E2E_TMP/game.out" ||
  fail "F10 was not answered within 8 s of the flood"
echo "F10 answered $((($(date +%s%N) - started) / 1000000)) ms after it was pressed, 500 stray keys before it"
press space
wait_for_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"
echo "PASS"
