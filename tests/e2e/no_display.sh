#!/usr/bin/env bash
# Without any display the game cannot open its graphics: it says so on
# standard error, framed by empty lines, with the reason on the line after,
# writes nothing to standard output, and ends with status 1.
# Usage: no_display.sh [--empty-driver] <haybop binary>
#   --empty-driver  SDL_VIDEODRIVER set but empty, which is no choice of
#                   driver: the same as unset, not SDL's invisible one
empty=
if [ "${1:-}" = --empty-driver ]; then
  empty=yes
  shift
fi
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
[ -n "$empty" ] && export SDL_VIDEODRIVER=
export SDL_AUDIODRIVER=dummy

status=0
(cd "$(dirname "$GAME_BIN")" && exec timeout --kill-after=5 20 "$GAME_BIN") \
  >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" </dev/null || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ ! -s "$E2E_TMP/game.out" ] || fail "something went to standard output"

message="This program requires the Enhanced Graphics Adaptor."
line=$(grep -n -x -F "$message" "$E2E_TMP/game.err" | head -n 1 | cut -d: -f1)
[ -n "$line" ] || fail "no failure message on standard error"
[ "$line" -ge 2 ] || fail "no empty line above the message"
[ -z "$(sed -n "$((line - 1))p" "$E2E_TMP/game.err")" ] || fail "the line above the message is not empty"
[ -z "$(sed -n "$((line + 1))p" "$E2E_TMP/game.err")" ] || fail "the line below the message is not empty"
reason=$(sed -n "$((line + 2))p" "$E2E_TMP/game.err")
[ -n "$reason" ] || fail "no reason after the message"
echo "PASS (reason: $reason)"
