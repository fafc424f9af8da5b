#!/usr/bin/env bash
# Builds the 64-bit program and runs it under Wine on the current display.
# With no display it runs it on a virtual one instead, saves screenshots of the
# main window, the comparison window and the results of a search of the
# program itself as build/screenshot-main.png, build/screenshot-compare.png
# and build/screenshot-results.png, and closes the program.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target morvane
program=build/win64/ui/Morvane.exe

if [ -n "${DISPLAY:-}" ]; then
  exec scripts/wine-run.sh "$program"
fi

# A prefix of its own: without a window manager the window is left unmanaged,
# so Wine draws its frame and the screenshot shows the whole window.
export MORVANE_WINEPREFIX=$root/build/screenshot-wineprefix
scripts/wine-run.sh reg add 'HKCU\Software\Wine\AppDefaults\Morvane.exe\X11 Driver' \
  /v Managed /t REG_SZ /d N /f >/dev/null

fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" >/dev/null 2>&1
  kill "$xvfb" >/dev/null 2>&1
  rm -f "$fifo"
}
trap cleanup EXIT
read -r -t 10 display <"$fifo" || { echo "run: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

scripts/wine-run.sh "$program" &
program_pid=$!
find_window() {
  local found=""
  for _ in $(seq 150); do
    found=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$found" ] && break
    sleep 0.2
  done
  echo "$found"
}
screenshot() {
  local window=$1 shot=$2
  sleep 1  # let it finish painting
  import -window root "$shot.tmp.png"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  convert "$shot.tmp.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
  rm -f "$shot.tmp.png"
}

window=$(find_window 'Morvane  by Ziltro')
[ -n "$window" ] || { echo "run: the main window did not appear" >&2; exit 1; }
screenshot "$window" build/screenshot-main.png
echo "Screenshot of the main window: $root/build/screenshot-main.png"

# Open the comparison window as a keyboard user would: from the fresh window
# Shift+Tab goes to the last control, 对比特征码, and Space presses it. The
# keys go to the window under the mouse.
xdotool mousemove --window "$window" 40 40 key shift+Tab space >/dev/null 2>&1 || true
compare=$(find_window '对比特征码')
if [ -n "$compare" ]; then
  screenshot "$compare" build/screenshot-compare.png
  echo "Screenshot of the comparison window: $root/build/screenshot-compare.png"
  xdotool windowactivate "$compare" key alt+F4 >/dev/null 2>&1 || true
else
  echo "run: the comparison window did not appear" >&2
fi

# Find from the main window as a user would: a signature typed into the
# source box, then 在文件中查找… from the system menu (Alt+Space, Up to its
# last item, Enter), and in the Open dialog the program's folder, then the
# program itself.
xdotool mousemove --window "$window" 215 60 click 1 sleep 0.5 type --delay 60 '48 8B ?? 24' >/dev/null 2>&1 || true
xdotool key alt+space sleep 1 key Up Return >/dev/null 2>&1 || true
if [ -n "$(find_window '在文件中查找')" ]; then
  folder="Z:$(pwd)/build/win64/ui"
  xdotool sleep 1 type --delay 20 "${folder//\//\\}" >/dev/null 2>&1 || true
  xdotool key Return sleep 1 type --delay 20 'Morvane.exe' >/dev/null 2>&1 || true
  xdotool key Return >/dev/null 2>&1 || true
fi
results=$(find_window '查找结果')
if [ -n "$results" ]; then
  sleep 2  # the search itself takes a moment
  screenshot "$results" build/screenshot-results.png
  echo "Screenshot of the results window: $root/build/screenshot-results.png"
  xdotool windowactivate "$results" key alt+F4 >/dev/null 2>&1 || true
else
  echo "run: the results window did not appear" >&2
fi

# Close it as a user would; the wrapper then stops Wine.
xdotool windowactivate "$window" key alt+F4 >/dev/null 2>&1 || true
for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$program_pid" 2>/dev/null; then kill "$program_pid"; fi
wait "$program_pid" 2>/dev/null || true
program_pid=""
