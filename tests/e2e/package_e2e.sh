#!/usr/bin/env bash
# The Debian package from end to end: scripts/package builds it and lintian
# finds no errors in it; apt-get installs it; the installed desktop entry and
# metainfo validate and man finds the manual page; `haybop` from the PATH,
# started where the desktop entry starts it, opens its window with the
# installed art, then leaves with F10 and a key with status 0. The package
# is purged again, also when the test fails, and nothing else: the test runs
# only where haybop's dependencies are installed already, so the package is
# all it brings, and whatever else is installed or removed meanwhile (by
# another program) is left as it is.
#
# Needs root, apt-get and dpkg (skipped without them), and dpkg-dev, lintian,
# appstream, desktop-file-utils, man-db, Xvfb, xdotool and python3.
# Usage: package_e2e.sh <xtool binary> <source dir> <package build folder> <version>
source "$(dirname "$0")/lib.sh"
e2e_init /usr/games/haybop "$1"
SOURCE=$(realpath "$2")
PACKAGE_BUILD=$3
VERSION=$4
PROBE="$(dirname "$(realpath "$0")")/probe.py"

skip() {
  echo "SKIP: $*"
  exit $E2E_SKIP
}
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg >/dev/null 2>&1; then skip "no apt-get or dpkg here"; fi
need_tools dpkg-buildflags dpkg-shlibdeps lintian appstreamcli desktop-file-validate man flock python3 Xvfb xdotool

# One such test at a time on the machine, whichever checkout it runs from:
# the lock is on dpkg's folder, which every checkout shares and none owns.
exec 9</var/lib/dpkg
flock -w 900 9 || fail "another package test held the machine for 15 minutes"

dpkg-query -W -f='${Status}' haybop 2>/dev/null | grep -qx "install ok installed" &&
  skip "a haybop package is installed already, and this test would replace it"
if other=$(command -v haybop); then skip "another haybop is on the PATH ($other)"; fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -qx "install ok installed"
}
INSTALLED=

export DEBIAN_FRONTEND=noninteractive
# Never removes what nothing needs any more: that may be another's.
APT=(apt-get -y -q -o DPkg::Lock::Timeout=300 -o APT::Get::AutomaticRemove=false)

# Purges haybop if this test installed it, and only haybop; says so when
# it is still there.
purge() {
  local said
  [ -n "$INSTALLED" ] || return 0
  INSTALLED=
  said=$("${APT[@]}" purge haybop 2>&1) || echo "apt-get purge haybop failed: $said" >&2
  if installed haybop; then
    echo "haybop is still installed after the purge" >&2
    return 1
  fi
}
on_exit() {
  local status=$?
  e2e_cleanup
  purge || status=1
  exit $status
}
trap on_exit EXIT

# Built as Debian builds packages; lintian's errors fail it.
deb=$(HAYBOP_NO_DEPS=1 HAYBOP_JOBS=${HAYBOP_JOBS:-2} "$SOURCE/scripts/package" "$PACKAGE_BUILD" \
  2>"$E2E_TMP/package.err" | tail -n 1) || fail "scripts/package failed: $(tail -n 40 "$E2E_TMP/package.err")"
[ -f "$deb" ] || fail "scripts/package made no package: $(tail -n 40 "$E2E_TMP/package.err")"
[ "$(basename "$deb")" = "haybop_${VERSION}_$(dpkg --print-architecture).deb" ] || fail "the package is named $deb"
echo "lintian on $(basename "$deb"): $(grep -c '^[EWIPX]: ' "$E2E_TMP/package.err" || true) notes, no errors"
grep '^[EWIPX]: ' "$E2E_TMP/package.err" || true
dpkg-deb --field "$deb" Depends | grep -q 'libsdl2' || fail "the package does not depend on SDL2"

# What installing it would bring: haybop alone, or the machine would be
# changed by more than this test can take back as it found it.
"${APT[@]}" install --simulate --no-install-recommends "$deb" >"$E2E_TMP/apt-plan.log" 2>&1 ||
  fail "apt-get cannot install the package: $(cat "$E2E_TMP/apt-plan.log")"
