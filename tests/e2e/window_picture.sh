#!/usr/bin/env bash
# The picture the window shows, pixel for pixel: scaled by the game itself
# into the window's pixels, against the same title shown by SDL's OpenGL
# renderer (SDL_RENDER_DRIVER=opengl), full screen at each screen size the
# window tests use and in a window. They must agree in every pixel, down to
# the columns where the renderer's single-precision coordinate rounds a
# blend within a hair of a half the other way from the exact weight.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
need_tools python3

title_picture() {
  local name=$1
  shift
  start_game 60 "$@"
  local window
  window=$(wait_for_window Haybop 20)
  wait_still "$window" "the title ($name)" 40
  snap "$window" "$name"
  kill "$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
}

compare() {
  python3 - "$E2E_TMP/renderer.ppm" "$E2E_TMP/surface.ppm" <<'PY'
import sys
def read(path):
    data = open(path, 'rb').read()
    parts = data.split(b'\n', 3)
    w, h = map(int, parts[1].split())
    return w, h, parts[3]
wa, ha, a = read(sys.argv[1])
wb, hb, b = read(sys.argv[2])
if (wa, ha) != (wb, hb):
    print(f"sizes differ: {wa}x{ha} against {wb}x{hb}"); sys.exit(1)
pixels = differ = worst = 0
for i in range(0, len(a), 3):
    d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
    if d:
        differ += 1
        worst = max(worst, d)
print(f"{differ} of {wa * ha} pixels differ, by at most {worst}")
sys.exit(0 if differ == 0 else 1)
PY
}

for case in 1280x720 1280x960 1024x768 1920x1080 "1280x720 --window"; do
  read -r size option <<<"$case"
  # A fresh X server for each size; the last one goes first.
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -f "$E2E_TMP/display"
  start_xvfb "$size"
  SDL_RENDER_DRIVER=opengl title_picture renderer $option
  title_picture surface $option
  result=$(compare) || fail "at $case: $result"
  echo "$case: $result"
done
echo "PASS"
