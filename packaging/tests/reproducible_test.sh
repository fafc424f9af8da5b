#!/usr/bin/env bash
# The quick half of scripts/package.sh --check, for every test run: what can
# make two release runs differ, tried at a fraction of the cost of two whole
# builds.
# - A second copy of the sources in another folder builds morvane-cli for
#   Linux (release-amd64) and for Windows (win64, with its version resource and
#   PE headers): each must equal this tree's build byte for byte, so no path
#   and no time went into them.
# - The four packages are packed again, later and elsewhere, from this tree's
#   programs: each must equal the one in dist/, so no time, order, owner or
#   mode of the packing went into them.
#   reproducible_test.sh VERSION     (after scripts/package.sh; SOURCE_DATE_EPOCH as it had)
set -uo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
version=$1
: "${SOURCE_DATE_EPOCH:=$(git -C "$project" log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH
work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
compare() {
  if cmp -s "$2" "$3"; then echo "ok   $1"; else echo "FAIL $1: $2 and $3 differ"; failures=$((failures + 1)); fi
}

copy=$work/another/folder/morvane
mkdir -p "$copy"
(cd "$project" && git ls-files -z --cached --others --exclude-standard |
  tar -c --null --ignore-failed-read -T - -f - 2>/dev/null) | tar -x -C "$copy" -f -
for preset in release-amd64 win64; do
  (cd "$copy" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" --target morvane-cli >/dev/null) ||
    { echo "FAIL the build of $preset in $copy"; failures=$((failures + 1)); }
done
compare "morvane-cli built in another folder" "$project/build/release-amd64/cli/morvane-cli" "$copy/build/release-amd64/cli/morvane-cli"
compare "morvane-cli.exe built in another folder" "$project/build/win64/cli/morvane-cli.exe" "$copy/build/win64/cli/morvane-cli.exe"

again=$work/packed-again
mkdir -p "$again"
packaging=$copy/packaging
"$packaging/windows-zip.sh" x86 "$project/build/win32" "$version" "$again"
"$packaging/windows-zip.sh" x64 "$project/build/win64" "$version" "$again"
"$packaging/deb.sh" amd64 "$project/build/release-amd64/cli/morvane-cli" "$version" "$again"
"$packaging/deb.sh" i386 "$project/build/release-i386/cli/morvane-cli" "$version" "$again" qemu-i386-static
for file in "$project"/dist/*.zip "$project"/dist/*.deb; do
  compare "$(basename "$file") packed again" "$file" "$again/$(basename "$file")"
done
echo "$failures failed"
[ "$failures" -eq 0 ]
