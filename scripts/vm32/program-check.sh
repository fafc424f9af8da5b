#!/bin/sh
# Runs in the guest, and under wine64 here for the released program
# (packaging/tests/windows-release-check.sh): starts Morvane.exe, waits for its
# main window, checks that the skin engine themes it, then chooses the
# text-to-code-page-hex mode and types into the source box through the X
# server, as a user would, and reads the result box. Leaves a screenshot of
# the window in OUT/program_start.png.
# program-check.sh PROGRAM_DIR OUT [PROBE]
# PROBE is program_probe.exe, by default the one in PROGRAM_DIR.
cd "$1" || exit 1
out=$2
probe=${3:-./program_probe.exe}
typed='Morvane'
expected='4D6F7276616E65'

wine ./Morvane.exe >"$out/program.wine.log" 2>&1 &
program=$!
stop() { wineserver -k 2>/dev/null; wait $program 2>/dev/null; }

wine "$probe" window >"$out/probe.txt"; themed=$?
facts=$(tr -d '\r' <"$out/probe.txt")
echo "$facts"
[ "$themed" -eq 2 ] && { echo "FAILED: the main window did not appear"; stop; exit 1; }
point() { echo "$facts" | awk -v name="$1" '$1 == name {print $2, $3}'; }
mode=$(point 单选框_文本到Ascii); source=$(point 编辑框1)

xdotool mousemove $mode click 1; sleep 1
xdotool mousemove $source click 1; sleep 1
xdotool type --delay 150 "$typed"
# The emulated machine may still be working through the keys: read the result
# box until it holds the whole conversion, for half a minute at most.
for _ in $(seq 30); do
  sleep 1
  result=$(wine "$probe" result | tr -d '\r')
  [ "$result" = "$expected" ] && break
done
echo "typed \"$typed\", result box: \"$result\""

window=$(xdotool search --name 'Morvane  by Ziltro' | head -1)
if [ -n "$window" ]; then
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root "$out/screen.png"
  convert "$out/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/program_start.png"
  rm -f "$out/screen.png"
fi
stop

failed=0
[ "$themed" -eq 0 ] || { echo "FAILED: the main window is not themed by the skin engine"; failed=1; }
[ "$result" = "$expected" ] || { echo "FAILED: expected \"$expected\" in the result box"; failed=1; }
[ $failed -eq 0 ] && echo "the main window appeared themed and converted the typed text"
exit $failed
