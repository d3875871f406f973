#!/usr/bin/env bash
# The game executable as a user meets it on the command line: exit codes, what goes to standard output
# and standard error, and the one-line messages. Usage: command_line_check.sh GAME
set -u
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# check NAME CODE OUT_PATTERN ERR_PATTERN -- ARGS...: exit code CODE, standard output matching the
# extended regular expression OUT_PATTERN and standard error matching ERR_PATTERN ("" matches anything;
# "^$" asks for nothing).
check() {
  local name=$1 code=$2 out=$3 err=$4
  shift 5
  "$game" "$@" >"$work/out" 2>"$work/err" </dev/null
  local got=$?
  local fail=""
  [ "$got" -eq "$code" ] || fail="exit code $got, not $code"
  matches "$out" "$work/out" || fail="$fail; standard output does not match /$out/"
  matches "$err" "$work/err" || fail="$fail; standard error does not match /$err/"
  if [ -n "$fail" ]; then
    echo "FAIL $name: $fail"
    echo "  standard output:"; sed -n '1,20s/^/    /p' "$work/out"
    echo "  standard error:"; sed -n '1,20s/^/    /p' "$work/err"
    status=1
  else
    echo "ok   $name"
  fi
}

matches() {  # PATTERN FILE
  case $1 in
    "") return 0 ;;
    "^$") [ ! -s "$2" ] ;;
    *) grep -qE -- "$1" "$2" ;;
  esac
}

one_line() {  # standard error of the last check is exactly one line
  [ "$(wc -l <"$work/err")" -eq 1 ] || { echo "FAIL $1: standard error is not one line"; status=1; }
}

check "help" 0 "^Usage: game \[options\]" "^$" -- --help
check "version" 0 "^Mission Shooter [0-9]+\.[0-9]+\.[0-9]+$" "^$" -- --version
check "unknown option" 2 "^$" "^game: unknown option --bogus \(game --help lists the options\)$" -- --bogus
one_line "unknown option"
check "bad value" 2 "^$" "^game: --seconds: needs a number" -- --headless --seconds 1e20
one_line "bad value"
check "settings on request" 0 "^store_host = s\.example$" "^$" -- --settings --set store_host=s.example
check "no settings unasked" 0 "^headless run: 1 frames" "^$" -- --headless --frames 1 --quiet
check "frames counted" 0 "^headless run: 3 frames" "" -- --headless --frames 3
check "autoplay before any level" 1 "^mission incomplete: no level was reached" "" -- --headless --autoplay --frames 2 --quiet
if grep -qE -- "(^| )-1([ ,;]|$)" "$work/out"; then echo "FAIL autoplay before any level: \"-1\" in the summary"; status=1; fi
check "level not won" 1 "^level: still being played, not won" "" -- --headless --scene RuinsGame --frames 5 --quiet
check "script that is a folder" 2 "^$" "^game: the driver script \"$work\" cannot be opened: it is a folder$" -- --drive "$work"
check "script that is missing" 2 "^$" "cannot be opened$" -- --drive "$work/none.script"

# Text from a script, a scene or a server reaches the terminal with its control characters escaped.
printf '%s\n' '{"cmd": "load", "scene": "Evil\u001b[2J"}' '{"cmd": "quit"}' >"$work/escape.script"
check "control characters escaped" 1 "" 'cannot load scene "Evil\\x1b\[2J"' -- --drive "$work/escape.script"
if grep -q "$(printf '\033')" "$work/err"; then echo "FAIL control characters escaped: a raw escape reached the terminal"; status=1; fi

# Writes the disk refuses are held; those still held when the game ends are counted in one line.
: >"$work/not-a-folder"
printf '%s\n' '{"cmd": "prefs_set", "key": "TotalCash", "type": "int", "value": 5}' '{"cmd": "quit"}' >"$work/held.script"
check "held writes at exit" 1 '"ok":false' "^error: prefs: 1 change could not be saved before the game ended" -- \
  --drive "$work/held.script" --prefs "$work/not-a-folder/prefs.sqlite" --quiet
exit $status
