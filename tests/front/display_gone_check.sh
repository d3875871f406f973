#!/usr/bin/env bash
# The X server going away under a running game ends the game at once with one line, instead of a spin
# in the exit handlers. Usage: display_gone_check.sh GAME
set -u
game=$1
work=$(mktemp -d)
xvfb=""
player=""
cleanup() {
  [ -n "$player" ] && kill "$player" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x720x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=:$(cat "$work/display") LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
  "$game" --prefs :memory: --seconds 120 >"$work/out" 2>&1 &
player=$!
for _ in $(seq 300); do grep -q 'scene "Startup" loaded' "$work/out" && break; sleep 0.1; done
grep -q 'scene "Startup" loaded' "$work/out" || { echo "the game did not start:"; cat "$work/out"; exit 1; }
kill "$xvfb"
wait "$xvfb" 2>/dev/null
xvfb=""
# Well within this, the game has ended; a game still running is the fault this test is for.
for _ in $(seq 100); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$player" 2>/dev/null; then
  echo "the game still runs 10 s after its display went away"
  exit 1
fi
wait "$player"
code=$?
player=""
cat "$work/out"
[ "$code" -eq 1 ] || { echo "exit code $code, not 1"; exit 1; }
[ "$(grep -c 'display went away' "$work/out")" -eq 1 ] || { echo "not the one line about the display"; exit 1; }
