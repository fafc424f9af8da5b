#!/usr/bin/env bash
# Runs 32-bit Windows programs in the guest in one boot and brings back what
# they printed: run-tests.sh RESULTS PROGRAM PROBE SUITE...
# PROGRAM is Morvane.exe, PROBE the program reader; each SUITE is a test
# program, shipped with the DLLs beside it (or a shell test, below). Builds the guest's image first
# when this machine has none for its recipe. RESULTS/out/NAME.log and
# NAME.rc hold each suite's output and exit code.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
results=$1 program=$2 probe=$3; shift 3

start=$(date +%s)
image=$("$here/build-image.sh")
echo "vm32: image $image ready after $(( $(date +%s) - start )) s"

rm -rf "$results" && mkdir -p "$results/payload/program" "$results/payload/suites"
payload=$results/payload
cp "$here/guest-tests.sh" "$payload/run.sh"
cp "$here/program-check.sh" "$payload/"
cp "$program" "$probe" "$payload/program/"
# A SUITE of the form script:NAME:SCRIPT:PROGRAM is a shell test of PROGRAM,
# run in the guest as SCRIPT PROGRAM wine. A PROGRAM that is a zip goes
# unpacked, SCRIPT getting its folder; one that does not exist (a release file
# not made yet) is not run, and its test says so (suite-result.sh). Files
# joined to PROGRAM by commas go beside it (programs its test runs too).
for suite in "$@"; do
  script=""
  if [[ $suite == script:* ]]; then
    IFS=: read -r _ name script suite <<<"$suite"
  else
    name=$(basename "$suite" .exe)
  fi
  IFS=, read -ra beside <<<"$suite"
  suite=${beside[0]}
  if [ ! -f "$suite" ]; then
    echo "$suite does not exist" >"$results/$name.missing"
    continue
  fi
  mkdir -p "$payload/suites/$name"
  if [[ $suite == *.zip ]]; then
    unzip -q "$suite" -d "$payload/suites/$name"
    unzip -Z1 "$suite" | awk -F/ 'NR == 1 { print $1 }' >"$payload/suites/$name/program"
  else
    cp "${beside[@]}" "$payload/suites/$name/"
    basename "$suite" >"$payload/suites/$name/program"
  fi
  [ -z "$script" ] || cp "$script" "$payload/suites/$name/test.sh"
  find "$(dirname "$suite")" -maxdepth 1 -name '*.dll' -exec cp {} "$payload/suites/$name/" \;
done
tar cf "$results/in.tar" -C "$payload" .
truncate -s 256M "$results/out.tar"

start=$(date +%s)
status=0
"$here/boot.sh" "$image" test "$results/boot.log" "$results/in.tar" "$results/out.tar" || status=$?
echo "vm32: test boot took $(( $(date +%s) - start )) s (exit $status)"
mkdir -p "$results/out"
tar xf "$results/out.tar" -C "$results/out" 2>/dev/null || true
rm -f "$results/in.tar" "$results/out.tar"
cat "$results/out/timings.txt" "$results/out/times.txt" 2>/dev/null || true
if ! grep -q 'run.sh exited' "$results/out/timings.txt" 2>/dev/null; then
  echo "vm32: the guest did not finish; its console:" >&2
  tail -40 "$results/boot.log" >&2
  exit 1
fi
