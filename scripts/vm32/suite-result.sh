#!/usr/bin/env bash
# One program's result from the guest's run: prints its output and exits with
# its exit code. suite-result.sh RESULTS NAME
results=$1 name=$2
# A release file the test needs has not been made: skipped (exit code 77).
if [ -f "$results/$name.missing" ]; then
  echo "$(cat "$results/$name.missing"): scripts/package.sh makes it" >&2
  exit 77
fi
if [ ! -f "$results/out/$name.rc" ]; then
  echo "$name did not run in the guest; see $results/boot.log" >&2
  exit 1
fi
log=$results/out/$name.log
cat "$log"
# CTest times only this read; the guest timed the run itself.
grep "^$name " "$results/out/times.txt" | sed 's/^/ran in the guest: /'
status=$(cat "$results/out/$name.rc")
# A test program that ends half-way with exit code 0 has not passed: its own
# summary line says whether it got to the end.
if [ "$status" -eq 0 ] && grep -q '^\[==========\] Running' "$log" && ! grep -q '^\[  PASSED  \]' "$log"; then
  echo "$name ended before its last test" >&2
  exit 1
fi
exit "$status"
