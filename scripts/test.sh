#!/usr/bin/env bash
# Builds every target and runs every test: Linux with sanitizers, 32-bit Linux
# under qemu, the fuzzers for a bounded time, Windows x64 under wine64, and
# Windows x86 in a virtual machine (its image is built on the first run); then
# makes the release files from those builds and checks them as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

passed=0; failed=0
run_suite() {
  local preset=$1 log
  log=$(mktemp)
  if ctest --preset "$preset" 2>&1 | tee "$log"; then :; fi
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1 || true)
  rm -f "$log"
  if [ -z "$line" ]; then failed=$((failed + 1)); return; fi
  local total bad
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad)); failed=$((failed + bad))
}

for preset in host linux32 fuzz win64 win32; do
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
# The release files, from the win32 and win64 trees just built (only
# morvane-cli's optimised Linux builds are new); made before the tests because
# the 32-bit test machine starts the x86 zip's programs too.
echo "== package"
packaged=0
scripts/package.sh && packaged=1

for preset in host linux32 fuzz win64 win32; do
  echo "== test $preset"
  run_suite "$preset"
done

release_test() {
  local name=$1; shift
  echo "== release test $name"
  if [ "$packaged" -eq 1 ] && "$@"; then passed=$((passed + 1))
  else echo "release test $name FAILED"; failed=$((failed + 1)); fi
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release-amd64/CMakeCache.txt 2>/dev/null || true)
tests=packaging/tests
release_test pe_imports bash $tests/pe_imports_test.sh dist/morvane-"$version"-windows-x86.zip dist/morvane-"$version"-windows-x64.zip
release_test windows_x86_zip bash $tests/windows_zip_test.sh dist/morvane-"$version"-windows-x86.zip "$version"
release_test windows_x64_zip bash $tests/windows_zip_test.sh dist/morvane-"$version"-windows-x64.zip "$version" \
  build/win64/ui/program_probe.exe
release_test deb_amd64 bash $tests/deb_test.sh dist/morvane-cli_"$version"_amd64.deb "$version"
release_test deb_i386 bash $tests/deb_test.sh dist/morvane-cli_"$version"_i386.deb "$version" qemu-i386-static
# Two whole release runs compare in scripts/package.sh --check (about twice the
# time of the Windows builds); here the parts that could differ are tried quickly.
release_test reproducible bash $tests/reproducible_test.sh "$version"

echo "total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
