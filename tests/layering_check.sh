#!/usr/bin/env bash
# Game code may include only platform/ headers, its own subsystem's headers and the standard library.
# game/shared/ holds what the subsystems share (the game state, the kill counter, the small typed interfaces
# one subsystem asks of another); every subsystem may include it, and the ad facade game/ads/monotization.h,
# the one door through which every screen asks for ads.
# Files directly in game/ (the list of every subsystem's registrations) may include the subsystems.
set -u
cd "$(dirname "$0")/.."
status=0
while IFS= read -r f; do
  sub=$(echo "$f" | cut -d/ -f2)
  top=""
  [ "$(echo "$f" | tr -cd / | wc -c)" -eq 1 ] && top=yes
  while IFS= read -r inc; do
    case "$inc" in
      platform/*|"game/$sub/"*|game/shared/*|game/ads/monotization.h) ;;
      game/*) [ -n "$top" ] || { echo "$f includes \"$inc\": game code may include only platform/ and game/$sub/"; status=1; } ;;
      *) echo "$f includes \"$inc\": game code may include only platform/ and game/$sub/"; status=1 ;;
    esac
  done < <(grep -oE '^#include "[^"]+"' "$f" | sed -E 's/#include "(.*)"/\1/')
  if grep -qE '^#include <(bt|Recast|Detour|sqlite3|SDL|imgui|nlohmann|espeak|httplib)' "$f"; then
    echo "$f includes a third-party library header: game code reaches libraries only through platform/"
    status=1
  fi
done < <(find game -name '*.h' -o -name '*.cpp' | sort)
# platform/ is interfaces only: no engine, package or kit headers either.
if grep -rnE '^#include "(engine|fps|kits|front|app|game)/' platform; then
  echo "platform/ headers must not include implementation folders"
  status=1
fi
[ $status -eq 0 ] && echo "layering: ok"
exit $status
