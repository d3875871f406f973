#!/usr/bin/env bash
# Installs the Debian packages the build needs (tools/deps.sh web: also those of the browser build). As
# root it runs apt-get; otherwise it prints the one command to run and fails, so a missing library never
# turns into a confusing compiler error.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev
  libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev
  libcpp-httplib-dev libssl-dev libcurl4-openssl-dev
  libsdl2-dev libimgui-dev libgl-dev libepoxy-dev libstb-dev fonts-dejavu-core libespeak-ng-dev espeak-ng-data
  xvfb xauth libgl1-mesa-dri
)
# tools/web and the browser tests (tools/deps.sh web): the compiler, Debian's sources of the libraries
# (dpkg-dev unpacks them, tcl makes SQLite's amalgamation) and the browser that plays the page.
web_packages=(emscripten dpkg-dev tcl chromium python3-websocket)
[ "${1:-}" = web ] && packages+=("${web_packages[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
