# Shared helpers for the tests of the game binary. Source it, then call
# e2e_init "$@" with the script's arguments: the game binary, and for window
# tests the xtool helper.
#
#   start_xvfb [WxH]          own X server on a free display, with xtool's
#                             window manager; exports DISPLAY, sets XVFB_PID
#   start_game [S [ARG...]]   the game in its folder (it reads its artwork
#                             from there) with ARGs, ended after S seconds,
#                             sound to a file; sets GAME_PID
#   wait_for_window TITLE S   prints the window id, or fails after S seconds
#   snap WINDOW NAME [RRGGBB ...]
#                             screenshot to $E2E_TMP/NAME.ppm; sets SNAP_WIDTH,
#                             SNAP_HEIGHT, SNAP_CONTENT ("x0 y0 x1 y1" or
#                             "none") and SNAP_COLOR_<RRGGBB> counts
#   wait_for_exit S           sets GAME_STATUS when the game ends; fails after S seconds
#   check_picture W H         SNAP_CONTENT is a centred 4:3 picture filling
#                             a window of W x H as far as 4:3 lets it
#   picture_problem W H       why it is not (nothing when it is)
#   wait_for_picture WINDOW W H
#                             waits (20 s at most) until the window is W x H
#                             and shows its picture whole at 4:3
#   press KEY...              keys to the focused window, as xdotool names them
#   leave_by_f10 S            F10, the exit notice on standard output within
#                             S seconds, a key, and the end with status 0
#   fail MESSAGE              says why, shows the game's output, exits 1
#   need_probe                probe.py and the artwork beside the binary, for
#                             the checks below; sets PROBE and ART_DIR
#   find_picture WINDOW S     waits for the whole title and sets PICTURE to
#                             where the game's picture lies ("x,y,w,h")
#   wait_screen WINDOW CHECK S
#                             snaps until probe.py sees screen CHECK
#   launch_lob WINDOW         a shot for Farmer Dan that stays in sight
#                             for seconds, typed at his open prompt
#   wait_flight WINDOW SPRITE S
#                             a cow (CowEast or CowWest) seen flying on
#                             across three snapshots, taken without a break
#                             while slower looks go through them; returns
#                             while it flies.
#                             A snapshot named flight-before taken before the
#                             launch's Return is the first to compare with.
# The game keeps its settings in $XDG_CONFIG_HOME/haybop and its replays in
# $XDG_DATA_HOME/haybop, here folders of the test's own ($SETTINGS_DIR, not
# made in advance), so a test never reads or writes the files of whoever
# runs it.
# Everything started here is stopped when the script ends.
set -euo pipefail

E2E_SKIP=77

e2e_init() {
  GAME_BIN=$(realpath "$1")
  XTOOL=${2:+$(realpath "$2")}
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/haybop-e2e.XXXXXX")
  export XDG_CONFIG_HOME="$E2E_TMP/config"
  # And its replays in $XDG_DATA_HOME/haybop/replays, here the test's own too.
  export XDG_DATA_HOME="$E2E_TMP/data"
  SETTINGS_DIR="$XDG_CONFIG_HOME/haybop"
  E2E_PIDS=()
  GAME_PID=
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  local pid
  if [ -n "${GAME_PID:-}" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID" 2>/dev/null || true; fi
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$E2E_TMP"
}

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$E2E_TMP/game.out" ]; then
    echo "--- game stdout" >&2
    cat "$E2E_TMP/game.out" >&2
    echo "--- game stderr" >&2
    cat "$E2E_TMP/game.err" >&2
  fi
  exit 1
}

need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (scripts/deps test installs it)"
      exit $E2E_SKIP
    fi
  done
}

start_xvfb() {
  local size=${1:-1280x720} display=
  need_tools Xvfb xdotool
  # Xvfb picks a free display itself and says which through the pipe.
  mkfifo "$E2E_TMP/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
  XVFB_PID=$!
  E2E_PIDS+=($XVFB_PID)
  read -r -t 15 display <"$E2E_TMP/display" || true
  [ -n "$display" ] || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$display"
  "$XTOOL" wm >"$E2E_TMP/wm.log" 2>&1 &
  E2E_PIDS+=($!)
  local i
  for i in $(seq 50); do
    grep -q ready "$E2E_TMP/wm.log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the window manager did not start: $(cat "$E2E_TMP/wm.log")"
}

