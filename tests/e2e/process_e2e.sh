#!/usr/bin/env bash
# The built game where the process's own surroundings fail, in a real window:
#   stderr_closed  started with standard error closed (2>&-) in a folder
#                  without artwork: the title still shows (the built-in art)
#                  and SIGTERM ends the game with status 0
#   stdout_closed  started with standard output closed (>&-): F10 still
#                  shows the exit notice and a key ends the game, status 0
#   stdout_gone    standard output a pipe whose reader has gone: as above,
#                  not a death by SIGPIPE
#   hangup         SIGHUP at the title: the game ends through its own way
#                  out, status 0
#   display_lost   the X server goes away: one line on standard error says
#                  so, and the status is 1
#   stop_flood     a stop signal, then stop signals as fast as they can be
#                  sent until the game is gone: the first one's way out is
#                  not cut short, so the status is 0 and the settings the
#                  command line chose are saved, whole, with nothing beside
# Usage: process_e2e.sh MODE <haybop binary> <xtool binary>
mode=$1
shift
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb 1280x720
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw"

folder=$(dirname "$GAME_BIN")
if [ "$mode" = stderr_closed ]; then
  folder="$E2E_TMP/no-art"
  mkdir "$folder"
fi
# As start_game, with the streams this mode asks for. Standard error goes to
# a file but where it is closed; its messages cannot be looked at then.
run() {
  cd "$folder" || exit 1
  case $mode in
    stderr_closed) exec timeout --kill-after=5 60 "$GAME_BIN" >"$E2E_TMP/game.out" 2>&- ;;
    stdout_closed) exec timeout --kill-after=5 60 "$GAME_BIN" >&- 2>"$E2E_TMP/game.err" ;;
    stdout_gone) exec timeout --kill-after=5 60 "$GAME_BIN" > >(exit 0) 2>"$E2E_TMP/game.err" ;;
    stop_flood) exec timeout --kill-after=5 60 "$GAME_BIN" --window --volume 30 \
      >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" ;;
    *) exec timeout --kill-after=5 60 "$GAME_BIN" >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" ;;
  esac
}
run </dev/null &
GAME_PID=$!

window=$(wait_for_window Haybop 20)
# timeout runs the game as its child (beside a reader of standard output gone).
game=$(pgrep -P "$GAME_PID" -x "$(basename "$GAME_BIN")" | head -n 1)
[ -n "$game" ] || fail "no game process under timeout"

# The title, drawn and held still: the game is alive and showing.
wait_still "$window" "the title" 40

case $mode in
  stderr_closed | hangup)
    signal=TERM
    [ "$mode" = hangup ] && signal=HUP
    kill -s "$signal" "$game"
    wait_for_exit 10
    [ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after SIG$signal"
    ;;
  stdout_closed | stdout_gone)
    press F10
    sleep 1  # long enough for a write to a closed stream to have done its worst
    # Nothing to read on standard output: the notice shows in the window.
    deadline=$((SECONDS + 20))
    while [ $SECONDS -lt $deadline ]; do
      kill -0 "$game" 2>/dev/null || break
      snap "$window" notice FFFFFF
      [ "${SNAP_COLOR_FFFFFF:-0}" -gt 200 ] && break
      sleep 0.2
    done
    kill -0 "$game" 2>/dev/null || { wait_for_exit 1; fail "the game ended (status $GAME_STATUS) at the exit notice"; }
    [ "${SNAP_COLOR_FFFFFF:-0}" -gt 200 ] || fail "no exit notice in the window after F10"
    press space
    wait_for_exit 10
    [ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the exit notice"
    ;;
  display_lost)
    kill "$XVFB_PID"
    wait_for_exit 10
    [ "$GAME_STATUS" -eq 1 ] || fail "exit status $GAME_STATUS after the display went away"
    # Besides the disk audio driver's own notes, that one line and nothing else.
    said=$(grep -v '^CRITICAL: ' "$E2E_TMP/game.err" || true)
    [ "$said" = "haybop: the connection to the display was lost" ] ||
      fail "not one line saying the display was lost, but: $said"
    ;;
  stop_flood)
    kill -s TERM "$game"
    while kill -s TERM "$game" 2>/dev/null && kill -s INT "$game" 2>/dev/null &&
      kill -s HUP "$game" 2>/dev/null; do :; done
    wait_for_exit 10
    [ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after a flood of stop signals"
    [ "$(ls -A "$SETTINGS_DIR")" = settings.conf ] ||
      fail "not the settings file alone: $(ls -A "$SETTINGS_DIR" 2>&1)"
    grep -qx "fullscreen = no" "$SETTINGS_DIR/settings.conf" &&
      grep -qx "volume = 30" "$SETTINGS_DIR/settings.conf" ||
      fail "the settings were not saved: $(cat "$SETTINGS_DIR/settings.conf")"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
sleep 0.2
! kill -0 "$game" 2>/dev/null || fail "the game process $game is still running"
echo "PASS ($mode)"
