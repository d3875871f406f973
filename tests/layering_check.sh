#!/usr/bin/env bash
# The layering rule (docs/conventions.md draws it): which folder's code may include which. Every quoted
# include of every C++ file is checked against the arrows of the folder it is in; an include without a
# folder names a file beside the includer. A folder with C++ files and no arrows of its own fails too,
# so a new folder gets its arrows before its code. Checks the repository, or the tree given.
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2

# folder -> the folders its code may include. Longest folder wins (tests/game before tests).
arrows='
platform       platform
engine         engine platform
fps            fps platform
kits           kits platform
front          front platform
game           platform
app            app front game fps kits engine platform
tests/engine   tests engine platform
tests/kits     tests kits engine platform
tests/fps      tests fps kits engine platform
tests/game     tests game fps kits engine platform
tests/app      tests app front game fps kits engine platform
tests/front    tests app front game fps kits engine platform
bench          bench tests app front game fps kits engine platform
fuzz           fuzz tests front kits engine platform
cmake          cmake
'
# Library headers: the implementation folders wrap them; the interfaces and the game never see them.
libraries='bt|BulletCollision|BulletDynamics|LinearMath|Recast|Detour|sqlite3|SDL|imgui|backends/|epoxy|GL/|nlohmann|espeak|curl|stb|httplib'

status=0
while IFS= read -r line; do
  echo "$line"
  status=1
done < <(
  {
    find . -path ./build -prune -o -path './build-*' -prune -o -path './.*' -prune -o \
         -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.inl' \) -print | sed 's|^\./|F |'
    grep -rHE --exclude-dir=build --exclude-dir='build-*' --exclude-dir='.?*' \
         --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.inl' \
         '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' . | sed 's|^\./||'
  } |
  awk -v arrows="$arrows" -v libraries="^($libraries)" '
    BEGIN {
      n = split(arrows, rows, "\n")
      for (i = 1; i <= n; i++) {
        if (split(rows[i], w, " ") < 2) continue
        folders[w[1]] = 1
        for (j = 2; j in w; j++) may[w[1] SUBSEP w[j]] = 1
      }
    }
    # The folder whose arrows hold for file f: its longest prefix with arrows, or "".
    function folder_of(f,    parts, k, d, best) {
      best = ""
      d = ""
      k = split(f, parts, "/")
      for (i2 = 1; i2 < k; i2++) {
        d = (d == "" ? parts[i2] : d "/" parts[i2])
        if (d in folders) best = d
      }
      return best
    }
    /^F / {
      file = substr($0, 3)
      top = file; sub(/\/.*/, "", top)
      if (folder_of(file) == "" && top != file && !(top in unruled)) {
        print file ": the folder \"" top "\" has no arrows in tests/layering_check.sh"
        unruled[top] = 1
      }
      next
    }
    {
      file = $0; sub(/:.*/, "", file)
      rest = $0; sub(/^[^:]*:/, "", rest)
      from = folder_of(file)
      if (from == "") next
      if (match(rest, /<[^>]+>/)) {
        inc = substr(rest, RSTART + 1, RLENGTH - 2)
        if ((from == "game" || from == "platform") && inc ~ libraries)
          print file " includes <" inc ">: " from "/ reaches libraries only through the folders that wrap them"
        next
      }
      if (!match(rest, /"[^"]+"/)) next
      inc = substr(rest, RSTART + 1, RLENGTH - 2)
      if (index(inc, "/") == 0) next                       # a file beside the includer
      to = inc; sub(/\/.*/, "", to)
      if (from == "game") {
        # Game code: platform/, game/shared/, its own subsystem and the ad facade; the files directly
        # in game/ (the list of every subsystem registration) may include the subsystems.
        split(file, p, "/")
        sub_ = p[2]
        direct = (split(file, q, "/") == 2)
        if (inc ~ /^platform\// || inc ~ /^game\/shared\// || index(inc, "game/" sub_ "/") == 1 || inc == "game/ads/monotization.h") next
        if (direct && inc ~ /^game\//) next
        print file " includes \"" inc "\": game code may include only platform/, game/shared/ and game/" sub_ "/"
        next
      }
      if (!((from SUBSEP to) in may)) print file " includes \"" inc "\": " from "/ may not include " to "/"
    }
  '
)
[ $status -eq 0 ] && echo "layering: ok"
exit $status
