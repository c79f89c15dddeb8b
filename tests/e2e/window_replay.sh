#!/usr/bin/env bash
# Replays on the desktop. A bad replay is one line on standard error and no
# window. A turn played in the window is kept in the replays folder, and
# `--replay last` plays it through and closes with status 0; a golden replay
# plays to its end alike; one with a turn's checksum changed stops with the
# line that names the turn, and status 1.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
replays="$XDG_DATA_HOME/haybop/replays"
golden=$(cd "$(dirname "$0")/../replays" && pwd)

bad() {  # expected-line file
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 20 "$GAME_BIN" --replay "$2" \
    >"$E2E_TMP/bad.out" 2>"$E2E_TMP/bad.err" </dev/null || status=$?
  [ "$status" -eq 1 ] || fail "--replay $2: status $status, not 1"
  [ "$(cat "$E2E_TMP/bad.err")" = "$1" ] || fail "--replay $2: '$(cat "$E2E_TMP/bad.err")', not '$1'"
  [ ! -s "$E2E_TMP/bad.out" ] || fail "--replay $2 wrote to standard output"
}
bad "haybop: no match recorded yet in '$replays'" last
bad "haybop: '$E2E_TMP/none': cannot read it (No such file or directory)" "$E2E_TMP/none"
bad "haybop: '$E2E_TMP': not a replay (not a file)" "$E2E_TMP"
head -c 100 "$golden/computer_match.replay" >"$E2E_TMP/cut.replay"
bad "haybop: '$E2E_TMP/cut.replay': truncated: its last line is cut short" "$E2E_TMP/cut.replay"
printf 'P6\n640 350\n255\n' >"$E2E_TMP/picture.replay"
bad "haybop: '$E2E_TMP/picture.replay': not a replay (it does not begin with \"haybop-replay\")" \
  "$E2E_TMP/picture.replay"
[ ! -e "$XDG_DATA_HOME" ] || fail "a bad replay made the data folder"

need_probe
start_xvfb 1280x960

# One turn in the window, then F10: the turn is kept.
start_game 120 --window
window=$(wait_for_window Haybop 20)
find_picture "$window" 40
press x
wait_screen "$window" menu 10
press Up Return
wait_screen "$window" dan-prompt 10
launch_shot "$window" 45 60
wait_screen "$window" stan-prompt 60
leave_by_f10 10
files=("$replays"/*.replay)
[ "${#files[@]}" -eq 1 ] && [ -f "${files[0]}" ] || fail "no replay kept in $replays"
grep -q -x "end 1" "${files[0]}" || fail "the replay does not end after its one turn: $(cat "${files[0]}")"

check_plays() {  # status expected-error args...
  local want=$1 error=$2
  shift 2
  start_game 120 --window "$@"
  wait_for_exit 110
  [ "$GAME_STATUS" -eq "$want" ] || fail "$*: status $GAME_STATUS, not $want"
  # SDL's disk audio driver announces itself; the rest is the game's.
  local said
  said=$(grep -v '^CRITICAL: ' "$E2E_TMP/game.err" || true)
  [ "$said" = "$error" ] || fail "$*: standard error '$said', not '$error'"
}
check_plays 0 "" --replay last
check_plays 0 "" --replay "$golden/title_cut_short.replay"
awk '/^turn 1 / { c = substr($4, 1, 1); $4 = (c == "f" ? "0" : "f") substr($4, 2) } { print }' \
  "$golden/title_cut_short.replay" >"$E2E_TMP/changed.replay"
cmp -s "$E2E_TMP/changed.replay" "$golden/title_cut_short.replay" && fail "the turn was not changed"
check_plays 1 "haybop: this replay was recorded by another version, or is damaged: turn 1 differs" \
  --replay "$E2E_TMP/changed.replay"
echo "PASS"
