#!/usr/bin/env bash
# The game's code builds with two standard libraries: libstdc++ on the desktop and the browser build's
# libc++ 13, which lacks a few C++20 pieces. This check names their uses in the code the browser build
# compiles, with the replacement to use instead (docs/web.md), so the desktop build catches them too.
# Floating-point to_chars/from_chars a text search cannot tell from the integer ones: the web stage of
# tools/test finds those.
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2
# pattern <TAB> what to use instead
rules='std::bit_cast	eng::bit_cast (platform/engine/portable.h)
#include <coroutine>	platform/engine/portable.h and eng::coro::
std::coroutine_handle|std::suspend_(always|never)	eng::coro:: (platform/engine/portable.h)
std::(uniform_int|uniform_real|normal|bernoulli|discrete)_distribution|std::shuffle\(	game::combat_random (libc++ and libstdc++ draw differently from one seed)'
status=0
while IFS=$'\t' read -r pattern instead; do
  found=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" engine game fps kits front app platform |
          grep -v '^platform/engine/portable.h:' | grep -vE '^[^:]+:[0-9]+: *//')
  if [ -n "$found" ]; then
    printf '%s\n' "$found" | sed "s|\$|    <- the browser build's library has no such thing: use $instead|"
    status=1
  fi
done <<< "$rules"
exit $status
