#!/usr/bin/env bash
# The built game where things go wrong around it, each ending cleanly with
# status 0 and nothing of the game left running:
#   no_audio         no audio driver at all: the game plays silent, a shot
#                    flies and lands, F10 and a key end it
#   audio_open_fails the driver is there but its device cannot open (the
#                    disk driver's file in a folder that does not exist): as above
#   close_in_flight  the window's close button while a cow is in the air
# Usage: robust_e2e.sh MODE <haybop binary> <xtool binary>
mode=$1
shift
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
need_probe
start_xvfb 1280x720

# As start_game, with the audio driver this mode asks for.
audio_file="$E2E_TMP/audio.raw"
driver=disk
[ "$mode" = no_audio ] && driver=nonexistent
[ "$mode" = audio_open_fails ] && audio_file="$E2E_TMP/missing/audio.raw"
export SDL_AUDIODRIVER=$driver SDL_DISKAUDIOFILE="$audio_file"
(cd "$(dirname "$GAME_BIN")" && exec timeout --kill-after=5 90 "$GAME_BIN") \
  >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" </dev/null &
GAME_PID=$!

window=$(wait_for_window Haybop 20)
# timeout runs the game as its only child.
game=$(pgrep -P "$GAME_PID" | head -n 1)
[ -n "$game" ] || fail "no game process under timeout"

# Every entry field throws away keys typed before it opens, so each value
# waits for the field before it to close.
wait_still "$window" "the title" 40
find_picture "$window" 10
press space
wait_still "$window" "the options menu" 10
press Up Return
wait_screen "$window" dan-prompt 10
# A lob that stays in sight for seconds: a 45-degree shot into a near hill
# is over between two snapshots of a busy machine.
launch_lob "$window"
wait_flight "$window" CowEast 20

case $mode in
  close_in_flight)
    "$XTOOL" close "$window"
    wait_for_exit 5
    [ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after closing mid-flight"
    [ ! -s "$E2E_TMP/game.out" ] || fail "closing wrote to standard output"
    ;;
  no_audio | audio_open_fails)
    # The cow lands and Farmer Stan's prompt waits: the game went on silent.
    wait_still "$window" "Farmer Stan's prompt" 20
    leave_by_f10 10
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac

! grep -Eq "runtime error|Sanitizer|terminate called|Segmentation" "$E2E_TMP/game.err" ||
  fail "the game reported a fault"
sleep 0.2
! kill -0 "$game" 2>/dev/null || fail "the game process $game is still running"
echo "PASS ($mode)"
