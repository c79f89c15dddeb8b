#!/usr/bin/env bash
# The X server dying while the game opens its window: the server is killed
# at moments from 0 to 60 ms after the game's first window was made, which
# is when the renderer and the GL driver set up. Every run must end with
# status 1 and one line of ours ("the connection to the display was lost",
# or the graphics failure where the server went before the game reached
# it): never a core, never another library's complaint.
# Usage: window_display_dies.sh <haybop binary> <xtool binary>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
need_tools Xvfb
export SDL_AUDIODRIVER=dummy

runs=0
for delay in 0 2 4 6 8 10 12 15 18 21 24 28 32 36 40 45 50 55 60; do
  rm -f "$E2E_TMP/display"
  mkfifo "$E2E_TMP/display"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$E2E_TMP/display" >/dev/null 2>&1 &
  server=$!
  read -r -t 15 display <"$E2E_TMP/display" || fail "Xvfb did not start"
  export DISPLAY=":$display"
  "$XTOOL" kill-on-create "$server" "$delay" >"$E2E_TMP/watch.out" 2>&1 &
  watcher=$!
  # Only once it watches does the game start, or the first window goes unseen.
  until grep -q ready "$E2E_TMP/watch.out" 2>/dev/null; do
    kill -0 "$watcher" 2>/dev/null || fail "the watcher ended: $(cat "$E2E_TMP/watch.out")"
    sleep 0.02
  done
  status=0
  (cd "$(dirname "$GAME_BIN")" && exec timeout -s KILL 30 "$GAME_BIN" --window) \
    >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" </dev/null || status=$?
  kill "$server" "$watcher" 2>/dev/null || true
  wait "$server" "$watcher" 2>/dev/null || true
  said=$(grep -v '^CRITICAL: ' "$E2E_TMP/game.err" || true)
  case $status in
    1)
      [ "$said" = "haybop: the connection to the display was lost" ] ||
        [[ "$said" == *"This program requires the Enhanced Graphics Adaptor."* ]] ||
        fail "display killed $delay ms after the first window: not our one line, but: $said"
      ;;
    137) fail "display killed $delay ms after the first window: the game hung" ;;
    *) fail "display killed $delay ms after the first window: status $status: $said" ;;
  esac
  runs=$((runs + 1))
done
echo "PASS ($runs runs)"
