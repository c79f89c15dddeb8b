#!/usr/bin/env bash
# The same shots flown natively and in WebAssembly (Node.js), and counted
# where they differ: the typed values as the prompt reads them, the outcome
# (a barn hit, a landing, off the screen), the final position, the frames of
# the course, the tones, the page after the landing and the launch's sine
# and cosine. Also the same pair built on the C library's sine and cosine,
# as the game was before it had its own, to show what that changed.
# Usage: bench/measure_shots.sh [SHOTS]     (default 1000000)
# HAYBOP_JOBS=N runs N scanners at once (default: one a core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${1:-1000000}
jobs=${HAYBOP_JOBS:-$(nproc 2>/dev/null || echo 2)}
"$root/scripts/deps" web

native="$root/build/shots"
cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DHAYBOP_SDL=OFF -DHAYBOP_TESTS=OFF \
  -DHAYBOP_BENCH=OFF >/dev/null
cmake --build "$native" -j "$jobs" --target haybop_fontc artc haybop_shotscan haybop_shotscan_library \
  >/dev/null
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
web="$root/build/shots-web"
emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release -DHAYBOP_NATIVE_BUILD="$native" >/dev/null
cmake --build "$web" -j "$jobs" --target haybop_shotscan_node haybop_shotscan_node_library >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Each scanner runs in an empty folder: the artwork is the built-in copy.
cd "$out"
scan() {  # name command...
  local name=$1 per=$(((shots + jobs - 1) / jobs)) i
  shift
  for ((i = 0; i < jobs; i++)); do
    local first=$((i * per)) count=$per
    ((first + count > shots)) && count=$((shots - first))
    ((count > 0)) || continue
    "$@" "$first" "$count" >"$name.$i" 2>/dev/null &
  done
  wait
  for ((i = 0; i < jobs; i++)); do [ -f "$name.$i" ] && cat "$name.$i"; done >"$name"
  rm -f "$name".[0-9]*
}
start=$SECONDS
scan native "$native/tools/shotscan/haybop_shotscan"
scan wasm node "$web/haybop_shotscan.js"
scan native-library "$native/tools/shotscan/haybop_shotscan_library"
scan wasm-library node "$web/haybop_shotscan_library.js"
echo "scanned $shots shots four times in $((SECONDS - start)) s"

frames() {  # build shot
  case $1 in
    native) "$native/tools/shotscan/haybop_shotscan" --frames "$2" ;;
    wasm) node "$web/haybop_shotscan.js" --frames "$2" ;;
    native-library) "$native/tools/shotscan/haybop_shotscan_library" --frames "$2" ;;
    wasm-library) node "$web/haybop_shotscan_library.js" --frames "$2" ;;
  esac 2>/dev/null
}
export -f frames
export native web
compare() {  # a b
  python3 "$root/bench/compare_shots.py" "$1" "$2" "$shots"
}
compare native wasm
compare native-library wasm-library
compare native-library native
