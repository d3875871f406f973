#!/usr/bin/env bash
# The layering check itself: each case is a one-file tree that breaks one arrow (or keeps to them) and
# the line the check must print for it (empty: it must pass).
set -u
check="$(dirname "$0")/layering_check.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
status=0
while IFS='|' read -r file text expected; do
  [ -n "$file" ] || continue
  rm -rf "${tree:?}"/*
  mkdir -p "$tree/$(dirname "$file")"
  printf '%b\n' "$text" > "$tree/$file"
  out=$(bash "$check" "$tree")
  if [ -z "$expected" ]; then
    [ "$out" = "layering: ok" ] || { echo "$file should pass, got: $out"; status=1; }
  else
    case "$out" in *"$expected"*) ;; *) echo "$file: expected \"$expected\", got: $out"; status=1 ;; esac
  fi
done <<'CASES'
engine/a.cpp|#include "platform/engine/engine.h"\n#include "engine/access.h"\n#include <sqlite3.h>|
engine/a.cpp|#include "fps/player_body.h"|engine/a.cpp includes "fps/player_body.h": engine/ may not include fps/
kits/web/a.cpp|#include "engine/scene/json.h"|kits/ may not include engine/
front/a.cpp|#include "kits/ads/sandbox_ad_view.h"|front/ may not include kits/
platform/a.h|#include "engine/access.h"|platform/ may not include engine/
platform/a.h|#include <SDL.h>|platform/a.h includes <SDL.h>: platform/ reaches libraries
game/combat/a.cpp|#include "game/shared/link.h"\n#include "game/combat/b.h"\n#include "game/ads/monotization.h"|
game/combat/a.cpp|#include "game/menus/ui_manager.h"|game code may include only platform/, game/shared/ and game/combat/
game/combat/a.cpp|#include "engine/access.h"|game code may include only platform/, game/shared/ and game/combat/
game/combat/a.cpp|#include <btBulletDynamicsCommon.h>|game/ reaches libraries only through the folders that wrap them
game/register.cpp|#include "game/menus/register.h"|
app/a.cpp|#include "front/frontend.h"\n#include "game/menus/ui_manager.h"|
tests/kits/a.cpp|#include "front/x.h"|tests/kits/ may not include front/
bench/a.cpp|#include "tests/kits/loopback_server.h"\n#include "app/session.h"|
engine/a.cpp|#include "tests/game/x.h"|engine/ may not include tests/
tools2/a.cpp|#include "engine/x.h"|the folder "tools2" has no arrows
CASES
[ $status -eq 0 ] && echo "layering check: every case as expected"
exit $status