others=$(awk '$1 == "Inst" && $2 != "haybop" { print $2 }' "$E2E_TMP/apt-plan.log" | tr '\n' ' ')
[ -z "$others" ] || skip "installing haybop would also install ${others}(scripts/deps test installs them)"
grep -q '^Inst haybop ' "$E2E_TMP/apt-plan.log" || fail "apt-get plans no install of haybop: $(cat "$E2E_TMP/apt-plan.log")"

INSTALLED=haybop
"${APT[@]}" install --no-install-recommends "$deb" >"$E2E_TMP/apt.log" 2>&1 ||
  fail "apt-get install failed: $(cat "$E2E_TMP/apt.log")"
# Set up by this install (not by another program meanwhile): haybop alone.
set_up=$(sed -n 's/^Setting up \([^: ]*\).*/\1/p' "$E2E_TMP/apt.log" | tr '\n' ' ')
[ "$set_up" = "haybop " ] || fail "apt-get set up ${set_up}where only haybop was planned"
echo "installed: haybop"
dpkg --verify haybop || fail "the installed files differ from the package's checksums"

for file in /usr/games/haybop /usr/share/haybop/FARM.SHP /usr/share/haybop/FARM.PAL \
  /usr/share/applications/haybop.desktop /usr/share/metainfo/org.haybop.Haybop.metainfo.xml \
  /usr/share/man/man6/haybop.6.gz /usr/share/icons/hicolor/scalable/apps/haybop.svg \
  /usr/share/doc/haybop/copyright /usr/share/doc/haybop/changelog.gz /usr/share/doc/haybop/README.md; do
  dpkg -L haybop | grep -qxF "$file" || fail "the package lacks $file"
done
for size in 16 24 32 48 64 128 256; do
  dpkg -L haybop | grep -qxF "/usr/share/icons/hicolor/${size}x$size/apps/haybop.png" || fail "no icon of $size pixels"
done

entry=/usr/share/applications/haybop.desktop
desktop-file-validate "$entry" >"$E2E_TMP/desktop.log" 2>&1 || fail "desktop-file-validate: $(cat "$E2E_TMP/desktop.log")"
grep -Ei 'error|warning' "$E2E_TMP/desktop.log" && fail "desktop-file-validate is not clean on $entry"
metainfo=/usr/share/metainfo/org.haybop.Haybop.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$E2E_TMP/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$E2E_TMP/appstream.log")"
grep -qF '<launchable type="desktop-id">haybop.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch the installed desktop entry"
[ "$(man -w haybop 2>/dev/null)" = /usr/share/man/man6/haybop.6.gz ] || fail "man does not find haybop(6)"
man --warnings -l /usr/share/man/man6/haybop.6.gz 2>&1 >/dev/null | grep . && fail "the manual page has warnings"

# Users' PATH has /usr/games (Debian's /etc/profile); root's may not.
case ":$PATH:" in *:/usr/games:*) ;; *) PATH="$PATH:/usr/games" ;; esac
[ "$(command -v haybop)" = /usr/games/haybop ] || fail "haybop on the PATH is $(command -v haybop)"
grep -qxF "Exec=/usr/games/haybop" "$entry" || fail "the desktop entry does not start /usr/games/haybop"
data=$(sed -n 's/^Path=//p' "$entry")
[ "$data" = /usr/share/haybop ] || fail "the desktop entry starts the game in $data"

# The game keeps its settings in the test's own folder, not root's.
export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_DATA_HOME="$E2E_TMP/data"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw"
start_xvfb 1280x960
(cd "$data" && exec timeout --kill-after=5 90 haybop) >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" &
GAME_PID=$!
window=$(wait_for_window Haybop 20)

ART_DIR=$data
find_picture "$window" 40

leave_by_f10 10
[ "$(LC_ALL=C ls -A "$data" | tr '\n' ' ')" = "FARM.PAL FARM.SHP " ] || fail "the game wrote into $data: $(ls -A "$data")"
dpkg --verify haybop || fail "the installed files changed while the game ran"

purge || fail "the purge left haybop installed"
if [ -e /usr/games/haybop ] || [ -e /usr/share/haybop ]; then fail "the purge left the game's files behind"; fi
echo "PASS"
