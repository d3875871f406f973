#!/usr/bin/env bash
# A plain `cmake -DCMAKE_BUILD_TYPE=Release` configuration must not turn warnings into errors (a false
# warning of an untried compiler would stop the build), while the release preset keeps them errors.
set -eu
src="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DSHOOTER_BENCH=OFF >/dev/null
grep -q -- "-Wall" "$dir/compile_commands.json" || { echo "the plain configuration compiled nothing"; exit 1; }
if grep -q -- "-Werror" "$dir/compile_commands.json"; then
  echo "a plain build compiles with -Werror"
  exit 1
fi
if ! grep -q '"SHOOTER_WERROR": "ON"' "$src/CMakePresets.json"; then
  echo "the presets no longer keep warnings as errors"
  exit 1
fi
echo "plain build: warnings stay warnings"
