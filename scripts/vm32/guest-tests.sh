#!/bin/sh
# Runs in the guest (its run.sh): starts the program and drives it, then runs
# every test program. guest-tests.sh OUT; for each NAME, OUT/NAME.log holds
# the output and OUT/NAME.rc the exit code.
out=$1
in=$(cd "$(dirname "$0")" && pwd)
uptime_now() { cut -d' ' -f1 /proc/uptime; }
took() { awk "BEGIN{printf \"%.1f\", $(uptime_now) - $1}"; }

start=$(uptime_now)
sh "$in/program-check.sh" "$in/program" "$out" >"$out/program_start.log" 2>&1
echo $? >"$out/program_start.rc"
echo "program_start $(took "$start") s" >>"$out/times.txt"

for dir in "$in"/suites/*/; do
  name=$(basename "$dir")
  start=$(uptime_now)
  if [ -f "$dir/test.sh" ]; then
    # Shell tests may start the program and read it too: they get the probe,
    # the program check and a folder for what they leave.
    mkdir -p "$out/$name"
    (cd "$dir" && PROBE=$in/program/program_probe.exe PROGRAM_CHECK=$in/program-check.sh OUT=$out/$name \
      timeout 1200 bash ./test.sh "$dir$(cat "$dir/program")" wine) >"$out/$name.log" 2>&1
  else
    (cd "$dir" && timeout 1200 wine "./$name.exe" --gtest_color=no) >"$out/$name.log" 2>&1
  fi
  echo $? >"$out/$name.rc"
  wineserver -k 2>/dev/null
  echo "$name $(took "$start") s" >>"$out/times.txt"
  echo "[$(uptime_now)] $name: exit $(cat "$out/$name.rc")" >/dev/console
done
