#!/usr/bin/env bash
# cmake --install puts the game, its assets, its desktop entry and its icon under a prefix, and the
# installed game plays from there with the assets beside it. Usage: install_check.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/mission-shooter share/mission-shooter/assets/settings.json share/applications/mission-shooter.desktop \
         share/icons/hicolor/scalable/apps/mission-shooter.svg; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=mission-shooter$' "$prefix/share/applications/mission-shooter.desktop" || { echo "the desktop entry does not start mission-shooter"; exit 1; }
cd "$prefix"  # far from the source tree
first=$(bin/mission-shooter --settings | head -n 1)
[ "$first" = "# $prefix/share/mission-shooter/assets/settings.json, with the environment's and --set's overrides" ] ||
  { echo "the installed game reads its settings elsewhere: $first"; exit 1; }
bin/mission-shooter --check-content >/dev/null || { echo "the installed assets do not pass the content check"; exit 1; }
bin/mission-shooter --headless --frames 2 --quiet >/dev/null || { echo "the installed game does not play"; exit 1; }
echo "installed and played from $prefix"
