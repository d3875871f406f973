#!/usr/bin/env bash
# The browser build's headless game, run under node, plays the whole mission from launch and ends with
# the same summary as the desktop build (every line but the wall time).
#   tests/web/headless_autoplay.sh SITE NATIVE_GAME
set -euo pipefail
site=$(realpath "${1:?the folder tools/web --build-only made}")
native=$(realpath "${2:?the game of the desktop build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$native" --headless --autoplay > "$work/native" 2> "$work/native.log"
# The machine's node finds emscripten's JavaScript without its own fetch (which would take the wasm's
# file name for an address).
(cd "$work" && node --no-experimental-fetch "$site/headless/game.js" --headless --autoplay > "$work/web" 2> "$work/web.log")
if ! diff <(grep -v '^time:' "$work/native") <(grep -v '^time:' "$work/web"); then
  echo "web: the browser build's summary differs from the desktop's (above: < desktop, > browser)" >&2
  exit 1
fi
grep -q '^mission complete' "$work/web" || { echo "web: the mission was not completed" >&2; cat "$work/web" >&2; exit 1; }
echo "web: headless autoplay under node gives the desktop's summary"
grep '^time:' "$work/native" "$work/web" | sed "s|$work/||"
