#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts the game, its artwork, the
# desktop entry, the icons, the metainfo and the manual page where a desktop
# looks for them, and the README with everything it links to beside the
# licence; the installed game, started from a folder with no artwork in it,
# opens its window with the installed art, saying nothing about it, then
# leaves with F10 and a key with status 0.
#
# Needs Xvfb and xdotool (Debian packages xvfb, xdotool) and python3.
# Usage: install_e2e.sh <haybop binary> <xtool binary> <cmake> <build dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
CMAKE=$3
BUILD_DIR=$4
need_tools python3
PROBE="$(dirname "$(realpath "$0")")/probe.py"

prefix="$E2E_TMP/prefix"
"$CMAKE" --install "$BUILD_DIR" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"

data="$prefix/share/haybop"
for file in bin/haybop share/haybop/FARM.SHP share/haybop/FARM.PAL share/applications/haybop.desktop \
  share/icons/hicolor/scalable/apps/haybop.svg share/metainfo/org.haybop.Haybop.metainfo.xml \
  share/man/man6/haybop.6.gz share/doc/haybop/README.md share/doc/haybop/FONTS \
  share/doc/haybop/copyright share/doc/haybop/changelog.gz; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
for size in 16 24 32 48 64 128 256; do
  [ -s "$prefix/share/icons/hicolor/${size}x$size/apps/haybop.png" ] || fail "no icon of $size pixels"
done
grep -q "Hershey" "$prefix/share/doc/haybop/copyright" || fail "the licence lacks the font's notice"
gzip -dc "$prefix/share/man/man6/haybop.6.gz" | grep -q '^\.SH EXIT STATUS' || fail "the manual page is not readable"

# Whatever the installed README links to is installed beside it.
docs="$prefix/share/doc/haybop"
links=$(grep -o '\]([^)#]*)' "$docs/README.md" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*://' || true)
[ -n "$links" ] || fail "no links found in the README"
for link in $links; do
  [ -e "$docs/$link" ] || fail "the installed README links to $link, which is not installed"
done
[ -x "$prefix/bin/haybop" ] || fail "bin/haybop is not executable"
for file in FARM.SHP FARM.PAL; do
  cmp -s "$data/$file" "$(dirname "$GAME_BIN")/$file" || fail "the installed $file is not the built one"
done
grep -q "Hershey" "$prefix/share/doc/haybop/FONTS" || fail "the font acknowledgement is missing"

# The entry starts the installed binary in the data folder.
entry="$prefix/share/applications/haybop.desktop"
head -n 1 "$entry" | grep -qx '\[Desktop Entry\]' || fail "the desktop entry has no [Desktop Entry] group"
for key in Type=Application Name=Haybop Icon=haybop Exec="$prefix/bin/haybop" Path="$data"; do
  grep -qxF "$key" "$entry" || fail "the desktop entry lacks $key: $(cat "$entry")"
done
grep -q '^Categories=.*Game;' "$entry" || fail "the desktop entry is not in the Game category"

# Started from a folder without artwork files, it finds the installed ones.
elsewhere="$E2E_TMP/elsewhere"
mkdir "$elsewhere"
GAME_BIN="$prefix/bin/haybop"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw"
# Whatever settings the game keeps stay in the test's own folder.
export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_DATA_HOME="$E2E_TMP/data"
start_xvfb 1280x960
(cd "$elsewhere" && exec timeout --kill-after=5 90 "$GAME_BIN") >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" &
GAME_PID=$!
window=$(wait_for_window Haybop 20)

# On the title the frame marks the picture's edge; the corner sprites and
# the rest must match the installed artwork.
ART_DIR=$data
find_picture "$window" 40
ls -A "$elsewhere" | grep -q . && fail "the game wrote into the folder it was started from"
grep -F 'FARM.' "$E2E_TMP/game.err" && fail "the game did not find the installed artwork files"

leave_by_f10 10
echo "PASS"
