#!/usr/bin/env bash
# The Windows programs of an unpacked release folder, started from it with
# `wine` as a user would start them: both carry the release's version in their
# file properties, morvane-cli.exe gives it with --version, and Morvane.exe
# opens its main window, themed, and converts what is typed into it
# (PROGRAM_CHECK, scripts/vm32/program-check.sh). Every start of a program
# costs seconds in the test machine, so there are few.
#   windows-release-check.sh FOLDER [RUNNER]
# FOLDER is morvane-VERSION-windows-ARCH; the environment names PROBE
# (program_probe.exe) and PROGRAM_CHECK, and OUT for the program check's
# screenshot and logs. Runs in the 32-bit test machine, and here through
# scripts/wine-run.sh --shell. RUNNER is ignored: `wine` is on the path.
set -uo pipefail
folder=$(cd "$1" && pwd)
: "${PROBE:?}" "${PROGRAM_CHECK:?}"
out=${OUT:-$(mktemp -d)}
version=$(basename "$folder" | sed -n 's/^morvane-\(.*\)-windows-x[0-9]*$/\1/p')
failures=0
pass() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
same() { if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: got '$2', want '$3'"; fi; }
[ -n "$version" ] || fail "no version in the folder's name $(basename "$folder")"

# One Wine server for all the programs below, so that each start does not
# bring up Wine's own processes again (the program check stops it).
wineserver -p

# The fixed version has four parts: the project's three and a zero.
fixed=$version; while [ "$(tr -cd . <<<"$fixed" | wc -c)" -lt 3 ]; do fixed=$fixed.0; done
properties=$(wine "$PROBE" version "$folder/Morvane.exe" "$folder/morvane-cli.exe" | tr -d '\r')
for program in Morvane.exe morvane-cli.exe; do
  field() { sed -n "s/^$program $1 //p" <<<"$properties"; }
  same "$program FileVersion" "$(field FileVersion)" "$version"
  same "$program ProductVersion" "$(field ProductVersion)" "$version"
  same "$program fixed file version" "$(field FixedFileVersion)" "$fixed"
  same "$program OriginalFilename" "$(field OriginalFilename)" "$program"
done

cd "$folder" || exit 1
same "morvane-cli.exe --version" "$(wine ./morvane-cli.exe --version | tr -d '\r')" "morvane-cli $version"

if sh "$PROGRAM_CHECK" "$folder" "$out" "$PROBE"; then pass "Morvane.exe opens and converts typed text"
else fail "Morvane.exe (program check above)"; fi
echo "$failures failed"
[ "$failures" -eq 0 ]