start_game() {
  local limit=${1:-60}
  shift || true
  # Never a sound card: the samples go to a file.
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw"
  (cd "$(dirname "$GAME_BIN")" && exec timeout --kill-after=5 "$limit" "$GAME_BIN" "$@") \
    >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" &
  GAME_PID=$!
}

wait_for_window() {
  local title=$1 seconds=$2 id previous= deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --name "^${title}\$" 2>/dev/null | tail -n 1 || true)
    # SDL may put a new window in place of its first one as it sets up the
    # renderer, so a window counts once two looks in a row find it.
    if [ -n "$id" ] && [ "$id" = "$previous" ]; then
      echo "$id"
      return 0
    fi
    previous=$id
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.2
  done
  fail "no window titled $title within $seconds s"
}

snap() {
  local window=$1 name=$2 key value a b c d
  shift 2
  local report
  local attempt
  # A window that is just changing may refuse a snapshot for a moment.
  for attempt in 1 2 3 4 5; do
    report=$("$XTOOL" shot "$window" "$E2E_TMP/$name.ppm" "$@" 2>/dev/null) && break
    report=
    sleep 0.2
  done
  [ -n "$report" ] || fail "no screenshot of window $window"
  while read -r key a b c d; do
    case $key in
      size) SNAP_WIDTH=$a SNAP_HEIGHT=$b ;;
      content) SNAP_CONTENT="$a${b:+ $b $c $d}" ;;
      color) printf -v "SNAP_COLOR_$a" '%s' "$b" ;;
    esac
  done <<<"$report"
  # Kept for a look when a test fails locally.
  if [ -n "${E2E_KEEP:-}" ]; then cp "$E2E_TMP/$name.ppm" "$E2E_KEEP/"; fi
}

press() {
  xdotool key --clearmodifiers "$@"
}

