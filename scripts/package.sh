#!/usr/bin/env bash
# Makes the release files in dist/: the Windows zips (x86, x64), the Debian
# packages of morvane-cli (amd64, i386) and SHA256SUMS over them. For one
# commit they are the same to the byte from any folder on any day: the time in
# them is the commit's (SOURCE_DATE_EPOCH), the builds map their paths away and
# stamp no link time, and the archives' entries are in a fixed order with fixed
# times, owners and modes.
#   scripts/package.sh           builds what the packages need, then packs them
#   scripts/package.sh --check   does that in two fresh copies of the sources in
#                                two different folders, compares the results
#                                byte for byte, and leaves them in dist/
# The Windows programs come from the win32 and win64 build trees (optimised
# builds, the same programs the tests run); morvane-cli for Linux from the
# release-amd64 and release-i386 trees.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "package: not a git checkout; set SOURCE_DATE_EPOCH" >&2; exit 1; }
  # The files then carry the commit's time but the tree's contents.
  [ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "package: warning: the tree has changes that are not in commit $(git rev-parse --short HEAD)" >&2
fi
export SOURCE_DATE_EPOCH

if [ "${1:-}" = --check ]; then
  exec scripts/package-check.sh
fi

build() {
  local preset=$1; shift
  echo "== build $preset: $*"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target "$@"
}
build win64 morvane morvane-cli
build win32 morvane morvane-cli
build release-amd64 morvane-cli
build release-i386 morvane-cli

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release-amd64/CMakeCache.txt)
[ -n "$version" ] || { echo "package: no project version in build/release-amd64" >&2; exit 1; }
rm -rf dist && mkdir dist
packaging/windows-zip.sh x86 build/win32 "$version" dist
packaging/windows-zip.sh x64 build/win64 "$version" dist
packaging/deb.sh amd64 build/release-amd64/cli/morvane-cli "$version" dist
packaging/deb.sh i386 build/release-i386/cli/morvane-cli "$version" dist qemu-i386-static
(cd dist && LC_ALL=C sha256sum -- * >SHA256SUMS)
echo "package: $root/dist, version $version, time $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')"
cat dist/SHA256SUMS
