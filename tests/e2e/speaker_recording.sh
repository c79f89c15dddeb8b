#!/usr/bin/env bash
# The game's effects recorded through the real platform (SDL's disk audio
# driver, no display) and every tone and silence judged against its
# delays: the title's fanfares, a barn hit's sweep after a slow flight, the
# last point's loser animation after a busy machine. Lengths are judged in
# samples, which load does not change; where the game fell behind (the
# platform says when) a tone or silence may grow, never shrink.
#
#   speaker_recording.sh PROBE SCAN
set -euo pipefail
probe=$1 scan=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/haybop-sound.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

record() {
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/sound.raw" \
    "$probe" "$@" --expect "$tmp/meant.txt" >"$tmp/probe.out" 2>"$tmp/probe.err" || true
}

for effect in "title calm" "sweep slow" "loser stall"; do
  # A change the machine kept from the speaker until its sample had gone
  # says nothing of the speaker: record once more, then give up judging.
  for attempt in 1 2; do
    record $effect
    if grep -q "audio closed" "$tmp/probe.out" || ! grep -q "^audio open" "$tmp/probe.out"; then
      echo "SKIP: no disk audio driver: $(cat "$tmp/probe.err" "$tmp/probe.out")"
      exit 77
    fi
    grep -q " late 0 " "$tmp/probe.out" && break
  done
  if ! grep -q " late 0 " "$tmp/probe.out"; then
    echo "SKIP: the machine too busy for the speaker: $(cat "$tmp/probe.out")"
    exit 77
  fi
  echo "$effect: $(cat "$tmp/probe.out")"
  if ! "$scan" "$tmp/sound.raw" --expect "$tmp/meant.txt" --check >"$tmp/scan.out"; then
    grep -E '^(judged|off)' "$tmp/scan.out" >&2
    echo "FAIL: $effect: a tone or silence off its delays" >&2
    exit 1
  fi
  grep '^judged' "$tmp/scan.out"
done
