#!/usr/bin/env bash
# Runs a Windows program under wine64 in the project's own Wine prefix, on the
# current display or a virtual one, and stops the prefix's wineserver afterwards.
# Runs are serialised on the prefix, so parallel callers cannot stop each other's Wine.
#   wine-run.sh PROGRAM ARGS...
#   wine-run.sh --shell SCRIPT ARGS...   runs a shell script in the same setting,
#     with `wine` and `wineserver` on its path, for checks that run several
#     Windows programs side by side (a program and a probe that reads its window)
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${MORVANE_WINEPREFIX:-$root/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9

xvfb_pid=""
stop() {
  "$wineserver" -k >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" >/dev/null 2>&1
}
trap stop EXIT

if [ -z "${DISPLAY:-}" ] || [ -n "${MORVANE_VIRTUAL_DISPLAY:-}" ]; then
  # Xvfb picks a free display number itself and tells it through -displayfd.
  fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${MORVANE_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 10 n <"$fifo" || n=""
  rm -f "$fifo"
  [ -n "$n" ] || { echo "wine-run: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$n"
fi

# What the program's windows need of the prefix, so that every Chinese caption
# shows its characters. Idempotent.
prefix_settings() {
  local replacements='HKCU\Software\Wine\Fonts\Replacements'
  # The program's captions ask for "微软雅黑": the packaged CJK font draws them.
  "$wine" reg add "$replacements" /v '微软雅黑' /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
  # Wine draws its own frames and title bars in the system font "MS Shell Dlg",
  # which stands for Tahoma; no Tahoma is installed, so without this the titles
  # fall back to a font without Chinese and "对比特征码" shows as boxes.
  "$wine" reg add "$replacements" /v 'Tahoma' /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
  # The caption buttons Wine draws itself use Marlett.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [ -f /usr/share/wine/fonts/marlett.ttf ] && [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  fi
  "$wineserver" -w
}

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot -i >/dev/null 2>&1
  "$wineserver" -w
fi
# A prefix is made once but its settings follow this script: they are applied
# again, to new and old prefixes alike, whenever they differ from the ones it got.
settings=$(declare -f prefix_settings | sha256sum | cut -d' ' -f1)
if [ "$(cat "$WINEPREFIX/.morvane-settings" 2>/dev/null)" != "$settings" ]; then
  prefix_settings
  echo "$settings" >"$WINEPREFIX/.morvane-settings"
fi

if [ "${1:-}" = --shell ]; then
  shift
  tools=$(mktemp -d)
  printf '#!/bin/sh\nexec %s "$@"\n' "$wine" >"$tools/wine"
  printf '#!/bin/sh\nexec %s "$@"\n' "$wineserver" >"$tools/wineserver"
  chmod +x "$tools/wine" "$tools/wineserver"
  PATH=$tools:$PATH bash "$@"; status=$?
  rm -rf "$tools"
  exit $status
fi
"$wine" "$@"