leave_by_f10() {
  local deadline=$((SECONDS + $1))
  press F10
  until grep -q "Attn : Haybop" "$E2E_TMP/game.out"; do
    [ $SECONDS -lt $deadline ] || fail "no exit notice within $1 s of F10"
    sleep 0.1
  done
  press space
  wait_for_exit 10
  [ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the exit notice"
}

wait_for_exit() {
  local seconds=$1 deadline=$((SECONDS + $1))
  while [ $SECONDS -lt $deadline ]; do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      GAME_STATUS=0
      wait "$GAME_PID" || GAME_STATUS=$?
      GAME_PID=
      return 0
    fi
    sleep 0.1
  done
  fail "the game did not end within $seconds s"
}

# Why SNAP_CONTENT is not a centred 4:3 picture filling a window of W x H
# as far as 4:3 lets it; nothing when it is.
picture_problem() {
  local w=$1 h=$2 x0 y0 x1 y1 pw ph
  if [ "$SNAP_CONTENT" = none ]; then
    echo "the window is black"
    return
  fi
  read -r x0 y0 x1 y1 <<<"$SNAP_CONTENT"
  pw=$((x1 - x0 + 1)) ph=$((y1 - y0 + 1))
  # 4:3 to within a pixel or two, centred, and no smaller than 90% of what fits.
  if [ $((pw * 3 - ph * 4)) -gt 6 ] || [ $((ph * 4 - pw * 3)) -gt 6 ]; then
    echo "picture $pw x $ph is not 4:3"
  elif [ $((x0 - (w - 1 - x1))) -gt 1 ] || [ $(((w - 1 - x1) - x0)) -gt 1 ]; then
    echo "picture not centred across: $SNAP_CONTENT in $w x $h"
  elif [ $((y0 - (h - 1 - y1))) -gt 1 ] || [ $(((h - 1 - y1) - y0)) -gt 1 ]; then
    echo "picture not centred down: $SNAP_CONTENT in $w x $h"
  elif [ $((ph * 100)) -lt $((h * 90)) ] && [ $((pw * 100)) -lt $((w * 90)) ]; then
    echo "picture $pw x $ph too small for $w x $h"
  fi
}

check_picture() {
  local problem
  problem=$(picture_problem "$1" "$2")
  [ -z "$problem" ] || fail "$problem"
}

# The game draws the picture anew at its next look after a change of size.
wait_for_picture() {
  local window=$1 w=$2 h=$3 deadline=$((SECONDS + 20)) problem=
  while [ $SECONDS -lt $deadline ]; do
    snap "$window" frame
    if [ "$SNAP_WIDTH $SNAP_HEIGHT" = "$w $h" ]; then
      problem=$(picture_problem "$w" "$h")
      [ -z "$problem" ] && return 0
    else
      problem="the window is $SNAP_WIDTH x $SNAP_HEIGHT"
    fi
    sleep 0.2
  done
  fail "no whole picture in a $w x $h window: $problem"
}

# Waits until window $1 shows a picture that has held still for a second
# (four equal snapshots in a row); $2 names it, $3 is the deadline in seconds.
wait_still() {
  local window=$1 what=$2 seconds=${3:-40} still=0
  local deadline=$((SECONDS + seconds))
  rm -f "$E2E_TMP/previous.ppm"
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $what"
    snap "$window" still
    if [ "$SNAP_CONTENT" != none ] && [ -f "$E2E_TMP/previous.ppm" ] &&
      cmp -s "$E2E_TMP/still.ppm" "$E2E_TMP/previous.ppm"; then
      still=$((still + 1))
      [ $still -ge 4 ] && return 0
    else
      still=0
    fi
    cp "$E2E_TMP/still.ppm" "$E2E_TMP/previous.ppm"
    sleep 0.25
  done
  fail "$what never held still within $seconds s"
}

need_probe() {
  need_tools python3
  PROBE="$(dirname "${BASH_SOURCE[0]}")/probe.py"
  PROBE=$(realpath "$PROBE")
  ART_DIR=$(dirname "$GAME_BIN")
  [ -f "$ART_DIR/FARM.SHP" ] && [ -f "$ART_DIR/FARM.PAL" ] || fail "no FARM.SHP and FARM.PAL beside $GAME_BIN"
  PICTURE=
}

# The title's frame runs round the picture's edge, so on the title the
# non-black box is the picture; it stays there for the rest of the run.
find_picture() {
  local window=$1 seconds=$2 deadline=$((SECONDS + $2)) x0 y0 x1 y1 candidate
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on the title"
    snap "$window" title
    if [ "$SNAP_CONTENT" != none ]; then
      read -r x0 y0 x1 y1 <<<"$SNAP_CONTENT"
      candidate="$x0,$y0,$((x1 - x0 + 1)),$((y1 - y0 + 1))"
      if python3 "$PROBE" screen title "$E2E_TMP/title.ppm" "$candidate" "$ART_DIR" 2>"$E2E_TMP/probe.err"; then
        PICTURE=$candidate
        echo "seen: title, picture at $PICTURE"
        return 0
      fi
    fi
    sleep 0.2
  done
  fail "the title never showed whole: $(cat "$E2E_TMP/probe.err" 2>/dev/null)"
}

wait_screen() {
  local window=$1 check=$2 seconds=$3 deadline=$((SECONDS + $3)) why=
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for the $check screen"
    snap "$window" "$check"
    if [ -n "$PICTURE" ] && why=$(python3 "$PROBE" screen "$check" "$E2E_TMP/$check.ppm" "$PICTURE" "$ART_DIR" 2>&1); then
      echo "seen: $check"
      return 0
    fi
    sleep 0.2
  done
  fail "no $check screen within $seconds s: ${why:-the picture was never found}"
}

# Typed digits, a blinking field or the prompt box going away change the
# picture too, so a flight is a whole cow seen where the field changed, in
# three snapshots, each further on its way (east for CowEast, west for
# CowWest) than the one before. Snapshots that show no cow (a frame not yet
# drawn, the cow above the top edge) neither count nor break the run. It
# returns at the third sighting, so the cow is still in the air then.
wait_flight() {
  local window=$1 sprite=$2 seconds=$3 deadline=$((SECONDS + $3))
  local seen=0 last= why= word x y corners=field newest looked=0 snapper n
  local shots="$E2E_TMP/flight-shots" frames
  [ -f "$E2E_TMP/flight-before.ppm" ] || snap "$window" flight-before
  rm -rf "$shots"
  mkdir "$shots"
  # Snapshots taken one after another all along, numbered, while the looks
  # run: on a busy machine one look takes longer than a short flight stays
  # in sight, and the snapshots must not wait for it.
  (
    n=0
    while :; do
      if "$XTOOL" shot "$window" "$shots/next.ppm" >/dev/null 2>&1; then
        n=$((n + 1))
        mv "$shots/next.ppm" "$shots/$n.ppm"
      else
        sleep 0.05
      fi
    done
  ) &
  snapper=$!
  E2E_PIDS+=("$snapper")
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for a flight"
    newest=$(find "$shots" -name '[0-9]*.ppm' -printf '%f\n' | sed 's/\.ppm$//' | sort -n | tail -n 1)
    if [ -z "$newest" ] || [ "$newest" -le "$looked" ]; then
      sleep 0.02
      continue
    fi
    # The newest few since the last look, in order: each look stays short,
    # so the cow seen is one still flying when this returns.
    frames=()
    for ((n = (newest - looked > 6 ? newest - 5 : looked + 1); n <= newest; n++)); do
      frames+=("$shots/$n.ppm")
    done
    while read -r word x y; do
      case $word in
        cow)
          if [ -z "$last" ]; then
            seen=1
          elif { [ "$sprite" = CowEast ] && [ "$x" -gt "$last" ]; } ||
            { [ "$sprite" = CowWest ] && [ "$x" -lt "$last" ]; }; then
            seen=$((seen + 1))
          elif [ "$x" -ne "$last" ]; then
            seen=1 # flying back: not one cow on its way
          fi
          last=$x
          if [ $seen -ge 3 ]; then
            kill "$snapper" 2>/dev/null || true
            wait "$snapper" 2>/dev/null || true
            echo "seen: $sprite in flight, at ($x, $y) by its third place"
            return 0
          fi
          ;;
        none) why="$x $y" ;;
        # Once Farmer Dan's prompt has gone (his box closed, his face back),
        # only a cow changes his corner, so one that the wind keeps in it counts.
        prompt) [ "$x" = yes ] || corners=corners ;;
        *) why="$word $x $y" ;; # the probe itself failed
      esac
    done < <(python3 "$PROBE" flight "$PICTURE" "$ART_DIR" "$sprite" "$corners" "$E2E_TMP/flight-before.ppm" \
      "${frames[@]}" 2>&1)
    mv "$shots/$newest.ppm" "$E2E_TMP/flight-before.ppm"
    for ((n = looked + 1; n < newest; n++)); do rm -f "$shots/$n.ppm"; done
    looked=$newest
  done
  kill "$snapper" 2>/dev/null || true
  wait "$snapper" 2>/dev/null || true
  fail "no cow in flight within $seconds s (last look: ${why:-none})"
}

# Types a shot into Farmer Dan's open prompt (the dan-prompt screen, whose
# snapshot it reads), waiting for each field, and snaps the field just before
# the Return that launches. The shot is the one that stays in sight longest
# over this landscape in this wind (probe.py lob), so its flight lasts over
# several snapshots even on a busy machine, and comes down in the hills.
launch_lob() {
  local window=$1 angle speed
  read -r angle speed < <(python3 "$PROBE" lob "$E2E_TMP/dan-prompt.ppm" "$PICTURE" "$ART_DIR") ||
    fail "no lob for this landscape"
  echo "lob: angle $angle, speed $speed"
  launch_shot "$window" "$angle" "$speed"
}

# Types a shot of angle $2 and speed $3 into Farmer Dan's open prompt (the
# dan-prompt screen), waiting for each field, and snaps the field just
# before the Return that launches, so a short flight cannot slip by.
launch_shot() {
  local window=$1
  press $(digits "$2") Return
  wait_screen "$window" dan-speed 10
  press $(digits "$3")
  snap "$window" flight-before
  press Return
}

# The digits of a number as keys for press: 90 gives "9 0".
digits() {
  local number=$1 i
  for ((i = 0; i < ${#number}; i++)); do printf '%s ' "${number:i:1}"; done
}
