#!/usr/bin/env bash
# Makes sure the libraries and tools the build needs are there, and says nothing when they are.
#   Debian and its derivatives: installs the missing packages, and only those, with apt-get (as root;
#   otherwise it prints the one command to run and fails). Installed packages are not upgraded unless
#   a missing one needs a newer version, and the line it prints says which.
#   Other systems: looks for the libraries and tools themselves (pkg-config modules, headers, programs)
#   and names what it cannot find; install those with the system's package manager.
# The package manager's output goes to build/logs/deps.log.
set -euo pipefail
cd "$(dirname "$0")/.."

# What the build needs, one group a line: its Debian packages, then after "|" how to find the same on
# another system (pc:MODULE a pkg-config module, h:HEADER a C++ header, bin:PROGRAM, file:PATH).
# Add a group of your own on a line of its own.
requirements='
build-essential cmake ninja-build pkg-config git  | bin:c++ bin:cmake bin:ninja bin:pkg-config bin:git
clang libclang-rt-14-dev                          | bin:clang++
libgtest-dev libgmock-dev libbenchmark-dev        | h:gtest/gtest.h h:gmock/gmock.h h:benchmark/benchmark.h
libcli11-dev                                      | h:CLI/CLI.hpp
libbullet-dev librecast-dev                       | pc:bullet h:recastnavigation/Recast.h
libsqlite3-dev nlohmann-json3-dev                 | pc:sqlite3 h:nlohmann/json.hpp
libcpp-httplib-dev libssl-dev libcurl4-openssl-dev | pc:cpp-httplib pc:openssl pc:libcurl
libsdl2-dev libimgui-dev libgl-dev libepoxy-dev   | pc:sdl2 pc:imgui pc:gl pc:epoxy
libstb-dev                                        | h:stb/stb_image.h
fonts-dejavu-core                                 | file:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
libespeak-ng-dev espeak-ng-data                   | pc:espeak-ng
xvfb xauth libgl1-mesa-dri                        | bin:xvfb-run bin:xauth
xdotool                                           | bin:xdotool
libtinygltf-dev libmeshoptimizer-dev              | h:tiny_gltf.h h:meshoptimizer.h
python3 python3-numpy                             | bin:python3
'
# tools/deps.sh web: also the browser build's (tools/web and the browser tests): the compiler, the tools
# that unpack Debian's sources of the libraries and make SQLite's amalgamation, and the browser.
web_requirements='
emscripten dpkg-dev tcl                           | bin:em++ bin:dpkg-source bin:tclsh
chromium python3-websocket                        | bin:chromium
'
[ "${1:-}" = web ] && requirements+=$web_requirements

log=build/logs/deps.log

groups() { printf '%s\n' "$requirements" | sed -e 's/#.*//' -e '/^[[:space:]]*$/d'; }

# The requirements that cannot be found on this machine, without a package manager's help.
missing_on_other_systems() {
  local packages checks check
  while IFS='|' read -r packages checks; do
    for check in $checks; do
      case $check in
        pc:*) pkg-config --exists "${check#pc:}" 2>/dev/null || echo "the pkg-config module ${check#pc:}" ;;
        h:*) echo "#include <${check#h:}>" | c++ -std=c++20 -E -x c++ - >/dev/null 2>&1 || echo "the header <${check#h:}>" ;;
        bin:*) command -v "${check#bin:}" >/dev/null 2>&1 || echo "the program ${check#bin:}" ;;
        file:*) [ -e "${check#file:}" ] || echo "the file ${check#file:}" ;;
      esac
    done
  done < <(groups)
}

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  mapfile -t missing < <(missing_on_other_systems)
  [ ${#missing[@]} -eq 0 ] && exit 0
  echo "deps: this is not a Debian system, and the build needs what it cannot find here:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "deps: install them with the system's package manager (tools/deps.sh lists the Debian packages of each)" >&2
  exit 1
fi

missing=()
for p in $(groups | cut -d'|' -f1); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "deps: missing packages. Run:" >&2
  echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

mkdir -p "$(dirname "$log")"
: >"$log"
export DEBIAN_FRONTEND=noninteractive
apt_install=(apt-get install -y --no-install-recommends)
# What apt-get would do: new packages, and installed ones it must upgrade for them. The package lists
# are refreshed only when they do not know a missing package (a fresh machine), so that what is
# installed keeps the versions it has wherever it can.
plan() { "${apt_install[@]}" -s "${missing[@]}" 2>>"$log"; }
updated=false
plan >/dev/null || { apt-get update >>"$log" 2>&1; updated=true; }
simulation=$(plan) || { echo "deps: apt-get cannot install ${missing[*]}; see $log" >&2; exit 1; }
new=$(printf '%s\n' "$simulation" | awk '$1 == "Inst" && $3 !~ /^\[/' | wc -l)
upgrades=$(printf '%s\n' "$simulation" | awk '$1 == "Inst" && $3 ~ /^\[/ {print $2}' | tr '\n' ' ')
details="$new new package$([ "$new" -eq 1 ] || echo s) in all"
[ -n "$upgrades" ] && details="$details; upgrading the installed ${upgrades% } for them"
printf 'deps: installing %s (%s; log: %s)' "${missing[*]}" "$details" "$log" >&2
start=$SECONDS
# Lists that know the packages may still be too old for the mirror's files: refreshed once, then again.
if ! "${apt_install[@]}" "${missing[@]}" >>"$log" 2>&1 &&
   ! { ! $updated && apt-get update >>"$log" 2>&1 && "${apt_install[@]}" "${missing[@]}" >>"$log" 2>&1; }; then
  printf '\ndeps: apt-get failed; the end of %s:\n' "$log" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
printf ': done in %s s\n' "$((SECONDS - start))" >&2
