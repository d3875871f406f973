#!/usr/bin/env bash
# The whole mission autoplayed three times: the same seed twice gives the same summary byte for byte
# but for the wall-time line, and another seed plays a different fight.
set -eu
game=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for run in a:7 b:7 c:8; do
  "$game" --headless --autoplay --seed "${run#*:}" --summary-json "$dir/${run%%:*}.json" >/dev/null 2>&1
done
python3 -m json.tool "$dir/a.json" >/dev/null
grep -q '"complete": true' "$dir/a.json" || { echo "seed 7 did not win the mission"; exit 1; }
if ! diff <(grep -v '^"wall_seconds"' "$dir/a.json") <(grep -v '^"wall_seconds"' "$dir/b.json"); then
  echo "seed 7 played two different games"; exit 1
fi
[ "$(diff "$dir/a.json" "$dir/b.json" | grep -c '^[<>]')" -le 2 ] || { echo "more than the wall time differs"; exit 1; }
fingerprints() { grep -o '"fingerprint":"[0-9a-f]*"' "$1"; }
if [ "$(fingerprints "$dir/a.json")" = "$(fingerprints "$dir/c.json")" ]; then
  echo "seeds 7 and 8 played the same fights"; exit 1
fi
echo "seeded runs: ok"
