#!/usr/bin/env bash
# A Windows zip as a user gets it: named for the release, one folder holding
# Morvane.exe, morvane-cli.exe, LICENSE and README.txt; unpacked into a folder
# of its own outside the build tree, the programs start from there under wine64
# (windows-release-check.sh) when PROBE, the 64-bit program_probe.exe, is given.
#   windows_zip_test.sh ZIP VERSION [PROBE]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$(cd "$here/../.." && pwd)
zip=$(realpath "$1") version=$2 probe=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
pass() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
same() { if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: got '$2', want '$3'"; fi; }

name=$(basename "$zip" .zip)
case $name in
  "morvane-$version-windows-x86" | "morvane-$version-windows-x64") pass "file name $name.zip" ;;
  *) fail "file name $name.zip: want morvane-$version-windows-x86 or -x64" ;;
esac
same "entries" "$(unzip -Z1 "$zip" | LC_ALL=C sort)" \
"$name/
$name/LICENSE
$name/Morvane.exe
$name/README.txt
$name/morvane-cli.exe"
unzip -q "$zip" -d "$work"
same "LICENSE" "$(tr -d '\r' <"$work/$name/LICENSE")" "$(cat "$project/LICENSE")"
readme=$(tr -d '\r' <"$work/$name/README.txt")
grep -q 'Morvane.exe' <<<"$readme" && grep -q '启动' <<<"$readme" && grep -q 'morvane-cli' <<<"$readme" &&
  pass "README.txt tells how to start it, in Chinese and English" || fail "README.txt: '$readme'"

if [ -n "$probe" ]; then
  mkdir -p "$work/out"
  if PROBE=$(realpath "$probe") PROGRAM_CHECK=$project/scripts/vm32/program-check.sh OUT=$work/out \
     "$project/scripts/wine-run.sh" --shell "$here/windows-release-check.sh" "$work/$name"; then
    pass "the programs start from the unpacked folder"
  else
    fail "the programs from the unpacked folder (above)"
  fi
fi
echo "$failures failed"
[ "$failures" -eq 0 ]
