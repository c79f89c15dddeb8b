#!/usr/bin/env bash
# The host's options and its remembered settings in a real window: --window
# starts in a window, not full screen; after F10 the settings file says so,
# with that window's size; the next start without options takes a
# remembered size, and a run that changes nothing leaves the file as it was.
# On the way the volume keys show their level in the window's title for a
# moment, the game never sees them, and the level is remembered too.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb 1280x720
settings="$SETTINGS_DIR/settings.conf"

# Waits until the window's title reads $1.
wait_for_title() {
  local want=$1 deadline=$((SECONDS + ${2:-5})) name=
  while [ $SECONDS -lt $deadline ]; do
    name=$(xdotool getwindowname "$window" 2>/dev/null || true)
    [ "$name" = "$want" ] && return 0
    sleep 0.1
  done
  fail "the window's title is \"$name\", not \"$want\""
}

start_game 90 --window
window=$(wait_for_window Haybop 20)
wait_still "$window" "the title"
snap "$window" title
[ "$SNAP_WIDTH" -lt 1280 ] && [ "$SNAP_HEIGHT" -lt 720 ] ||
  fail "--window started full screen: $SNAP_WIDTH x $SNAP_HEIGHT"
check_picture "$SNAP_WIDTH" "$SNAP_HEIGHT"
size="${SNAP_WIDTH}x${SNAP_HEIGHT}"
[ ! -e "$settings" ] || fail "the settings were written before the game ended"

press ctrl+minus
wait_for_title "Haybop - volume 50%"
press ctrl+0
wait_for_title "Haybop - muted"
press ctrl+0
wait_for_title "Haybop - volume 50%"
wait_for_title Haybop 5
snap "$window" after-volume
cmp -s "$E2E_TMP/title.ppm" "$E2E_TMP/after-volume.ppm" ||
  fail "the game saw the volume keys: the title screen went on"

leave_by_f10 20
[ -f "$settings" ] || fail "no settings file in $SETTINGS_DIR after the game"
expected=$(printf 'fullscreen = no\nwindow = %s\nvolume = 50\nmuted = no' "$size")
[ "$(grep -v '^#' "$settings")" = "$expected" ] ||
  fail "the settings file says: $(cat "$settings"), not: $expected"
[ "$(ls -A "$SETTINGS_DIR")" = settings.conf ] || fail "left in $SETTINGS_DIR: $(ls -A "$SETTINGS_DIR")"
[ "$(stat -c %a "$SETTINGS_DIR")" = 700 ] || fail "$SETTINGS_DIR is not private"
! grep -q "^haybop:" "$E2E_TMP/game.err" || fail "the game complained: $(cat "$E2E_TMP/game.err")"

# A size of the player's own, and no option: the window comes back at it.
printf '# by hand\nfullscreen = no\nwindow = 800x600\n' >"$settings"
before=$(cat "$settings")
start_game 90
window=$(wait_for_window Haybop 20)
wait_for_picture "$window" 800 600
"$XTOOL" close "$window"
wait_for_exit 10
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the close button"
[ "$(cat "$settings")" = "$before" ] || fail "a run that changed nothing rewrote the settings: $(cat "$settings")"
echo "PASS"
