#!/usr/bin/env bash
# The command line without any display: --help (-h) and --version answer on
# standard output with status 0 and never try for a window, or with status 1
# and one line on standard error where that output cannot be written; a
# mistake is one line on standard error and status 2. A damaged settings file is named in
# one line and the game goes on to open its graphics (which fail here).
# Usage: options_e2e.sh <haybop binary> <version>
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
version=$2
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

# Runs the game with the given arguments; sets STATUS, OUT and ERR.
run() {
  STATUS=0
  (cd "$(dirname "$GAME_BIN")" && exec timeout --kill-after=5 20 "$GAME_BIN" "$@") \
    >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || STATUS=$?
  OUT=$(cat "$E2E_TMP/out")
  ERR=$(cat "$E2E_TMP/err")
}

# Without a display a window cannot open: status 0 and a silent standard
# error show that none was tried.
run --help
[ "$STATUS" -eq 0 ] || fail "--help: status $STATUS"
[ -z "$ERR" ] || fail "--help wrote to standard error: $ERR"
[[ "$OUT" == "Usage: haybop [OPTION]..."* ]] || fail "--help: no usage on standard output: $OUT"
for option in --fullscreen --window "--volume N" --mute --version; do
  grep -q -- "$option" "$E2E_TMP/out" || fail "--help does not name $option"
done

# Help or a version that cannot be written is a failure, said on standard error.
for option in --help -h --version; do
  status=0
  (cd "$(dirname "$GAME_BIN")" && exec timeout --kill-after=5 20 "$GAME_BIN" $option) \
    >/dev/full 2>"$E2E_TMP/err" </dev/null || status=$?
  [ "$status" -eq 1 ] || fail "$option into /dev/full: status $status, not 1"
  [ "$(cat "$E2E_TMP/err")" = "haybop: cannot write to standard output (No space left on device)" ] ||
    fail "$option into /dev/full: not the one line, but: $(cat "$E2E_TMP/err")"
done

run -h
[ "$STATUS" -eq 0 ] && [[ "$OUT" == "Usage: haybop [OPTION]..."* ]] || fail "-h: status $STATUS: $OUT"

run --window --version
[ "$STATUS" -eq 0 ] || fail "--version: status $STATUS"
[ -z "$ERR" ] || fail "--version wrote to standard error: $ERR"
[ "$OUT" = "haybop $version" ] || fail "--version printed '$OUT', not 'haybop $version'"

check_mistake() {
  local expected=$1
  shift
  run "$@"
  [ "$STATUS" -eq 2 ] || fail "$*: status $STATUS, not 2"
  [ -z "$OUT" ] || fail "$*: something went to standard output"
  [ "$(wc -l <"$E2E_TMP/err")" -eq 1 ] || fail "$*: not one line on standard error: $ERR"
  [ "$ERR" = "$expected" ] || fail "$*: '$ERR', not '$expected'"
}
check_mistake "haybop: unknown option '--fulscreen' (try --help)" --fulscreen
check_mistake "haybop: option '--volume' takes 0 to 100, not '101' (try --help)" --window --volume 101
check_mistake "haybop: unexpected argument 'farm' (try --help)" farm

[ ! -e "$XDG_CONFIG_HOME" ] || fail "answering the command line touched the settings folder"

# A damaged settings file: one line naming it, then the game starts as ever.
mkdir -p "$SETTINGS_DIR"
printf 'fullscreen = no\nvolume = loud\n' >"$SETTINGS_DIR/settings.conf"
run
[ "$STATUS" -eq 1 ] || fail "with a damaged settings file: status $STATUS, not the 1 of no display"
expected="haybop: ignoring '$SETTINGS_DIR/settings.conf': line 2: volume must be a whole number from 0 to 100, not 'loud'"
[ "$(head -n 1 "$E2E_TMP/err")" = "$expected" ] || fail "no line about the damaged file: $ERR"
grep -q -x -F "This program requires the Enhanced Graphics Adaptor." "$E2E_TMP/err" ||
  fail "the game did not go on to open its graphics: $ERR"
[ "$(grep -c "settings" "$E2E_TMP/err")" -eq 1 ] || fail "more than one line about the settings: $ERR"
[ "$(cat "$SETTINGS_DIR/settings.conf")" = "$(printf 'fullscreen = no\nvolume = loud')" ] ||
  fail "a run that chose nothing rewrote the settings file"
# A stop signal at once after start, while the game is still reading its
# settings: the game's own way out, status 0, and no try for a window.
printf 'colour = red\n' >"$SETTINGS_DIR/settings.conf"
helper=$(realpath "$(dirname "$0")/stop_at_start.py")
for signal in TERM INT HUP; do
  said=$(cd "$(dirname "$GAME_BIN")" &&
    python3 "$helper" "$signal" "$SETTINGS_DIR/settings.conf" "$GAME_BIN")
  [ "$(head -n 1 <<<"$said")" = 0 ] ||
    fail "SIG$signal as the game started: status $(head -n 1 <<<"$said"), not 0"
  [ "$(tail -n +2 <<<"$said")" = "haybop: '$SETTINGS_DIR/settings.conf': skipping line 1: unknown key 'colour'" ] ||
    fail "SIG$signal as the game started: not the one line about the settings, but: $said"
done
echo "PASS"
